// The search index rebuilt at store scale: N documents, each with its sealed
// text file of a few kilobytes of receipt words, in an encrypted store on
// disk. Times the rebuild and reports the process's peak memory during it
// (the high-water mark is reset just before). Prints the figures; keep them
// for comparison.
//
// Usage: search_rebuild_bench [document count, default 100000] [folder]

#include "core/LocalDate.h"
#include "ledger/Maintenance.h"
#include "ocr/TextDocument.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads a steady clock, so a change of the system time during a run cannot distort a figure.
double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts from one fixed instant rather than the current time, so the records carry the same dates
// on each run. The parse result is dereferenced unchecked because its text is a literal.
rz::Instant at(std::int64_t second) {
    return *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z") +
           std::chrono::seconds(second);
}

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS").
long statusKilobytes(const std::string& field) {
    // The kernel produces this file anew for each opening, so each call gives current values.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the whole field name match, and rfind from position 0 looks only at the
        // start of the line instead of searching through it.
        if (line.rfind(field + ":", 0) == 0) {
            // strtol skips the blanks after the colon and stops at the unit, so "VmRSS:    2048
            // kB" gives 2048.
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    // Stands for a file that could not be opened or a field that is not in it.
    return -1;
}

// Starts the high-water mark of resident memory afresh from the current size.
bool resetPeakMemory() {
    // Writing 5 here makes the kernel set VmHWM back to the current resident size.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The text sits in the stream's buffer until the flush, so a refused write shows only here. A
    // file that did not open leaves the stream failed and gives false as well.
    return static_cast<bool>(clear.flush());
}

// Mixes French, English and Arabic. The accented and Arabic letters take more than one byte in
// UTF-8, so sizes counted in bytes exceed the number of letters.
const std::vector<std::string> words = {
    "facture",     "reçu",        "total",   "TVA",     "HT",       "TTC",       "montant",
    "payer",       "invoice",     "receipt", "amount",  "due",      "tax",       "subtotal",
    "service",     "période",     "فاتورة",  "المبلغ",  "الإجمالي", "الضريبة",   "abonnement",
    "électricité", "hébergement", "domaine", "licence", "conseil",  "transport", "hôtel",
    "repas",       "carburant",   "péage"};

// Draws 250 to 749 words and breaks the line after every twelfth (i = 11, 23, ...). The text
// depends only on the generator's state, which each call advances, so changing the order of calls
// changes the texts.
std::string pageText(std::mt19937_64& random) {
    std::string text;
    const auto count = 250 + random() % 500;
    for (std::uint64_t i = 0; i < count; ++i) {
        text += words[random() % words.size()];
        text += i % 12 == 11 ? "\n" : " ";
    }
    // The last word already has a space or line break after it, so the amount stands as a word of
    // its own.
    text += std::to_string(random() % 100000) + ",00";
    return text;
}

// Wraps the text as a single page with a single block, one entry per line, and returns it as JSON.
std::string textModel(const std::string& text) {
    rz::TextBlock block;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find gives npos, the largest value, when no break is left, and min turns that into the
        // end of the text. For "a\nb" the lines are [0,1) and [2,3); start then becomes 4, past
        // the size of 3, and the loop ends. An empty text still gives one empty line.
        const auto end = std::min(text.find('\n', start), text.size());
        block.lines.push_back(rz::TextLine{text.substr(start, end - start), 1, {}, {}});
        start = end + 1;
    }
    return rz::TextDocument{
        {rz::TextPage{0, 595, 842, 0, std::nullopt, rz::TextPage::Source::layer, 1, {block}}}}
        .json();
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for an argument that is not a number, which the check below refuses.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-rebuild-bench-XXXXXX").string();
    // The count is tested first, so a refused count creates no folder. mkdtemp writes the final
    // name over the X's in place, which is why the pattern is a mutable string.
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    // Taken only after mkdtemp, when the pattern holds the folder's real name.
    const fs::path root = pattern;
    const rz::StoreKeyring keyring{rz::MemoryKEKStore::shared(), rz::Scrypt::Params{1024, 8, 1}};
    const rz::ThisComputer computer{"dddddddddddddddddddddddd",
                                    std::make_shared<rz::MemoryPreferences>()};
    {
        // The enclosing block lets go of this handle to the store before the folder is removed
        // below.
        const auto store = rz::Store::open(root / "store", keyring, computer, at(0));
        // The fixed seed gives the same texts and vendor names on each run with the same count.
        std::mt19937_64 random(21);
        const auto filling = Clock::now();
        std::uint64_t textBytes = 0;
        // Bounds the texts held in memory while filling. 12,000 documents go in as 5,000, 5,000
        // and 2,000, each batch with one write to the database.
        constexpr int batch = 5000;
        for (int first = 0; first < count; first += batch) {
            const int last = std::min(count, first + batch);
            std::vector<std::pair<std::string, std::string>> made;
            for (int i = first; i < last; ++i) {
                const std::string id = "doc-" + std::to_string(i);
                auto text = pageText(random);
                textBytes += text.size();
                const auto json = textModel(text);
                store->writeFile(
                    std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
                    "derived/" + id + "/text.json");
                // The move empties the text, so its size and its JSON have to be taken before
                // this.
                made.emplace_back(id, std::move(text));
            }
            store->writer().write([&](rz::Connection& connection) {
                // The documents name this entity, so it goes in ahead of them, and only in the
                // first batch because its id is fixed.
                if (first == 0) {
                    rz::Record::insert(
                        connection, rz::EntityRecord::create("e1", "Bench", std::nullopt, "FR",
                                                             rz::Currency::eur(), std::nullopt, 1,
                                                             std::nullopt, std::nullopt, at(0)));
                }
                for (auto& [id, text] : made) {
                    auto document = rz::DocumentRecord::create(
                        id, "e1", rz::DocumentRecord::Kind::receipt,
                        rz::DocumentRecord::OriginKind::manual, at(0), at(0));
                    // At most 500 different names, so vendors repeat across documents as the
                    // counterparties of a real store do.
                    document.counterpartyName = "Vendor " + std::to_string(random() % 500);
                    document.docNumber = "F-" + id;
                    rz::Record::insert(connection, document);
                    // The index is filled along with the records, so the rebuild starts from a
                    // store that already has one.
                    rz::DocumentIndex::write(connection, id,
                                             {.counterparty = document.counterpartyName,
                                              .docNumber = document.docNumber,
                                              .text = text});
                }
            });
        }
        // Megabytes here are millions of bytes; the memory figures further down divide kilobytes
        // by 1024.
        std::printf("%d documents with %.1f MB of text stored in %.1f s\n", count,
                    static_cast<double>(textBytes) / 1e6, seconds(filling));

        // Still includes whatever the filling left resident, so the peak is to be read against
        // this figure and not against zero.
        const long before = statusKilobytes("VmRSS");
        const bool peakReset = resetPeakMemory();
        const auto rebuilding = Clock::now();
        double textsRead = 0;
        const auto indexed =
            rz::Maintenance::rebuildSearch(*store, [&](std::int64_t done, std::int64_t total) {
                // The report with done equal to total marks the end of reading; the remaining time
                // is counted as rewriting the tables. If it comes after 7 s of a 10 s rebuild, the
                // split is 7 and 3. Without such a report the whole time would fall to rewriting.
                if (done == total) {
                    textsRead = seconds(rebuilding);
                }
            });
        const double took = seconds(rebuilding);
        // Read before anything is printed, so that only the rebuild and its progress calls lie
        // between the reset and this reading.
        const long peak = statusKilobytes("VmHWM");
        std::printf("rebuilt the index of %lld documents in %.1f s (%.0f documents a second): "
                    "%.1f s reading the records and texts, %.1f s rewriting the tables\n",
                    static_cast<long long>(indexed), took, static_cast<double>(indexed) / took,
                    textsRead, took - textsRead);
        std::printf("resident memory %.0f MB before; peak during the rebuild %.0f MB%s\n",
                    before / 1024.0, peak / 1024.0,
                    peakReset ? "" : " (the peak could not be reset: it covers the setup too)");
    }
    // With an error code, remove_all reports a failure instead of throwing, so a leftover file
    // does not turn a finished run into a failed one.
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
