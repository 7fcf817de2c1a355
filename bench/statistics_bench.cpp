// The statistics of a busy business over ten years: N approved documents
// (default 100,000) spread over 120 monthly periods, with vendors, expense
// and income categories and clients, in an encrypted store on disk, written
// directly in one transaction. Reports:
//   - the screen's presenter choosing "All Time" after a reload until its
//     figures are in, with the longest main-thread stall meanwhile (how late
//     a 10 ms timer's ticks come; over 50 ms is a stall) and the peak
//     resident memory;
//   - the ledger's statistics of the ten-year span (one read of the store and
//     the sums), which the presenter runs on the worker pool;
//   - `hasApprovedEntries`, which the screen asks at every drawing.
//
// Usage: statistics_bench [document count, default 100000] [folder]

#include "Ledger/LedgerFacet.h"
#include "Statistics/StatisticsScreenModel.h"
#include "core/LocalDate.h"
#include "core/Preferences.h"
#include "income/Statistics.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "support/StallMeter.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace rz::bench_app;

constexpr int vendorCount = 400;
constexpr int clientCount = 60;
// Has to agree with the 3,650 days over which fill spreads the documents from January 2017, and
// with the check of the chart's months in main.
constexpr int months = 120;

// Rows that others refer to go in first: the entity, then categories, vendors, clients and
// periods, then the documents, and after each income document its issued invoice.
void fill(rz::Store& store, int count) {
    store.writer().write([&](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier', 'FR', 'EUR', '2016-01-01T00:00:00Z')");
        // Categories 8 and 9 are the income ones. The test for income further down relies on this
        // order.
        const char* const kinds[] = {"expense", "expense", "expense", "expense", "expense",
                                     "expense", "expense", "expense", "income",  "income"};
        for (int k = 0; k < 10; ++k) {
            c.execute(
                "INSERT INTO category (id, entity_id, name, kind, sort_order) "
                "VALUES (?, 'atelier', ?, ?, ?)",
                {fmt::format("c{}", k), fmt::format("Category {}", k), std::string(kinds[k]), k});
        }
        for (int v = 0; v < vendorCount; ++v) {
            c.execute(
                "INSERT INTO vendor (id, entity_id, name, normalized_name) "
                "VALUES (?, 'atelier', ?, ?)",
                {fmt::format("v{}", v), fmt::format("Vendor {}", v), fmt::format("vendor {}", v)});
        }
        for (int k = 0; k < clientCount; ++k) {
            c.execute("INSERT INTO contact (id, entity_id, name, role) VALUES (?, 'atelier', ?, "
                      "'client')",
                      {fmt::format("k{}", k), fmt::format("Client {}", k)});
        }
        const auto first = *rz::LocalDate::fromIso("2017-01-01");
        for (int m = 0; m < months; ++m) {
            // Period m starts on the first of its month: m = 14 gives 2018 and month 3, so p14 is
            // March 2018.
            const auto start = *rz::LocalDate::make(2017 + m / 12, m % 12 + 1, 1);
            c.execute("INSERT INTO period (id, entity_id, kind, start_date, end_date) "
                      "VALUES (?, 'atelier', 'month', ?, ?)",
                      {fmt::format("p{}", m), start.iso(), start.lastOfMonth().iso()});
        }
        for (int i = 0; i < count; ++i) {
            const std::string id = fmt::format("doc-{:07}", i);
            // Spreads the documents evenly, in order of date. With 100,000, document 50,000 falls
            // 1,825 days after the first day, on 2021-12-31. The offset never goes above 3,649
            // days, which is 2026-12-29, so each date has a period. The product is formed in 64
            // bits because a large count would overflow an int.
            const auto day = first.addingDays(static_cast<std::int64_t>(i) * 3650 / count);
            // The same numbering as the period ids above: December 2021 gives 4 * 12 + 12 - 1 =
            // 59, so p59.
            const int month = static_cast<int>((day.year() - 2017) * 12 + day.month() - 1);
            const int category = i % 10;
            const bool income = category >= 8;
            // Gives totals from 1,000 to 250,999 minor units. 7919 shares no factor with 250,000,
            // so no total repeats within the first 250,000 documents; document 100 gets 1,000 +
            // 41,900 = 42,900.
            const std::int64_t total = 1000 + (static_cast<std::int64_t>(i) * 7919) % 250000;
            // Net is five sixths of the total and tax one sixth, a rate of 20 %: 42,900 splits
            // into 35,750 and 7,150. Document and base currency are both EUR, so the base amounts
            // repeat the same three values.
            c.execute(
                "INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
                "vendor_id, doc_number, doc_date, currency, net_minor, vat_minor, total_minor, "
                "base_currency, net_base_minor, vat_base_minor, total_base_minor, category_id, "
                "vat_treatment, period_id, ledger_no, created_at, updated_at) VALUES (?, "
                "'atelier', 'invoice', 'approved', 'manual', ?, ?, ?, ?, 'EUR', ?, ?, ?, 'EUR', "
                "?, ?, ?, ?, 'standard', ?, ?, '2027-01-05T08:00:00Z', '2027-01-05T08:00:00Z')",
                {id, day.iso() + "T09:00:00Z", fmt::format("v{}", i % vendorCount),
                 fmt::format("F-{:06}", i), day.iso(), total * 5 / 6, total / 6, total,
                 total * 5 / 6, total / 6, total, fmt::format("c{}", category),
                 fmt::format("p{}", month), fmt::format("{}-{:06}", 2017 + month / 12, i)});
            // Two documents in ten are income, and each of these also gets a paid invoice that
            // links it to a client. This goes in after the document because it names the
            // document's id.
            if (income) {
                c.execute("INSERT INTO issued_invoice (id, entity_id, number, client_contact_id, "
                          "document_id, status) VALUES (?, 'atelier', ?, ?, ?, 'paid')",
                          {"ii-" + id, fmt::format("I-{:06}", i),
                           fmt::format("k{}", i % clientCount), id});
            }
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-statistics-bench-XXXXXX").string();
    // A count of zero or less ends the run before any folder is made.
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    // Must be set before the application object is constructed, since Qt chooses its platform
    // plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is told of the program name only, so it does not see the count and the folder. It keeps a
    // reference to this variable, which therefore has to live as long as the application.
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);

    const rz::bench_app::Setting setting;
    rz::bench_app::installInterface(setting);
    const auto& keyring = setting.keyring;
    const auto& computer = setting.computer;
    // A fixed date within the last of the 120 months, so the result does not depend on the day of
    // the run.
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2026-12-15T08:00:00Z");
    auto store = rz::Store::open(root / "store", keyring, computer, now);
    const auto filling = Clock::now();
    fill(*store, count);
    // Comes after the filling, which is what creates this entity.
    store->setActiveEntity("atelier");
    fmt::print("{} approved documents over {} months stored in {:.1f} s\n", count, months,
               millisecondsSince(filling) / 1000);

    // The two ends are the first days of the first and the last of the 120 months.
    const auto from = *rz::LocalDate::fromIso("2017-01-01");
    const auto to = *rz::LocalDate::fromIso("2026-12-01");
    // Declared outside the timed function so that the result of the last repetition remains for
    // the counts printed below.
    std::optional<rz::Statistics> stats;
    const double ledger = median(5, [&] {
        const auto start = Clock::now();
        stats = rz::Statistics::ofBusiness(*store, "atelier", from, to);
        return millisecondsSince(start);
    });
    fmt::print("ledger statistics of ten years: {:.1f} ms (median of 5; {} months, {} vendors, "
               "{} clients)\n",
               ledger, stats->months.size(), stats->vendors.size(), stats->clients.size());

    rz::AppServices services = rz::bench_app::services(setting, now);
    rz::AppModel model(services);
    model.setStore(store);
    model.reload();
    // Starts from a shorter span, so that choosing the whole time later is a real change.
    model.ledger().setStatisticsSpan(rz::StatisticsSpan::last12);

    // The screen as it draws: the presenter asked, the event loop running.
    {
        // Lives in a block of its own and so is destroyed before the model it points to.
        rz::StatisticsScreenModel screen;
        screen.setModel(&model);
        StallMeter meter;
        double drawn = 0;
        // Asks for the figures, waits until they are in, then reads them as a drawing would. Both
        // the untimed preparation and the timed rounds go through it.
        const auto settled = [&] {
            (void)screen.ready();
            const auto start = Clock::now();
            // The event loop has to keep turning here, both for the screen's own events and for
            // the meter's timer. Each turn handles events for at most about 5 ms before the state
            // is asked again.
            while (screen.computing()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                // Ends the run after two minutes instead of waiting forever.
                if (millisecondsSince(start) > 120000) {
                    std::fprintf(stderr, "the statistics never came\n");
                    std::exit(1);
                }
            }
            // What the screen then reads to draw.
            const auto drawing = Clock::now();
            (void)screen.figures();
            (void)screen.chart();
            (void)screen.lists(0);
            // Keeps the longest reading over all calls, including the first one and those for the
            // twelve-month span.
            drawn = std::max(drawn, millisecondsSince(drawing));
        };
        // Settles once before the peak is reset, so the memory of filling and of the first
        // computation does not count as the rounds' peak.
        settled();
        resetPeakResident();
        const double before = residentMB();
        std::vector<double> times;
        qint64 longest = 0;
        int stalls = 0;
        for (int round = 0; round < 5; ++round) {
            // Raising the revision stands for a reload. Going back to twelve months makes each
            // round's choice of the whole time a change of span and not a repeat.
            model.setRevision(model.revision() + 1);
            model.ledger().setStatisticsSpan(rz::StatisticsSpan::last12);
            // Lets events already queued by the two changes run before the wait, outside the timed
            // part.
            QCoreApplication::processEvents();
            settled();
            // Started only once the shorter span has settled, so stalls of the preparation are not
            // counted.
            meter.start();
            const auto start = Clock::now();
            model.ledger().setStatisticsSpan(rz::StatisticsSpan::all);
            // The time taken below therefore includes reading the figures, chart and first list,
            // not only the computing.
            settled();
            times.push_back(millisecondsSince(start));
            meter.stop();
            // The longest stall is the worst of the five rounds, while the count of stalls is
            // their sum.
            longest = std::max(longest, meter.longest());
            stalls += meter.stalls();
        }
        std::sort(times.begin(), times.end());
        // Confirms that the chart really covers all 120 months; otherwise the times would belong
        // to some other span.
        if (!screen.ready() ||
            screen.chart().value(QStringLiteral("months")).toList().size() != months) {
            std::fprintf(stderr, "unexpected statistics on the screen\n");
            return 1;
        }
        // times[5 / 2] is the third of the five sorted values, the median. The peak covers all
        // five rounds together, including the returns to twelve months.
        fmt::print("screen choosing All Time until its figures are in: {:.1f} ms (median of 5); "
                   "longest main-thread stall {} ms, {} stalls over 50 ms; resident memory "
                   "{:.0f} MB before, {:.0f} MB at the peak\n",
                   times[times.size() / 2], longest, stalls, before, peakResidentMB());
        fmt::print("of which the longest reading of the figures, chart and vendors to draw them: "
                   "{:.1f} ms\n",
                   drawn);
    }
    // One call is short, so more repetitions are taken than for the ledger's statistics to steady
    // the median.
    const double approved = median(21, [&] {
        const auto start = Clock::now();
        (void)model.ledger().hasApprovedEntries();
        return millisecondsSince(start);
    });
    fmt::print("hasApprovedEntries, which the screen asks on the main thread: {:.2f} ms\n",
               approved);
    fs::remove_all(root);
    return 0;
}
