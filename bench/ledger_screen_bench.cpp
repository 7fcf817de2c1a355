// The ledger screen over a busy month: one open period of N approved entries
// (default 100,000; a few in euros with a rate, every tenth one income) in an
// encrypted store on disk, written directly in one transaction. The screen is
// the program's own QML in an offscreen window over the application model,
// its reads coming back from the worker pool while the event loop runs.
// Reports, each with the longest main-thread stall meanwhile (how late a
// 10 ms timer's ticks come; over 50 ms is a stall; the frame the benchmark
// grabs to be sure the rows are drawn is left out, the software renderer
// drawing it on this thread where the program's window draws on its own):
//   - choosing the month in the tree until its first rows are drawn (read
//     before the month's other entries), until all of its rows are counted
//     (the list's full length), and until its totals strip is;
//   - switching the order to "by date" until the re-sorted rows' first ones
//     are drawn, and until every row is in the new order;
//   - scrolling to the last row until its cells are drawn;
// and the resident memory before the month, at its peak and after.
//
// Usage: ledger_screen_bench [entry count, default 100000] [folder]

#include "Documents/DocumentsTypes.h"
#include "Ledger/LedgerFacet.h"
#include "Ledger/LedgerPresenters.h"
#include "Shell/ShellTypes.h"
#include "core/LocalDate.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "sections/SectionTypes.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "support/StallMeter.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace rz::bench_app;

const char* const vendorNames[] = {"Orange SA", "Wolkenwerk Hosting", "Rail Atlantique",
                                   "Papeterie Al Amal", "Café Maâlem", "Banque du Littoral",
                                   "Atlas Fibre", "Nordlicht Software"};
const char* const categoryNames[] = {"Consulting", "Software & hosting", "Travel", "Meals",
                                     "Office supplies"};

void fill(rz::Store& store, int count) {
    store.writer().write([&](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier', 'MA', 'MAD', '2026-01-01T00:00:00Z')");
        for (std::size_t v = 0; v < std::size(vendorNames); ++v) {
            c.execute("INSERT INTO vendor (id, entity_id, name, normalized_name) "
                      "VALUES (?, 'atelier', ?, lower(?))",
                      {"v" + std::to_string(v), std::string(vendorNames[v]),
                       std::string(vendorNames[v])});
        }
        for (std::size_t k = 0; k < std::size(categoryNames); ++k) {
            c.execute("INSERT INTO category (id, entity_id, name, kind, sort_order) "
                      "VALUES (?, 'atelier', ?, ?, ?)",
                      {"c" + std::to_string(k), std::string(categoryNames[k]),
                       std::string(k == 0 ? "income" : "expense"), static_cast<std::int64_t>(k)});
        }
        c.execute("INSERT INTO period (id, entity_id, kind, start_date, end_date, status, last_seq) "
                  "VALUES ('busy', 'atelier', 'month', '2026-10-01', '2026-10-31', 'open', ?)",
                  {static_cast<std::int64_t>(count)});
        c.execute("INSERT INTO period (id, entity_id, kind, start_date, end_date, status) "
                  "VALUES ('quiet', 'atelier', 'month', '2026-09-01', '2026-09-30', 'closed')");
        for (int i = 0; i < count; ++i) {
            const std::string day = fmt::format("2026-10-{:02}", 1 + (i * 7) % 31);
            const bool euros = i % 7 == 0;
            const std::int64_t total = 1000 + (i * 7919) % 250000;
            const std::int64_t vat = total / 6;
            const std::int64_t base = euros ? total * 108 / 10 : total;
            c.execute(
                "INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
                "vendor_id, category_id, doc_number, doc_date, currency, net_minor, vat_minor, "
                "total_minor, base_currency, rate_to_base, net_base_minor, vat_base_minor, "
                "total_base_minor, vat_treatment, period_id, ledger_no, created_at, updated_at) "
                "VALUES (?, 'atelier', 'invoice', 'approved', 'attachment', ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, 'MAD', ?, ?, ?, ?, 'standard', 'busy', ?, '2026-11-01T08:00:00Z', "
                "'2026-11-01T08:00:00Z')",
                {fmt::format("doc-{:07}", i), day + "T09:00:00Z",
                 "v" + std::to_string(i % std::size(vendorNames)),
                 "c" + std::to_string(i % 10 == 0 ? 0 : 1 + i % 4), fmt::format("F-{:06}", i),
                 day, std::string(euros ? "EUR" : "MAD"), total - vat, vat, total,
                 std::string(euros ? "10.8" : "1"), base - base / 6, base / 6, base,
                 fmt::format("2026-10-{:04}", i + 1)});
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (folder / "rz-ledger-bench-XXXXXX").string();
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [entry count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);

    const rz::bench_app::Setting setting;
    rz::bench_app::installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2026-11-02T08:00:00Z");
    auto store = rz::bench_app::openStore(setting, root, now);
    const auto filling = Clock::now();
    fill(*store, count);
    store->setActiveEntity("atelier");
    fmt::print("{} entries stored in {:.1f} s\n", count, millisecondsSince(filling) / 1000);

    rz::AppServices services = rz::bench_app::services(setting, now);
    rz::AppModel model(services);
    model.setStore(store);
    model.reload();
    model.setSelectedPeriodID(QStringLiteral("quiet"));
    model.go(rz::Section::ledger);

    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    rz::registerSectionTypes();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    view.engine()->addImageProvider(
        QStringLiteral("icons"), new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1400, 900);
    view.setSource(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Ledger/LedgerScreen.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.show();
    draw(view);
    auto* rows = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("ledgerRows"));
    if (!rows) {
        std::fprintf(stderr, "the table's rows are missing\n");
        return 1;
    }

    auto* table = view.rootObject()->findChild<rz::LedgerTable*>();
    if (!table) {
        std::fprintf(stderr, "the table's presenter is missing\n");
        return 1;
    }
    auto* tableRows = static_cast<rz::LedgerRowsModel*>(table->rows());
    StallMeter meter;
    int resets = 0;
    QObject::connect(tableRows, &rz::LedgerRowsModel::replaced, [&] { ++resets; });
    // Runs the event loop until `done`, as the window does while the reads
    // come back; then draws one frame.
    const auto until = [&](const auto& done) {
        const auto start = Clock::now();
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (millisecondsSince(start) > 120000) {
                std::fprintf(stderr, "the screen never got there\n");
                std::exit(1);
            }
        }
        meter.pause();
        (void)view.grabWindow();
        meter.resume();
    };
    // Whether a row's document is read and its cells are made (they are
    // made in the background a few rows at a time).
    const auto drawnRow = [&](int row) {
        const QString number =
            tableRows->data(tableRows->index(row), rz::LedgerRowsModel::numberRole).toString();
        if (number.isEmpty()) {
            return false;
        }
        const std::function<bool(const QQuickItem*)> shows = [&](const QQuickItem* item) {
            if (item->objectName() == QStringLiteral("cellNumber")) {
                return item->isVisible() && item->property("text").toString().endsWith(number);
            }
            const auto children = item->childItems();
            return std::any_of(children.begin(), children.end(), shows);
        };
        return shows(rows);
    };
    // The month's first rows drawn (the quiet month has none).
    const auto firstShown = [&] { return rows->property("count").toInt() > 0 && drawnRow(0); };
    const auto rowsShown = [&] {
        return rows->property("count").toInt() == count && !tableRows->reading() &&
               drawnRow(0);
    };

    // What grabbing one frame of the window costs here, the rows aside (the
    // software renderer draws it on this thread; it is part of each figure).
    const double frame = median(3, [&] {
        const auto start = Clock::now();
        (void)view.grabWindow();
        return millisecondsSince(start);
    });
    fmt::print("one frame grabbed: {:.1f} ms\n", frame);

    const double before = residentMB();
    resetPeakResident();
    const auto peakSoFar = [] { return fmt::format("{:.0f} MB", peakResidentMB()); };
    meter.start();
    const auto choosing = Clock::now();
    model.setSelectedPeriodID(QStringLiteral("busy"));
    until(firstShown);
    const double firstRows = millisecondsSince(choosing);
    const qint64 firstStall = meter.longest();
    until(rowsShown);
    const double allRows = millisecondsSince(choosing);
    until([&] { return table->showsTotals() && !table->reading(); });
    const double totalsShown = millisecondsSince(choosing);
    meter.stop();
    fmt::print("month shown: {} rows\n", rows->property("count").toInt());
    fmt::print("choosing the month until its first rows are drawn: {:.1f} ms (longest stall "
               "until then {} ms); until all its rows are counted: {:.1f} ms; until its totals "
               "are: {:.1f} ms; longest stall {} ms, {} stalls over 50 ms\n",
               firstRows, firstStall, allRows, totalsShown, meter.longest(), meter.stalls());
    fmt::print("resident peak so far: {}\n", peakSoFar());

    meter.start();
    const double again = median(5, [&] {
        model.setSelectedPeriodID(QStringLiteral("quiet"));
        until([&] { return table->title().startsWith(QStringLiteral("September")); });
        const auto start = Clock::now();
        model.setSelectedPeriodID(QStringLiteral("busy"));
        until(firstShown);
        const double shown = millisecondsSince(start);
        until(rowsShown);
        return shown;
    });
    meter.stop();
    fmt::print("the same until its first rows are drawn, median of 5: {:.1f} ms; longest stall "
               "{} ms\n",
               again,
               meter.longest());

    meter.start();
    std::vector<double> byDateFirst;
    const double byDate = median(5, [&] {
        const int first = resets;
        // The first round starts from the number order: nothing to read.
        const bool already = model.ledger().ledgerSort() == rz::LedgerSort::number;
        model.ledger().setLedgerSort(rz::LedgerSort::number);
        until([&] { return (already || resets > first) && !table->reading() && rowsShown(); });
        const int before = resets;
        const auto start = Clock::now();
        std::optional<double> firstDrawn;
        model.ledger().setLedgerSort(rz::LedgerSort::date);
        until([&] {
            if (!firstDrawn && resets > before && drawnRow(0)) {
                firstDrawn = millisecondsSince(start);
            }
            return resets > before && !table->reading() && rowsShown();
        });
        byDateFirst.push_back(firstDrawn.value_or(millisecondsSince(start)));
        return millisecondsSince(start);
    });
    meter.stop();
    std::sort(byDateFirst.begin(), byDateFirst.end());
    fmt::print("switching the order to by date until its first rows are drawn, median of 5: "
               "{:.1f} ms; until every row is in the new order: {:.1f} ms; longest stall {} ms, "
               "{} stalls over 50 ms\n",
               byDateFirst[byDateFirst.size() / 2], byDate, meter.longest(), meter.stalls());
    fmt::print("resident peak so far: {}\n", peakSoFar());

    meter.start();
    const auto scrolling = Clock::now();
    QMetaObject::invokeMethod(rows, "positionViewAtEnd");
    until([&] { return !tableRows->reading() && drawnRow(count - 1); });
    meter.stop();
    fmt::print("scrolling to the last row until drawn: {:.1f} ms; longest stall {} ms\n",
               millisecondsSince(scrolling), meter.longest());
    fmt::print("resident memory: {:.1f} MB before the month, {:.1f} MB at the peak, {:.1f} MB "
               "after\n",
               before, peakResidentMB(), residentMB());

    // What the screen's reads cost on their own, one after the other here
    // (the screen runs them on the worker pool).
    const std::string busy = "busy";
    const double firstRead = median(3, [&] {
        const auto start = Clock::now();
        (void)rz::readLedgerFirstRows(*store, busy, rz::EntryOrder::number, model.categories(),
                                      "Uncategorised", rz::LedgerRowsModel::windowRows);
        return millisecondsSince(start);
    });
    const double entriesCounted = median(3, [&] {
        const auto start = Clock::now();
        (void)rz::readLedgerCounts(*store, busy);
        return millisecondsSince(start);
    });
    rz::LedgerKeys keys;
    const double keysRead = median(3, [&] {
        const auto start = Clock::now();
        keys = rz::readLedgerKeys(*store, busy);
        return millisecondsSince(start);
    });
    std::vector<std::uint32_t> order;
    const double sorting = median(3, [&] {
        const auto start = Clock::now();
        order = rz::ledgerOrder(keys.keys, rz::EntryOrder::date, model.categories(),
                                "Uncategorised");
        return millisecondsSince(start);
    });
    std::vector<std::string> window;
    for (std::size_t at = 0; at < std::min<std::size_t>(order.size(), 100); ++at)
        window.push_back(keys.keys[order[at]].id);
    const double windowRead = median(3, [&] {
        const auto start = Clock::now();
        (void)rz::readLedgerDocuments(*store, window);
        return millisecondsSince(start);
    });
    const double figuresRead = median(3, [&] {
        const auto start = Clock::now();
        (void)rz::readLedgerFigures(*store, busy);
        return millisecondsSince(start);
    });
    const double countsRead = median(3, [&] {
        const auto start = Clock::now();
        (void)rz::readEntryCounts(*store, "atelier");
        return millisecondsSince(start);
    });
    fmt::print("the reads alone (median of 3): first rows {:.1f} ms, the entries' counts {:.1f} "
               "ms, keys {:.1f} ms, ordering by date {:.1f} ms, a window of 100 documents {:.1f} "
               "ms, totals {:.1f} ms, the tree's counts {:.1f} ms\n",
               firstRead, entriesCounted, keysRead, sorting, windowRead, figuresRead, countsRead);

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
