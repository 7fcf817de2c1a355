#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rz::walk {

// One file the owner puts into her watched folder.
struct PutFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// One bill inside those files, as the owner knows it from the paper.
struct KnownBill {
    // The file it comes in ("receipts.zip/taxi.pdf" for a member).
    std::string file;
    QString vendor;
    // The number it carries.
    std::string number;
    QDate date;
    // The total with VAT in cents of euro.
    std::int64_t totalCents = 0;
};

// The month's paperwork of a small French business, in the kinds a person
// finds in a downloads folder: two printed invoices, a scanned receipt (a
// picture only text recognition reads), an e-invoice from the outside world,
// a ZIP of two PDFs (a taxi receipt and a quote, which is no bill), a saved
// e-mail with an invoice attached, and a damaged PDF. The bills are dated in
// the month before `today`.
struct MonthPaperwork {
    explicit MonthPaperwork(QDate today);

    QDate monthStart;
    std::vector<PutFile> files;
    // The bills of the month that the owner approves.
    std::vector<KnownBill> bills;
    // The quote in the ZIP, which the owner rejects.
    KnownBill quote;
    // The e-invoice, dated years ago by its seller.
    KnownBill eInvoice;
    // The bytes each bill arrived as, by its file: a ZIP's member and an
    // e-mail's attachment as well as the plain files.
    std::map<std::string, std::vector<std::uint8_t>> originals;

    // Writes every file into `folder`, each whole before it is renamed into
    // place, as a browser finishes a download.
    void putInto(const std::filesystem::path& folder) const;
};

// The total as the owner writes it, "300.00".
QString eurosText(std::int64_t cents);

} // namespace rz::walk
