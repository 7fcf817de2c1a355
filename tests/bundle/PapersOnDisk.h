/*
 * Fills a fresh store with database rows and with files, for tests that read both. One constructor
 * does the work in order: it opens the store, adds the period that the documents will name, books
 * the documents, then adds rows and files that use the returned ids, and last the second business.
 * Rows and files are written by separate calls, so a row can name a path where no file was
 * written. The first business's document ids stay in public members for tests to look up.
 */
#pragma once

#include "ledger/LedgerBooks.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// An encrypted store on disk holding what an export meets: originals whose
// names clash, come from odd origin names or are missing, two derived files of
// one name, a signature image, categories, and a second business of the same
// name, archived and without periods.
namespace rz::papers_on_disk {

using ledger_books::Books;
using ledger_books::day;

// Copies the characters without a terminator. The iterators do not convert to bytes, so the braces
// pick the vector's range constructor, not its list of elements.
inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Papers {
    explicit Papers(const std::filesystem::path& folder)
        : books(Currency::eur(), 1,
                Store::open(folder / "store", testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {
        Store& store = books.store();
        books.write([&](Connection& c) {
            Record::insert(c, PeriodRecord::create("oct", books.entity, PeriodRecord::Kind::month,
                                                   day("2026-10-01"), day("2026-10-31"),
                                                   PeriodRecord::Status::open, 0, 0));
            // Trains is the archived child of Travel and has no accountant code, so one pair
            // covers nesting, a null code and the archived flag.
            c.execute(
                "INSERT INTO category (id, entity_id, name, parent_id, kind, accountant_code, "
                "sort_order, archived) VALUES ('travel', ?, 'Travel', NULL, 'expense', '625', 1, "
                "0), "
                "('trains', ?, 'Trains', 'travel', 'expense', NULL, 2, 1)",
                {books.entity, books.entity});
        });
        int number = 0;
        // Books one approved October document and returns its id. Without a path the content goes
        // through saveOriginal, which picks the path. With a path and content the file is written
        // exactly there. With a path and empty content nothing is written, which leaves the row
        // pointing at a missing file.
        const auto booked = [&](std::string origin, std::string content, std::string path = {}) {
            ++number;
            if (path.empty()) {
                path = store
                           .saveOriginal(bytesOf(content), "pdf", 2026,
                                         "original-" + std::to_string(number))
                           .path;
            } else if (!content.empty()) {
                store.writeFile(bytesOf(content), path);
            }
            return books.add([&](DocumentRecord& d) {
                d.status = DocumentRecord::Status::approved;
                d.periodId = "oct";
                // Number and date come from the same counter: the third call gives 2026-10-0003,
                // 2026-10-03 and 3000 minor units. The fixed zeros fit one digit only, so a tenth
                // call would produce a malformed date.
                d.ledgerNo = "2026-10-000" + std::to_string(number);
                d.docDate = day("2026-10-0" + std::to_string(number));
                d.counterpartyName = "Vendor, \"Quoted\"";
                d.currency = Currency::eur();
                d.totalMinor = 1000 * number;
                if (!origin.empty()) {
                    d.originPath = origin;
                }
                d.originalPath = path;
            });
        };
        // These two names are equal once the folder is dropped and letter case is ignored.
        invoiceUpper = booked("Invoice.PDF", "first");
        invoiceLower = booked("mail/invoice.pdf", "second");
        colon = booked("scans/b:c.pdf", "third");
        // The origin name starts with a dot and ends in pdf, while the stored file ends in png, so
        // the two extensions disagree.
        dotted = booked(".hidden.pdf", "fourth", "originals/2026/picture.png");
        // Neither the empty origin, which leaves originPath unset, nor the stored path offers an
        // extension.
        unnamed = booked("", "fifth", "originals/2026/noext");
        gone = booked("gone.pdf", "", "originals/2026/gone.pdf");
        // Points at the first document's stored file instead of saving its own, so two rows share
        // one original. Its number and day, 7, are written by hand and follow the six booked
        // calls; a seventh call would collide with them.
        sharing = books.add([&](DocumentRecord& d) {
            const auto first = books.document(invoiceUpper);
            d.status = DocumentRecord::Status::approved;
            d.periodId = "oct";
            d.ledgerNo = "2026-10-0007";
            d.docDate = day("2026-10-07");
            d.originPath = "copy.pdf";
            d.originalPath = first.originalPath;
        });

        store.writeFile(bytesOf("searchable one"), "derived/a/searchable.pdf");
        store.writeFile(bytesOf("searchable two"), "derived/b/searchable.pdf");
        store.writeFile(bytesOf("png bytes"), "signatures/sig.png");
        books.write([&](Connection& c) {
            // The first two rows belong to one document and differ only in folder, not in file
            // name. The third names derived/c/lost.pdf, which is never written here.
            c.execute(
                "INSERT INTO derived_file (id, document_id, kind, op, path, sha256, bytes, "
                "created_at) VALUES ('df1', ?, 'searchable', 'ocr', 'derived/a/searchable.pdf', "
                "'x', 1, '2026-11-02T09:15:00Z'), ('df2', ?, 'tool', 'redact', "
                "'derived/b/searchable.pdf', 'x', 1, '2026-11-02T09:15:00Z'), ('df3', ?, "
                "'tool', 'rotate', 'derived/c/lost.pdf', 'x', 1, '2026-11-02T09:15:00Z')",
                {invoiceUpper, invoiceUpper, invoiceLower});
            c.execute(
                "INSERT INTO signature_image (id, entity_id, kind, label, png_path, width_pt, "
                "height_pt, created_at) VALUES ('sig', ?, 'signature', 'Mine', "
                "'signatures/sig.png', 120.5, 40.0, '2026-11-02T09:15:00Z')",
                {books.entity});
        });

        // The same name again, archived, with no periods: its folder name
        // gains the last four characters of its id.
        auto second = EntityRecord::create("second-b2c3", "Atelier Nord", std::nullopt, "FR",
                                           Currency::eur(), std::nullopt, 1, std::nullopt,
                                           std::nullopt, ledger_books::now(60));
        second.archived = true;
        books.write([&](Connection& c) { Record::insert(c, second); });
        const auto stored = store.saveOriginal(bytesOf("sixth"), "pdf", 2026, "original-second");
        // Gets no period, ledger number or document date, so its creation time is the date it has.
        // Paris is one hour ahead in winter: 23:30 on 31 December becomes 00:30 on 1 January 2026.
        auto document = DocumentRecord::create(
            "undated-second", second.id, DocumentRecord::Kind::receipt,
            DocumentRecord::OriginKind::manual,
            // Still 2025 in UTC, already 2026 in Paris.
            *DatabaseTimestamp::fromRecordText("2025-12-31T23:30:00Z"), ledger_books::now());
        document.originPath = "late.pdf";
        document.originalPath = stored.path;
        books.write([&](Connection& c) { Record::insert(c, document); });
    }

    Books books;
    std::string invoiceUpper;
    std::string invoiceLower;
    std::string colon;
    std::string dotted;
    std::string unnamed;
    std::string gone;
    std::string sharing;
};

} // namespace rz::papers_on_disk
