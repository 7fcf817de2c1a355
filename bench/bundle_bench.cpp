// Handing a month over: a bundle built from an encrypted store with the real
// cover sheet, on a thread of its own as the application's worker pool gives
// it, beside Info-ZIP's `zip -r` of the same originals as plain files, in the
// same run. A bundle stores its originals as they are and compresses only its
// small ledger files, so `zip` stores too (`-0`): like against like. Ten runs
// each, taken in turns, wall-clock, with the processor time of each beside it
// (steadier on a loaded machine). The goal: a bundle at most 1.2 times
// `zip -r -0`, as the median of each run's ratio to the zip run taken beside
// it; the worst run and how many runs went over 1.2 are shown as well, since
// a busy spell of a shared machine can fall on one side of a pair alone.
// By default the originals are 1,008 one-page invoices drawn as PDFs (about
// 18 KB each, fonts embedded, streams compressed). Arguments: the number of
// documents and, for synthetic documents instead, the bytes of each (half
// already compressed as photos are, half text-like).
// To profile the bundle side alone, run it under `perf record` or `perf stat`
// with `--control fd:CTL,ACK -D -1` and set RZ_PERF_CONTROL=CTL,ACK (the
// descriptors' numbers): the counters are enabled for each bundle run only,
// the first of the process included, and for nothing else. Under callgrind
// (`valgrind --tool=callgrind --instr-atstart=no`), instructions are counted
// on every thread for the bundle runs alone and each run is dumped apart:
// steadier than any clock on a shared machine. RZ_BENCH_RUNS sets the number
// of counted runs, ten by default.

#include "bundle/BundleBuilder.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheetDrawing.h"
#include "core/Preferences.h"
#include "kdf/Scrypt.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define RZ_CALLGRIND_START() CALLGRIND_START_INSTRUMENTATION
#define RZ_CALLGRIND_STOP()                                                                        \
    do {                                                                                           \
        CALLGRIND_DUMP_STATS;                                                                      \
        CALLGRIND_STOP_INSTRUMENTATION;                                                            \
    } while (false)
#else
#define RZ_CALLGRIND_START()
#define RZ_CALLGRIND_STOP()
#endif

namespace {

using namespace std::chrono;

int countedRuns() {
    const char* given = std::getenv("RZ_BENCH_RUNS");
    const int runs = given != nullptr ? std::atoi(given) : 0;
    return runs > 0 ? runs : 10;
}

// User and system time of the process, or of its ended children.
// Page faults that needed a page: on a virtual machine each costs tens of
// microseconds, so a run that takes fresh memory pays for it in time.
long pageFaults(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<std::uint8_t> documentBytes(std::mt19937_64& random, int i, std::size_t size) {
    static const std::vector<std::string> words{"invoice",    "total", "VAT",       "EUR",
                                                "12.50",      "Paris", "payment",   "due",
                                                "2026-10-05", "net",   "consulting"};
    std::string data;
    data.reserve(size + 16);
    if (i % 2 == 0) {
        while (data.size() < size) {
            const std::uint64_t x = random();
            data.append(reinterpret_cast<const char*>(&x), sizeof x);
        }
    } else {
        while (data.size() < size) {
            data += words[random() % words.size()];
            data += random() % 9 == 0 ? '\n' : ' ';
        }
    }
    data.resize(size);
    return {data.begin(), data.end()};
}

// perf's control descriptors, when RZ_PERF_CONTROL names them: "enable" and
// "disable" are written to the first and acknowledged on the second.
struct PerfControl {
    int control = -1;
    int acknowledge = -1;

    PerfControl() {
        if (const char* given = std::getenv("RZ_PERF_CONTROL")) {
            if (std::sscanf(given, "%d,%d", &control, &acknowledge) != 2) {
                control = acknowledge = -1;
            }
        }
    }
    void say(const char* command) const {
        if (control < 0) {
            return;
        }
        const std::string line = std::string(command) + "\n";
        if (::write(control, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return;
        }
        char answer[16];
        [[maybe_unused]] const ssize_t n = ::read(acknowledge, answer, sizeof answer);
    }
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page invoice as an issuer's software draws it: a heading, a logo,
// addresses, a table of lines and a footer, text in an embedded font.
std::vector<std::uint8_t> invoicePDF(std::mt19937_64& random, int i) {
    std::vector<std::uint8_t> pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 595, 842);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 0.1 + (i % 7) * 0.1, 0.3, 0.6);
    cairo_rectangle(context, 50, 40, 60, 60);
    cairo_fill(context);
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(context, 16);
    cairo_move_to(context, 130, 70);
    const std::string heading = "Invoice 2026-" + std::to_string(10000 + i) + "  Vendor " +
                                std::to_string(i % 37) + " SARL";
    cairo_show_text(context, heading.c_str());
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, 9);
    const char* address[] = {"12 rue des Lilas", "75011 Paris",       "VAT FR",
                             "Atelier Nord",     "4 quai de la Gare", "69002 Lyon"};
    for (int line = 0; line < 6; ++line) {
        cairo_move_to(context, line < 3 ? 50 : 350, 130 + (line % 3) * 13);
        std::string text = address[line];
        if (line == 2) {
            text += std::to_string(10'000'000 + random() % 89'999'999);
        }
        cairo_show_text(context, text.c_str());
    }
    const int rows = 5 + static_cast<int>(random() % 20);
    std::int64_t total = 0;
    for (int row = 0; row < rows; ++row) {
        const std::int64_t cents = 500 + static_cast<std::int64_t>(random() % 90'000);
        total += cents;
        const std::string item = "Consulting, week " + std::to_string(row + 1) + ", order PO-" +
                                 std::to_string(i * 40 + row);
        const std::string money =
            std::to_string(cents / 100) + "," + std::to_string(10 + cents % 90) + " EUR";
        cairo_move_to(context, 50, 200 + row * 15);
        cairo_show_text(context, item.c_str());
        cairo_move_to(context, 470, 200 + row * 15);
        cairo_show_text(context, money.c_str());
    }
    const std::string sum = "Total " + std::to_string(total / 100) + " EUR";
    cairo_move_to(context, 470, 220 + rows * 15);
    cairo_show_text(context, sum.c_str());
    cairo_move_to(context, 50, 800);
    cairo_show_text(context, "Payment within thirty days. Late payments bear interest at three "
                             "times the legal rate.");
    cairo_show_page(context);
    cairo_destroy(context);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = countedRuns();
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1008;
    const std::size_t size = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    const auto root = std::filesystem::temp_directory_path() / "rz-bundle-bench";
    std::filesystem::remove_all(root);
    const auto originals = root / "originals";
    std::filesystem::create_directories(originals);

    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    const rz::Instant made = sys_days{2026y / November / 2} + 9h;
    const auto store = rz::Store::open(root / "store", keyring, computer, made);

    std::mt19937_64 random(2026);
    store->writer().write([&](rz::Connection& c) {
        rz::Record::insert(c, rz::EntityRecord::create("biz", "Atelier Nord", std::nullopt, "FR",
                                                       rz::Currency::eur(), std::nullopt, 1,
                                                       std::nullopt, std::nullopt, made));
        rz::Record::insert(c, rz::PeriodRecord::create("oct", "biz", rz::PeriodRecord::Kind::month,
                                                       *rz::LocalDate::fromIso("2026-10-01"),
                                                       *rz::LocalDate::fromIso("2026-10-31"),
                                                       rz::PeriodRecord::Status::open, 0, 0));
    });
    for (int i = 0; i < documents; ++i) {
        const auto bytes = size > 0 ? documentBytes(random, i, size) : invoicePDF(random, i);
        const std::string id = "doc-" + std::to_string(i + 1);
        const auto original = store->saveOriginal(bytes, "pdf", 2026, "orig-" + id);
        char ledgerNo[32];
        std::snprintf(ledgerNo, sizeof ledgerNo, "2026-10-%04d", i + 1);
        auto document =
            rz::DocumentRecord::create(id, "biz", rz::DocumentRecord::Kind::receipt,
                                       rz::DocumentRecord::OriginKind::manual, made, made);
        document.status = rz::DocumentRecord::Status::approved;
        document.periodId = "oct";
        document.ledgerNo = ledgerNo;
        document.docDate = rz::LocalDate::fromIso("2026-10-05");
        document.counterpartyName = "Vendor " + std::to_string(i % 37);
        document.totalMinor = 1250 + i;
        document.originalPath = original.path;
        document.originalSha256 = original.sha256;
        document.originalBytes = original.bytes;
        store->writer().write([&](rz::Connection& c) { rz::Record::insert(c, document); });
        char name[64];
        std::snprintf(name, sizeof name, "%s_Vendor-%d_2026-10-05.pdf", ledgerNo, i % 37);
        std::ofstream(originals / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    const rz::CoverSheetDrawing cover;
    const PerfControl perf;
    rz::BundleOptions options;
    options.timeZone = "UTC";
    std::int64_t bundleBytes = 0;
    const std::string zipCommand =
        "cd '" + root.string() + "' && zip -r -0 -q theirs.zip originals";
    // The two sides take turns, so that a busy spell of the machine falls on
    // both alike, and each starts with nothing left to write back: neither
    // pays for the setup's writes or for the other side's last output.
    std::vector<double> ours;
    std::vector<double> oursCPU;
    std::vector<double> theirs;
    std::vector<double> theirsCPU;
    std::vector<long> oursFaults;
    std::vector<long> theirsFaults;
    // Run 0 is the process's first bundle: it loads the drawing libraries'
    // code and the fonts, and maps the memory later bundles reuse, once for
    // the application's whole session, as the zip beside it pays for its own
    // first start. It is shown apart and not counted among the runs.
    for (int run = 0; run <= runs; ++run) {
        // Each run is a new hand-over of the open period, a minute apart,
        // made on a thread of its own as the application's worker pool gives
        // it after a pause; the bundle is removed again afterwards, untimed.
        ::sync();
        rz::BundleResult result;
        long faultsBefore = pageFaults(RUSAGE_SELF);
        double cpuBefore = processorSeconds(RUSAGE_SELF);
        perf.say("enable");
        RZ_CALLGRIND_START();
        auto start = steady_clock::now();
        std::thread([&] {
            result = rz::BundleBuilder(*store, cover)
                         .build(rz::BundleScope::ofPeriod("oct"), options,
                                made + hours(24) + minutes(run));
        }).join();
        ours.push_back(duration<double>(steady_clock::now() - start).count());
        oursCPU.push_back(processorSeconds(RUSAGE_SELF) - cpuBefore);
        oursFaults.push_back(pageFaults(RUSAGE_SELF) - faultsBefore);
        RZ_CALLGRIND_STOP();
        perf.say("disable");
        bundleBytes = result.bytes;
        store->writer().write([&](rz::Connection& c) {
            c.execute("UPDATE period SET bundle_id = NULL");
            c.execute("DELETE FROM bundle");
        });
        for (const auto& file : result.files) {
            std::filesystem::remove(file);
        }

        std::filesystem::remove(root / "theirs.zip");
        ::sync();
        faultsBefore = pageFaults(RUSAGE_CHILDREN);
        cpuBefore = processorSeconds(RUSAGE_CHILDREN);
        start = steady_clock::now();
        if (std::system(zipCommand.c_str()) != 0) {
            std::fprintf(stderr, "zip -r failed\n");
            return 1;
        }
        theirs.push_back(duration<double>(steady_clock::now() - start).count());
        theirsCPU.push_back(processorSeconds(RUSAGE_CHILDREN) - cpuBefore);
        theirsFaults.push_back(pageFaults(RUSAGE_CHILDREN) - faultsBefore);
    }
    std::int64_t originalBytes = 0;
    for (const auto& file : std::filesystem::directory_iterator(originals)) {
        originalBytes += static_cast<std::int64_t>(file.file_size());
    }
    std::printf("first bundle of the process: %.3f s, zip -r -0 %.3f s (processor %.3f s / "
                "%.3f s, page faults %ld / %ld); not counted\n",
                ours[0], theirs[0], oursCPU[0], theirsCPU[0], oursFaults[0], theirsFaults[0]);
    for (auto* values : {&ours, &oursCPU, &theirs, &theirsCPU}) {
        values->erase(values->begin());
    }
    oursFaults.erase(oursFaults.begin());
    theirsFaults.erase(theirsFaults.begin());
    // Each run against the zip run taken right after it, in the same spell
    // of the machine.
    std::vector<double> ratios;
    std::printf("runs (ours / zip -r -0):");
    for (std::size_t run = 0; run < ours.size(); ++run) {
        ratios.push_back(ours[run] / theirs[run]);
        std::printf("\n  %.3f s / %.3f s = %.2f (processor %.3f s / %.3f s, page faults %ld / %ld)",
                    ours[run], theirs[run], ratios.back(), oursCPU[run], theirsCPU[run],
                    oursFaults[run], theirsFaults[run]);
    }
    std::printf("\n");
    const double oursMedian = median(ours);
    const double theirsMedian = median(theirs);
    std::printf("Bundle of %d documents (%.1f MB): ours median %.3f s (%.1f MB), zip -r -0 "
                "median %.3f s (%.1f MB), ratio of medians %.2f, median ratio %.2f, worst "
                "ratio %.2f, runs over 1.20: %zu of %zu (goal: median ratio <= 1.20)\n",
                documents, static_cast<double>(originalBytes) / 1e6, oursMedian,
                static_cast<double>(bundleBytes) / 1e6, theirsMedian,
                static_cast<double>(std::filesystem::file_size(root / "theirs.zip")) / 1e6,
                oursMedian / theirsMedian, median(ratios),
                *std::max_element(ratios.begin(), ratios.end()),
                static_cast<std::size_t>(
                    std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 1.2; })),
                ratios.size());
    const double oursCPUMedian = median(oursCPU);
    const double theirsCPUMedian = median(theirsCPU);
    std::printf("processor time medians: ours %.3f s, zip -r -0 %.3f s, ratio %.2f\n",
                oursCPUMedian, theirsCPUMedian, oursCPUMedian / theirsCPUMedian);
    std::filesystem::remove_all(root);
    return 0;
}
