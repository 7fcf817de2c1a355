/*
 * Builds in memory the files a person might find in a downloads folder and, beside them, the facts
 * a test expects the program to read from them. Small helpers turn texts and cents into PDF,
 * e-mail and ZIP bytes, and the constructor of MonthPaperwork puts these together with dates
 * counted from the month before the given day. The file list, the expected bills and the original
 * bytes are tied by file name, so a change to one usually needs a change to the others. putInto
 * only reads the finished object, so it can be called more than once.
 */
#include "walk/WalkDocuments.h"

#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "sample/SyntheticOriginals.h"

#include <chrono>
#include <fstream>
#include <stdexcept>

namespace rz::walk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string text(const QString& value) {
    return value.toStdString();
}

std::string frenchDate(const QDate& date) {
    return text(date.toString(QStringLiteral("dd/MM/yyyy")));
}

// "300,00 €", as French invoices print amounts.
std::string frenchEuros(std::int64_t cents) {
    // The remainder needs a zero of its own below ten: 7205 gives 72, then "0" and 5, so "72,05
    // €". Thousands are not grouped: 216000 prints as "2160,00 €".
    return std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
           std::to_string(cents % 100) + " €";
}

Bytes bytesOf(const std::string& value) {
    return {value.begin(), value.end()};
}

// A supplier's invoice printed with a text layer: 20 % VAT on the net.
Bytes printedInvoice(const std::string& vendor, const std::string& address,
                     const std::string& number, const QDate& date, const std::string& item,
                     std::int64_t netCents, const std::string& kind = "FACTURE") {
    // The division is exact for multiples of 5, as all the nets passed here are: 25000 gives 5000
    // of VAT and a total of 30000, the figure the matching KnownBill has to carry.
    const std::int64_t vat = netCents / 5;
    return SyntheticOriginals::pdf(std::vector<std::string>{
        vendor, address, "SIRET 812 345 678 00012", "", kind + " N° " + number,
        "Date de facture : " + frenchDate(date), "Client : Atelier Walk", "", item,
        "Total HT " + frenchEuros(netCents), "TVA 20 % " + frenchEuros(vat),
        "Total TTC " + frenchEuros(netCents + vat), "Paiement par virement à 30 jours"});
}

// Three bytes make one 24-bit group, written as four characters of six bits. A last group of one
// or two bytes has its missing bits at zero and ends in "==" or "=": the single byte 0x4D gives
// the values 19 and 16 and two pads, "TQ==". Empty input gives an empty text.
std::string base64(const Bytes& bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= bytes[i + 2];
        }
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
        // The index steps by three, so the remainder 54 marks the nineteenth group of a row: 19
        // times 4 is 76 characters, the longest line MIME allows for base64.
        if (i % 57 == 54) {
            out += "\r\n";
        }
    }
    return out;
}

// A message saved from a mail program: a line of text and the invoice.
Bytes savedEmail(const QDate& date, const std::string& attachmentName, const Bytes& attachment) {
    // Mail headers want English day and month names, so the C locale writes them whatever language
    // the walk runs in.
    const std::string day = text(QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy")));
    // A blank line ends each block of headers. The separator lines must repeat the declared
    // boundary after two dashes, and the last one closes the message with two more.
    return bytesOf("From: Horizon Telecom <factures@horizon-telecom.example>\r\n"
                   "To: Atelier Walk <compta@atelier-walk.example>\r\n"
                   "Subject: Votre facture Horizon Telecom\r\n"
                   "Date: " +
                   day +
                   " 09:30:00 +0100\r\n"
                   "Message-ID: <walk-horizon@horizon-telecom.example>\r\n"
                   "MIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"walk-boundary\"\r\n\r\n"
                   "--walk-boundary\r\n"
                   "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                   "Bonjour, veuillez trouver votre facture en pièce jointe.\r\n"
                   "--walk-boundary\r\n"
                   "Content-Type: application/pdf; name=\"" +
                   attachmentName +
                   "\"\r\n"
                   "Content-Disposition: attachment; filename=\"" +
                   attachmentName +
                   "\"\r\n"
                   "Content-Transfer-Encoding: base64\r\n\r\n" +
                   base64(attachment) + "\r\n--walk-boundary--\r\n");
}

Bytes zipOf(const std::vector<PutFile>& members) {
    DataZipOutput output;
    ZipWriter writer(output, std::chrono::system_clock::now());
    for (const PutFile& member : members) {
        writer.add(member.name, member.bytes, ZipWriter::Method::deflate);
    }
    // A ZIP's directory stands at its end, so the bytes are taken only after this call.
    writer.finish();
    return output.takeData();
}

// Throws when the file cannot be opened, so the constructor of MonthPaperwork fails at once
// instead of handing on an empty e-invoice.
Bytes corpusFile(const std::string& relative) {
    std::ifstream in(fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice" / relative, std::ios::binary);
    if (!in) {
        throw std::runtime_error("the corpus file " + relative + " is missing");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

QString eurosText(std::int64_t cents) {
    // The cents are padded to two digits: 4805 gives "48.05".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// The totals in `bills` are typed by hand and must follow the printed nets: 30000 + 4800 + 7200 +
// 3000 + 5400 is 50400, made of 42000 net and 8400 VAT. WalkTest.cpp looks for these sums on the
// cover sheet as 504.00, 420.00 and 84.00, so a changed amount or a new bill has to be carried
// over there.
MonthPaperwork::MonthPaperwork(QDate today) {
    // Going to the first of the month before stepping back gives a first again, and January steps
    // to December of the year before. The offsets below reach 19 days at most, so the dates stay
    // inside the month even in February: addDays(4) is the 5th, addDays(19) the 20th.
    monthStart = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate lumiereDay = monthStart.addDays(4);
    const QDate papeterieDay = monthStart.addDays(9);
    const QDate garageDay = monthStart.addDays(13);
    const QDate taxiDay = monthStart.addDays(16);
    const QDate horizonDay = monthStart.addDays(19);

    files.push_back(
        {"facture-lumiere.pdf",
         printedInvoice("Atelier Lumière SARL", "12 rue des Arts, 75011 Paris", "F-2026-0412",
                        lumiereDay, "Conception graphique du catalogue", 25000)});
    bills.push_back({"facture-lumiere.pdf", QStringLiteral("Atelier Lumière SARL"), "F-2026-0412",
                     lumiereDay, 30000});

    files.push_back({"papeterie-martin.pdf",
                     printedInvoice("Papeterie Martin", "4 place du Marché, 69002 Lyon", "PM-1187",
                                    papeterieDay, "Ramettes de papier et classeurs", 4000)});
    bills.push_back({"papeterie-martin.pdf", QStringLiteral("Papeterie Martin"), "PM-1187",
                     papeterieDay, 4800});

    // Short lines: the scan is 360 pixels wide.
    files.push_back({"scan-garage.jpg", SyntheticOriginals::jpeg(
                                            {"Garage Dupont", "8 avenue Foch, Tours",
                                             "FACTURE N° G-5521", "Date : " + frenchDate(garageDay),
                                             "Vidange et filtre", "Total HT    60,00 EUR",
                                             "TVA 20 %    12,00 EUR", "Total TTC   72,00 EUR"})});
    // The lines of the scan are typed out above and not computed, so 60,00 and 12,00 there and
    // 7200 here change together.
    bills.push_back(
        {"scan-garage.jpg", QStringLiteral("Garage Dupont"), "G-5521", garageDay, 7200});

    files.push_back({"einvoice-koksmaat.xml", corpusFile("en16931/cii/CII_example1.xml")});
    eInvoice = {"einvoice-koksmaat.xml", QStringLiteral("De Koksmaat"), "12115118",
                QDate(2015, 1, 9), 25033};

    // The two PDFs have names of their own because they are used twice: inside the ZIP and,
    // further down, as originals.
    const Bytes taxi = printedInvoice("Taxi Bleu Paris", "31 rue Lecourbe, 75015 Paris", "TB-90211",
                                      taxiDay, "Course Gare de Lyon - Montparnasse", 2500);
    const Bytes quoteBytes =
        printedInvoice("Studio Vert", "9 quai de la Loire, 75019 Paris", "D-2026-031", taxiDay,
                       "Refonte du site (proposition)", 180000, "DEVIS");
    files.push_back(
        {"justificatifs.zip", zipOf({{"taxi.pdf", taxi}, {"devis-studio-vert.pdf", quoteBytes}})});
    bills.push_back({"justificatifs.zip/taxi.pdf", QStringLiteral("Taxi Bleu Paris"), "TB-90211",
                     taxiDay, 3000});
    // 180000 net and 36000 VAT make 216000, which stays out of the sum of `bills`.
    quote = {"justificatifs.zip/devis-studio-vert.pdf", QStringLiteral("Studio Vert"), "D-2026-031",
             taxiDay, 216000};

    const Bytes horizon = printedInvoice("Horizon Telecom", "2 rue du Réseau, 33000 Bordeaux",
                                         "HT-774410", horizonDay, "Forfait fibre et mobile", 4500);
    files.push_back(
        {"facture-horizon.eml", savedEmail(horizonDay, "facture-horizon.pdf", horizon)});
    bills.push_back({"facture-horizon.eml/facture-horizon.pdf", QStringLiteral("Horizon Telecom"),
                     "HT-774410", horizonDay, 5400});

    // Runs before the damaged PDF is added, so that file has no entry in `originals`. The ZIP and
    // the e-mail go in whole; the documents inside them follow under the same "container/member"
    // text that KnownBill::file uses, so a bill's file leads to its bytes.
    for (const PutFile& file : files) {
        originals[file.name] = file.bytes;
    }
    originals["justificatifs.zip/taxi.pdf"] = taxi;
    originals["justificatifs.zip/devis-studio-vert.pdf"] = quoteBytes;
    originals["facture-horizon.eml/facture-horizon.pdf"] = horizon;

    // Starts like a PDF but breaks off inside the page tree, with no page, no cross-reference
    // table and no end marker.
    files.push_back({"releve-abime.pdf", bytesOf("%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R"
                                                 " >>\nendobj\n2 0 obj << /Kids [3 0 R] garbage")});
}

void MonthPaperwork::putInto(const fs::path& folder) const {
    // A sibling of the folder normally lies on the same filesystem, where a rename is one step, so
    // a program watching the folder does not meet a half-written file. The folder itself must
    // exist already.
    const fs::path downloading = folder.parent_path() / (folder.filename().string() + ".download");
    fs::create_directories(downloading);
    for (const PutFile& file : files) {
        const fs::path partial = downloading / file.name;
        {
            // The inner block closes the stream, and so flushes it, before the rename.
            std::ofstream out(partial, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
        }
        fs::rename(partial, folder / file.name);
    }
    // Removes only an empty directory, which it is once the loop has moved the files out.
    fs::remove(downloading);
}

} // namespace rz::walk
