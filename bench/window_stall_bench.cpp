// The small stalls a reviewer feels: the program's main window (offscreen,
// software) over the sample business or over an encrypted store of many
// documents, and the everyday steps of review taken through the model as the
// window's controls take them: a reload, approving the selected document,
// undoing it, editing a field, switching to the library and back. Each step
// starts from the event loop, which keeps turning until nothing is working
// and a frame is drawn; the stall meter (support/StallMeter.h) gives the
// longest stretch the main thread went without a turn. The steps run in turn
// five times; the longest stall of each and of all are printed, with the
// peak resident memory.
//
// Usage: window_stall_bench sample
//        window_stall_bench library [document count, default 10000] [folder]

#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Review/ReviewFacet.h"
#include "model/AppModel.h"
#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/MainWindow.h"
#include "support/StallMeter.h"

#include <QApplication>
#include <QQuickWindow>
#include <QThreadPool>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace rz::bench_app;

// Books every filed document of the large library in its month, numbered in
// the order of their ids, as years of approvals leave them; every month is
// closed but the one of the run's day, where the queue is dated.
void bookLibrary(rz::Store& store) {
    store.writer().write([](rz::Connection& c) {
        c.execute("INSERT INTO period (id, entity_id, kind, start_date, end_date, status) "
                  "SELECT DISTINCT 'p-' || substr(doc_date, 1, 7), 'atelier', 'month', "
                  "substr(doc_date, 1, 7) || '-01', "
                  "date(substr(doc_date, 1, 7) || '-01', '+1 month', '-1 day'), "
                  "'open' FROM document");
        c.execute("UPDATE document SET status = 'approved', approved_by = 'user', "
                  "approved_at = '2027-01-05T08:00:00Z', period_id = 'p-' || "
                  "substr(doc_date, 1, 7), ledger_no = numbered.number FROM (SELECT id, "
                  "substr(doc_date, 1, 7) || '-' || printf('%03d', row_number() OVER "
                  "(PARTITION BY substr(doc_date, 1, 7) ORDER BY id)) AS number FROM document "
                  "WHERE status = 'archived') AS numbered WHERE document.id = numbered.id");
        c.execute("UPDATE period SET last_seq = (SELECT count(*) FROM document "
                  "WHERE document.period_id = period.id)");
        c.execute("UPDATE document SET doc_date = '2026-10-15' WHERE status = 'needs_review'");
        c.execute("UPDATE period SET status = 'closed', closed_at = '2027-01-05T08:00:00Z', "
                  "closed_doc_count = last_seq WHERE start_date != '2026-10-01'");
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const auto run = windowRun(argc, argv, 10000, "rz-window-stall-bench");
    if (!run) {
        return 2;
    }
    const bool library = run->library;
    const int count = run->count;
    const fs::path root = run->root;
    int argcQt = 1;
    QApplication app(argcQt, argv);

    const Setting setting;
    installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2026-10-31T18:00:00Z");
    rz::AppServices services = rz::bench_app::services(setting, now);
    services.folders = {root / "Sample store", root / "Bundles"};
    services.libraryInBackground = true;
    rz::AppModel model(services);
    if (library) {
        auto store = openStore(setting, root, now);
        fillLibrary(*store, count);
        bookLibrary(*store);
        store->setActiveEntity("atelier");
        model.setStore(store);
        model.reload();
    } else {
        model.openSample(false);
    }
    MainWindow shown;
    QQuickWindow* window = showMainWindow(model, shown);
    // The window's own undo stack, as the program's menus use it.
    QUndoStack undo;
    model.undoManager = &undo;
    if (!window || !model.store() || model.review().size() < 2) {
        std::fprintf(stderr, "the main window, the store or its queue is missing\n");
        return 1;
    }
    QThreadPool::globalInstance()->waitForDone();
    (void)window->grabWindow();

    StallMeter meter;
    // Done once nothing works in the background and no pane is still being
    // made over several frames.
    const auto loading = [&] {
        for (QObject* loader : window->findChildren<QObject*>(QStringLiteral("documentDetail"))) {
            if (loader->property("status").toInt() == 2) { // Loader.Loading
                return true;
            }
        }
        return false;
    };
    const auto settled = [&] {
        if (!model.busy().isEmpty() || model.documents().libraryReading() || loading()) {
            return false;
        }
        (void)window->grabWindow();
        return true;
    };
    const auto selected = [&] {
        const auto queue = model.visibleReview();
        if (!model.selectedReviewID().isEmpty() || queue.empty()) {
            return model.selectedReviewID();
        }
        return QString::fromStdString(queue.front().id());
    };
    model.setSelectedReviewID(selected());
    // What the selection starts (its page, the next pages prepared ahead)
    // is done before the first step, so the first does not carry it.
    (void)meter.time([] {}, settled);
    int edit = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"reload", [&] { model.reload(); }},
        {"approve the selected document", [&] { model.reviewing().approve(selected()); }},
        {"undo the approval", [&] { undo.undo(); }},
        {"edit a field",
         [&] {
             model.detail().saveDrafts(selected(), {{"docNumber", fmt::format("F-{:06}", ++edit)}});
         }},
        {"switch to the library", [&] { model.go(rz::Section::library); }},
        {"switch back to review", [&] { model.go(rz::Section::review); }},
    };
    // The steps in turn, five rounds: each approval is undone before the
    // next, so the queue never runs out.
    struct Figures {
        std::vector<double> times;
        qint64 longest = 0;
        int stalls = 0;
    };
    std::vector<Figures> figures(steps.size());
    for (int round = 0; round < 5; ++round) {
        for (std::size_t at = 0; at < steps.size(); ++at) {
            figures[at].times.push_back(meter.time(steps[at].second, settled));
            figures[at].longest = std::max(figures[at].longest, meter.longest());
            figures[at].stalls += meter.stalls();
        }
    }
    qint64 longest = 0;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        Figures& step = figures[at];
        std::sort(step.times.begin(), step.times.end());
        longest = std::max(longest, step.longest);
        fmt::print("{}: median {:.1f} ms until drawn, longest main-thread stall {} ms, {} stalls "
                   "over {} ms in 5 rounds\n",
                   steps[at].first, step.times[2], step.longest, step.stalls, StallMeter::stall);
    }
    fmt::print("{} ({} documents): longest main-thread stall of all steps {} ms; peak resident "
               "memory {:.0f} MB\n",
               library ? "large library" : "sample business",
               library ? count : static_cast<int>(model.documentCount()), longest,
               peakResidentMB());

    window->close();
    shown.engine.reset();
    model.forgetStore();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
