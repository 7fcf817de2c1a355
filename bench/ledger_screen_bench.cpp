// The ledger screen over a busy month: one open period of N approved entries
// (default 5,000; a few in euros with a rate, every tenth one income) in an
// encrypted store on disk, written directly in one transaction. The screen is
// the program's own QML in an offscreen window over the application model.
// Times:
//   - choosing the month in the tree until its first rows and totals are
//     drawn (entries, totals and the review count read, one frame);
//   - switching the order to "by date" until the re-sorted rows are drawn;
//   - scrolling to the last row;
// and the resident memory before and after the table holds the month.
//
// Usage: ledger_screen_bench [entry count, default 5000] [folder]

#include "core/LocalDate.h"
#include "core/Preferences.h"
#include "documents/DocumentsTypes.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "sections/SectionTypes.h"
#include "shell/ShellTypes.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include "support/BenchApp.h"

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
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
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
    view.engine()->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app/qml"));
    view.engine()->addImageProvider(
        QStringLiteral("icons"), new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1400, 900);
    view.setSource(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/qml/Ledger/LedgerScreen.qml")));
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

    const double before = residentMB();
    const auto choosing = Clock::now();
    model.setSelectedPeriodID(QStringLiteral("busy"));
    draw(view);
    const double firstPicture = millisecondsSince(choosing);
    const double after = residentMB();
    fmt::print("month shown: {} rows\n", rows->property("count").toInt());
    fmt::print("choosing the month until its first rows and totals are drawn: {:.1f} ms\n",
               firstPicture);

    const double again = median(5, [&] {
        model.setSelectedPeriodID(QStringLiteral("quiet"));
        draw(view);
        const auto start = Clock::now();
        model.setSelectedPeriodID(QStringLiteral("busy"));
        draw(view);
        return millisecondsSince(start);
    });
    fmt::print("the same, median of 5: {:.1f} ms\n", again);

    const double byDate = median(5, [&] {
        model.setLedgerSort(rz::LedgerSort::number);
        draw(view);
        const auto start = Clock::now();
        model.setLedgerSort(rz::LedgerSort::date);
        draw(view);
        return millisecondsSince(start);
    });
    fmt::print("switching the order to by date until drawn, median of 5: {:.1f} ms\n", byDate);

    // What one drawing reads from the store, piece by piece.
    const double entriesRead = median(5, [&] {
        const auto start = Clock::now();
        (void)model.entries(QStringLiteral("busy"));
        return millisecondsSince(start);
    });
    const double totalsRead = median(5, [&] {
        const auto start = Clock::now();
        (void)model.totals(QStringLiteral("busy"));
        return millisecondsSince(start);
    });
    fmt::print("of which reading the entries: {:.1f} ms, the totals: {:.1f} ms (median of 5)\n",
               entriesRead, totalsRead);

    const auto scrolling = Clock::now();
    QMetaObject::invokeMethod(rows, "positionViewAtEnd");
    draw(view);
    fmt::print("scrolling to the last row until drawn: {:.1f} ms\n",
               millisecondsSince(scrolling));
    fmt::print("resident memory: {:.1f} MB before the month, {:.1f} MB with it shown\n", before,
               after);

    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
