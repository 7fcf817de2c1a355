// Taking files in, against the independent tools that do the reading part of
// the same work, in the same run on the same files:
// - born-digital PDFs (one invoice page each, drawn by hand in Helvetica)
//   through the whole intake, one after another, against `pdftotext` of
//   each file, and the same files dropped at once (FileIntake::ingestAll);
// - scanned pages (the same pages rendered at 300 dots per inch by
//   `pdftoppm`, as PNG) through the whole intake against the `tesseract`
//   command on each image with one engine thread, per page, then dropped at
//   once on one and on every core.
// Every intake goes into an encrypted store on disk. Prints times and ratios.
// Goals: born-digital intake within 1.5 times pdftotext; scans within 1.05
// times tesseract per page, and near-linear scaling with cores.
// Arguments: the number of born-digital PDFs (200) and of scans (20).

#include "core/Preferences.h"
#include "intake/FileIntake.h"
#include "intake/Pipeline.h"
#include "kdf/Scrypt.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Clock = steady_clock;

// The steady clock never goes back, so a change of the system time during a run cannot distort a
// result.
double secondsSince(Clock::time_point start) {
    return duration<double>(Clock::now() - start).count();
}

// One invoice page of about forty lines, different for every number.
std::string invoicePdf(int number) {
    // 15 TL sets the line height that each T* moves down by, starting from the point 72, 740 near
    // the top of the page.
    std::string content = "BT /F1 11 Tf 15 TL 72 740 Td\n";
    content += "(Atelier Lumiere SARL) Tj T* (12 rue des Arts, 75011 Paris) Tj T* T*\n";
    // The day is 1 + number % 28, so it stays between 01 and 28: number 27 gives 28/10 and number
    // 28 starts again at 01/10.
    content += fmt::format("(FACTURE No F-2026-{:04}) Tj T* (Date de facture : {:02}/10/2026) Tj "
                           "T* (Client : Atelier Nord) Tj T* T*\n",
                           number, 1 + number % 28);
    const char* items[] = {"Conception graphique", "Mise en page du catalogue",
                           "Retouches photographiques", "Impression des epreuves"};
    int net = 0;
    for (int line = 0; line < 30; ++line) {
        // For number 0 the lines run from 40 to 417 and add up to 6855, so the tax is 1371 and the
        // total 8226. Each step of number % 50 adds 30 to the net, which therefore stays a
        // multiple of 5, and net / 5 is exact in integers.
        const int amount = 40 + 13 * line + number % 50;
        net += amount;
        content += fmt::format("({}  1  {},00 EUR) Tj T*\n", items[(line + number) % 4], amount);
    }
    content += "T* (Conditions : paiement a 30 jours par virement. Penalites de retard : trois "
               "fois le taux d'interet legal.) Tj T* (Indemnite forfaitaire pour frais de "
               "recouvrement : 40 EUR. Pas d'escompte pour paiement anticipe.) Tj T*\n";
    content += fmt::format("T* (Total HT {},00 EUR) Tj T* (TVA 20 % {},00 EUR) Tj T* (Total TTC "
                           "{},00 EUR) Tj\nET\n",
                           net, net / 5, net + net / 5);
    // The position in this list is the object's number, from 1, and the references inside the
    // texts are written out by hand: 2 0 R is the page tree, 3 0 R the font, 4 0 R the page and 5
    // 0 R its content. Moving an entry means changing the references too.
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents 5 0 R >>",
        fmt::format("<< /Length {} >>\nstream\n{}endstream", content.size(), content)};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte position where "N 0 obj" begins,
        // as the cross-reference table needs.
        offsets.push_back(pdf.size());
        pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const auto xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: five objects give a size of 6.
    pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (const auto offset : offsets) {
        // Each entry must be exactly 20 bytes, so the offset is padded to ten digits and the space
        // before the line end has to stay.
        pdf += fmt::format("{:010} 00000 n \n", offset);
    }
    pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                       objects.size() + 1, xref);
    return pdf;
}

// Sizes the buffer from the file's length, then fills it in one read. A missing file makes
// file_size throw.
std::string readFile(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Any status other than zero ends the whole program, so a tool that is absent or fails cannot pass
// for a fast one. The exit skips the clean-up at the end of main; the next run clears the folder
// when it starts.
void command(const std::string& line) {
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

rz::IngestItem item(const std::string& bytes, const std::string& name) {
    return rz::IngestItem(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), name,
                          rz::DocumentRecord::OriginKind::manual);
}

// Empties the folder first, so no document from an earlier run is there to make the new ones
// duplicates, and adds the one business before the store is handed back.
std::shared_ptr<rz::Store> freshStore(const fs::path& folder, const rz::StoreKeyring& keyring,
                                      const rz::ThisComputer& computer, rz::Instant made) {
    fs::remove_all(folder);
    auto store = rz::Store::open(folder, keyring, computer, made);
    store->writer().write([&](rz::Connection& c) {
        rz::Record::insert(c, rz::EntityRecord::create("biz", "Atelier Nord", std::nullopt, "FR",
                                                       rz::Currency::eur(), std::nullopt, 1,
                                                       std::nullopt, std::nullopt, made));
    });
    return store;
}

// Ingests every file one after another; returns the seconds taken.
double ingestEach(rz::Store& store, const std::vector<rz::IngestItem>& items, rz::Instant now) {
    // Built before the clock starts, so its construction is not counted.
    const rz::Pipeline pipeline(store);
    const auto start = Clock::now();
    for (const auto& one : items) {
        const auto outcome = pipeline.ingest(one, now);
        // A file that gave no document is named on stderr but does not stop the run, and its time
        // still counts in the result.
        if (!outcome.asCreated()) {
            std::fprintf(stderr, "not created: %s (%s)\n", one.fileName.c_str(),
                         outcome.asIgnored() ? outcome.asIgnored()->reason.c_str() : "duplicate");
        }
    }
    return secondsSince(start);
}

// Hands over the whole list in one call. The clock is read before the results are looked at, so
// the reporting below is not timed.
double ingestAtOnce(rz::Store& store, const std::vector<rz::IngestItem>& items, rz::Instant now) {
    const rz::FileIntake intake{rz::Pipeline(store)};
    const auto start = Clock::now();
    const auto handed = intake.ingestAll(items, std::nullopt, now);
    const double seconds = secondsSince(start);
    for (const auto& one : handed) {
        std::string why;
        if (one.error) {
            try {
                // The stored exception can only be read by throwing it again, here just to get its
                // message.
                std::rethrow_exception(one.error);
            } catch (const std::exception& error) {
                why = error.what();
            }
        } else if (one.report->created().size() != 1) {
            // Reached when the report does not hold exactly one created document: the first
            // ignored reason is shown, or "duplicate" if nothing was ignored.
            why = one.report->ignored().empty() ? "duplicate" : one.report->ignored().front();
        }
        if (!why.empty()) {
            std::fprintf(stderr, "not created: %s (%s)\n", one.name.c_str(), why.c_str());
        }
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int pdfCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const int scanCount = argc > 2 ? std::atoi(argv[2]) : 20;
    const auto root = fs::temp_directory_path() / "rz-intake-bench";
    fs::remove_all(root);
    fs::create_directories(root / "pdf");
    fs::create_directories(root / "scan");

    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    // A fixed instant, later than the last date an invoice can carry (28/10/2026), and the same in
    // every run.
    const rz::Instant made = sys_days{2026y / November / 2} + 9h;
    // hardware_concurrency may return 0 when the number is unknown. The value is only printed; it
    // does not set how many threads the intake uses.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());

    // Born-digital PDFs.
    std::vector<rz::IngestItem> pdfs;
    for (int i = 0; i < pdfCount; ++i) {
        const std::string pdf = invoicePdf(i);
        const auto path = root / "pdf" / fmt::format("invoice-{:04}.pdf", i);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // pdftotext opens it.
        std::ofstream(path, std::ios::binary) << pdf;
        pdfs.push_back(item(pdf, path.filename().string()));
    }
    auto start = Clock::now();
    for (int i = 0; i < pdfCount; ++i) {
        const auto path = root / "pdf" / fmt::format("invoice-{:04}.pdf", i);
        // One process per file, so the time of pdftotext includes starting it each time.
        command("pdftotext -layout '" + path.string() + "' '" + path.string() + ".txt'");
    }
    const double pdftotext = secondsSince(start);
    auto store = freshStore(root / "store-pdf", keyring, computer, made);
    const double intakeEach = ingestEach(*store, pdfs, made);
    // The same files go in a second time, so they need a store of their own; in the first one they
    // would already be present.
    store = freshStore(root / "store-pdf-all", keyring, computer, made);
    const double intakeAll = ingestAtOnce(*store, pdfs, made);
    std::printf("%d born-digital PDFs: pdftotext %.2f s, intake one by one %.2f s (%.2fx), "
                "dropped at once on %u cores %.2f s\n",
                pdfCount, pdftotext, intakeEach, intakeEach / pdftotext, cores, intakeAll);

    // Scans: the first pages rendered at 300 dots per inch.
    std::vector<rz::IngestItem> scans;
    std::vector<fs::path> images;
    for (int i = 0; i < scanCount; ++i) {
        // Reuses the PDFs written above, so the number of scans must not be greater than the
        // number of PDFs.
        const auto pdf = root / "pdf" / fmt::format("invoice-{:04}.pdf", i);
        const auto base = root / "scan" / fmt::format("scan-{:04}", i);
        // With -singlefile the tool adds no page number to the name, so the image is exactly the
        // base name plus .png, as the next line expects.
        command("pdftoppm -r 300 -gray -png -singlefile '" + pdf.string() + "' '" + base.string() +
                "'");
        images.push_back(base.string() + ".png");
        scans.push_back(item(readFile(images.back()), images.back().filename().string()));
    }
    start = Clock::now();
    for (const auto& image : images) {
        // OMP_THREAD_LIMIT=1 holds the engine to one thread, to compare with the intake page by
        // page.
        command("OMP_THREAD_LIMIT=1 tesseract '" + image.string() + "' '" + image.string() +
                "' -l fra+eng >/dev/null 2>&1");
    }
    const double tesseract = secondsSince(start);
    store = freshStore(root / "store-scan", keyring, computer, made);
    const double scanEach = ingestEach(*store, scans, made);
    store = freshStore(root / "store-scan-all", keyring, computer, made);
    const double scanAll = ingestAtOnce(*store, scans, made);
    // The first ratio is intake over tesseract, so above 1 means the intake is slower. The last is
    // one by one over at once: 40 s against 10 s prints 4.00x.
    std::printf("%d scans: tesseract %.2f s (%.2f s a page), intake one by one %.2f s (%.2f s a "
                "page, %.2fx), dropped at once on %u cores %.2f s (%.2fx faster than one by "
                "one)\n",
                scanCount, tesseract, tesseract / scanCount, scanEach, scanEach / scanCount,
                scanEach / tesseract, cores, scanAll, scanEach / scanAll);
    fs::remove_all(root);
    return 0;
}
