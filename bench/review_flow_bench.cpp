// The review flow at its two moments that must feel instant, over the
// application model and an encrypted store on disk.
//
// 1. Bulk approval: 1,000 selected documents of the review queue, spread
//    over three months, approved together (each in its own write
//    transaction, then one summary line and one reload), then taken back by
//    one undo, then approved together again. Checks that every number is
//    given once, that each month's numbers run 1…n without a gap, that the
//    undo brings every document back with its number reserved and offers no
//    redo, and that approving again reuses exactly those numbers. Each step
//    is timed until its confirmation, with the main thread's longest stall
//    (support/StallMeter.h) and the peak resident memory.
// 2. Approve to next page: a queue of invoices with two-page PDF originals,
//    shown in the detail's own page preview (its QML view offscreen, drawn
//    by the same "original" image provider and page cache). The reviewer
//    looks at a document (the prefetch of the next ones runs meanwhile),
//    presses approve; timed from the approval until the next document's
//    first page is on screen. The same again with nothing prefetched, for
//    comparison.
//
// Usage: review_flow_bench [document count for the bulk approval, default
// 1000] [folder] [document count for the everyday steps, default 10000]. Run
// it pinned to quiet cores (taskset).

#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsTypes.h"
#include "Original/OriginalDocument.h"
#include "Original/OriginalPageCache.h"
#include "Review/ReviewFacet.h"
#include "Shell/ShellTypes.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/StallMeter.h"
#include "theme/IconImages.h"
#include "theme/QmlTypes.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace rz::bench_app;

// Turns the event loop until `done` holds or twenty seconds pass.
template <class Done>
bool waitFor(Done done) {
    const auto start = Clock::now();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (millisecondsSince(start) > 20'000) {
            return false;
        }
    }
    return true;
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* firstPageImage(QQuickItem* root) {
    return findItem(findItem(findItem(root, QStringLiteral("previewPages")), QStringLiteral("page0")),
                    QStringLiteral("pageImage"));
}

// The first page of the document `id` is on screen: its image is ready and
// shows that document.
bool firstPageDrawn(QQuickItem* root, const QString& id) {
    QQuickItem* image = firstPageImage(root);
    return image && image->property("status").toInt() == 1 &&
           image->property("source").toString().contains(id);
}

// An invoice of two pages of text, as a program prints it.
QByteArray invoicePdf(int number) {
    QByteArray made;
    QBuffer buffer(&made);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < 2; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        painter.drawText(50, 60, QStringLiteral("Invoice %1 — page %2 of 2").arg(number).arg(page + 1));
        for (int line = 0; line < 45; ++line) {
            painter.drawText(50, 100 + line * 15,
                             QStringLiteral("%1 × consulting, hour %2 at 95.00 = %3.00 EUR")
                                 .arg(line + 1)
                                 .arg(number)
                                 .arg((line + 1) * 95));
        }
        painter.fillRect(QRect(380, 40, 160, 40), QColor(40, 90, 160));
    }
    painter.end();
    return made;
}

// A receipt in review that the ledger can approve as it is, dated in
// December, November or October 2026; with a stored PDF when given one.
void addDocument(rz::Connection& c, rz::Store& store, const std::string& id, int index,
                 const QByteArray& pdf) {
    std::optional<std::string> path;
    if (!pdf.isEmpty()) {
        path = "originals/" + id + ".pdf";
        store.writeFile(std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                  static_cast<std::size_t>(pdf.size())),
                        *path);
    }
    const std::string day = fmt::format("2026-{}-{:02}", 10 + index % 3, index % 28 + 1);
    const std::int64_t net = 1000 + index * 7;
    c.execute("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
              "doc_date, currency, net_minor, vat_minor, total_minor, vat_treatment, "
              "counterparty_name, original_path, original_bytes, page_count, mime, "
              "review_reasons_json, created_at, updated_at) VALUES (?, 'atelier', 'receipt', "
              "'needs_review', 'attachment', ?, ?, 'EUR', ?, ?, ?, 'standard', ?, ?, ?, ?, ?, '[]', "
              "'2027-01-05T08:00:00Z', '2027-01-05T08:00:00Z')",
              {id, fmt::format("2027-01-05T07:{:02}:{:02}Z", index / 60 % 60, index % 60), day, net,
               net / 5, net + net / 5, "Vendor " + std::to_string(index % 40),
               path ? rz::DatabaseValue(*path) : rz::DatabaseValue(nullptr),
               pdf.isEmpty() ? rz::DatabaseValue(nullptr) : rz::DatabaseValue(std::int64_t(pdf.size())),
               pdf.isEmpty() ? rz::DatabaseValue(nullptr) : rz::DatabaseValue(std::int64_t(2)),
               pdf.isEmpty() ? rz::DatabaseValue(nullptr) : rz::DatabaseValue(std::string("application/pdf"))});
}

std::shared_ptr<rz::Store> businessStore(const Setting& setting, const fs::path& root, rz::Instant now) {
    auto store = openStore(setting, root, now);
    store->writer().write([](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
    });
    store->setActiveEntity("atelier");
    return store;
}

// Every document's ledger number and status.
std::map<std::string, std::pair<std::string, std::string>> numbers(rz::Store& store) {
    return store.writer().read([](rz::Connection& c) {
        std::map<std::string, std::pair<std::string, std::string>> found;
        c.forEachRow("SELECT id, COALESCE(ledger_no, ''), status FROM document", {},
                     [&](const rz::Row& row) {
                         found[row.get<std::string>(0)] = {row.get<std::string>(1),
                                                           row.get<std::string>(2)};
                     });
        return found;
    });
}

// Each number given once, and each month's numbers 1…n without a gap.
bool numberedWithoutGaps(const std::map<std::string, std::pair<std::string, std::string>>& given) {
    std::map<std::string, std::set<int>> months;
    std::set<std::string> seen;
    for (const auto& [id, entry] : given) {
        const std::string& number = entry.first;
        if (number.size() < 9 || !seen.insert(number).second) {
            std::fprintf(stderr, "%s: number \"%s\" missing or given twice\n", id.c_str(),
                         number.c_str());
            return false;
        }
        months[number.substr(0, 7)].insert(std::atoi(number.c_str() + 8));
    }
    for (const auto& [month, sequence] : months) {
        if (*sequence.begin() != 1 || *sequence.rbegin() != static_cast<int>(sequence.size())) {
            std::fprintf(stderr, "%s: numbers do not run 1…%zu\n", month.c_str(), sequence.size());
            return false;
        }
    }
    return true;
}

int bulkApproval(const Setting& setting, const fs::path& root, rz::Instant now, int count) {
    auto store = businessStore(setting, root / "bulk", now);
    store->writer().write([&](rz::Connection& c) {
        for (int i = 0; i < count; ++i) {
            addDocument(c, *store, fmt::format("bulk-{:05}", i), i, {});
        }
    });
    rz::AppModel model(services(setting, now));
    QUndoStack undo;
    model.undoManager = &undo;
    model.setStore(store);
    model.reload();

    rz::AppModel::IDSet all;
    for (const rz::ReviewItem& item : model.visibleReview()) {
        all.insert(QString::fromStdString(item.id()));
    }
    model.setMultiSelection(all);
    QStringList ids;
    for (const rz::ReviewItem& item : model.reviewing().bulkCandidates()) {
        ids << QString::fromStdString(item.id());
    }
    if (ids.size() != count) {
        std::fprintf(stderr, "%lld candidates for %d documents\n", static_cast<long long>(ids.size()),
                     count);
        return 1;
    }

    // Each step starts from the event loop and counts as done once its
    // confirmation is up and nothing is working any more.
    StallMeter meter;
    const auto settled = [&] { return model.busy().isEmpty(); };
    const double approving = meter.time([&] { model.reviewing().approveAll(ids); }, settled);
    const auto first = numbers(*store);
    const bool allApproved = std::all_of(first.begin(), first.end(),
                                         [](const auto& e) { return e.second.second == "approved"; });
    fmt::print("bulk approval of {} documents: {:.0f} ms ({:.2f} ms a document, one reload), "
               "longest main-thread stall {} ms ({} over {} ms); queue left {}; all approved {}; "
               "numbered once each without gaps {}; undo steps {} named \"{}\"\n",
               count, approving, approving / count, meter.longest(), meter.stalls(),
               StallMeter::stall, model.review().size(), allApproved, numberedWithoutGaps(first),
               undo.count(), qPrintable(undo.undoText()));

    const double undoing = meter.time([&] { undo.undo(); }, settled);
    const auto back = numbers(*store);
    const bool allBack = std::all_of(back.begin(), back.end(), [&](const auto& e) {
        return e.second.second == "needs_review" && e.second.first == first.at(e.first).first;
    });
    fmt::print("one undo: {:.0f} ms, longest main-thread stall {} ms ({} over {} ms); every "
               "document back in review with its number kept {}; queue {}; redo offered {}\n",
               undoing, meter.longest(), meter.stalls(), StallMeter::stall, allBack,
               model.review().size(), undo.canRedo());

    model.setMultiSelection(all);
    const double again = meter.time([&] { model.reviewing().approveAll(ids); }, settled);
    const auto second = numbers(*store);
    const bool sameNumbers = second == first;
    fmt::print("approved together again: {:.0f} ms, longest main-thread stall {} ms; the same "
               "numbers as before {}\n",
               again, meter.longest(), sameNumbers);
    fmt::print("peak resident memory with {} documents approved: {:.0f} MB\n", count,
               peakResidentMB());
    return allApproved && allBack && sameNumbers && !undo.canRedo() && numberedWithoutGaps(second)
               ? 0
               : 1;
}

int approveToNextPage(const Setting& setting, const fs::path& root, rz::Instant now) {
    constexpr int queued = 44;
    auto store = businessStore(setting, root / "review", now);
    store->writer().write([&](rz::Connection& c) {
        for (int i = 0; i < queued; ++i) {
            addDocument(c, *store, fmt::format("inv-{:03}", i), i, invoicePdf(i + 1));
        }
    });
    rz::AppModel model(services(setting, now));
    QUndoStack undo;
    model.undoManager = &undo;
    model.setStore(store);
    model.reload();
    model.setSelectedReviewID(QString::fromStdString(model.visibleReview().front().id()));

    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    view.engine()->addImageProvider(QStringLiteral("icons"),
                                    new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    view.engine()->addImageProvider(QStringLiteral("original"), new rz::OriginalPageImages(model));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(560, 800);
    view.setSource(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Detail/OriginalPreview.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.show();

    // The width the preview asks its pages at, as the detail hands it to
    // the prefetch.
    const auto show = [&](const QString& id) {
        view.rootObject()->setProperty("documentID", id);
        return waitFor([&] { return firstPageDrawn(view.rootObject(), id); });
    };
    if (!show(model.selectedReviewID())) {
        std::fprintf(stderr, "the first document's page was not drawn\n");
        return 1;
    }
    const int width =
        firstPageImage(view.rootObject())->property("sourceSize").toSize().width();

    std::size_t mostHeld = 0;
    std::vector<double> approvals;
    const auto round = [&](bool prefetching) {
        const QString shown = model.selectedReviewID();
        if (prefetching) {
            model.detail().prefetch(shown, width);
            // The reviewer reads the document meanwhile.
            waitFor([&] { return !model.detail().prefetchReading(); });
            mostHeld = std::max(mostHeld, model.detail().prefetched.size());
        } else {
            model.detail().prefetched.clear();
            model.originalCache.clear();
            rz::OriginalPageCache::shared().clear();
        }
        const auto start = Clock::now();
        model.reviewing().approve(shown);
        approvals.push_back(millisecondsSince(start));
        const QString next = model.selectedReviewID();
        if (next.isEmpty() || next == shown || !show(next)) {
            std::fprintf(stderr, "no next document drawn after %s\n", qPrintable(shown));
            return -1.0;
        }
        (void)view.grabWindow();
        return millisecondsSince(start);
    };
    const auto measure = [&](bool prefetching, int rounds) {
        std::vector<double> times;
        for (int n = 0; n < rounds; ++n) {
            times.push_back(round(prefetching));
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    const auto ahead = measure(true, 20);
    const auto cold = measure(false, 20);
    if (ahead.front() < 0 || cold.front() < 0) {
        return 1;
    }
    fmt::print("approve to the next document's first page on screen ({} px wide, two-page PDF "
               "invoices, queue of {}): prefetched median {:.1f} ms, 90th percentile {:.1f} ms; "
               "nothing prefetched median {:.1f} ms, 90th percentile {:.1f} ms; of which the "
               "approval and reload median {:.1f} ms; prepared pages held at most {} (the "
               "window allows the document shown and the three after it)\n",
               width, queued, ahead[ahead.size() / 2], ahead[ahead.size() * 9 / 10],
               cold[cold.size() / 2], cold[cold.size() * 9 / 10],
               (std::sort(approvals.begin(), approvals.end()), approvals[approvals.size() / 2]),
               mostHeld);
    view.close();
    return 0;
}

} // namespace

// 3. The everyday steps at the scale of a full library: over N documents
//    (default 10,000; one in 250 in review), a single approval, its undo, an
//    edit of a field and a reload, each started from the event loop and
//    timed until nothing is working any more, with the longest main-thread
//    stall of each; once with the library read in place, as tests read it,
//    and once in the background, as the program does.
int everydaySteps(const Setting& setting, const fs::path& root, rz::Instant now, int count,
                  bool libraryInBackground) {
    auto store = openStore(setting, root / (libraryInBackground ? "everyday" : "everyday-inplace"),
                           now);
    fillLibrary(*store, count);
    store->setActiveEntity("atelier");
    rz::AppServices withLibrary = services(setting, now);
    withLibrary.libraryInBackground = libraryInBackground;
    rz::AppModel model(withLibrary);
    QUndoStack undo;
    model.undoManager = &undo;
    model.setStore(store);
    model.reload();
    if (model.review().size() < 2) {
        std::fprintf(stderr, "the queue holds %zu documents\n", model.review().size());
        return 1;
    }
    const QString first = QString::fromStdString(model.review().front().id());
    const QString second = QString::fromStdString(model.review()[1].id());
    model.setSelectedReviewID(first);
    StallMeter meter;
    const auto settled = [&] {
        return model.busy().isEmpty() && !model.documents().libraryReading();
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"approve one document", [&] { model.reviewing().approve(first); }},
        {"undo the approval", [&] { undo.undo(); }},
        {"edit a field",
         [&] {
             model.detail().saveDrafts(second, {{"docNumber", "F-EDITED"}});
         }},
        {"reload", [&] { model.reload(); }},
    };
    qint64 longest = 0;
    for (const auto& [what, step] : steps) {
        const double elapsed = meter.time(step, settled);
        longest = std::max(longest, meter.longest());
        fmt::print("{} over {} documents: {:.1f} ms, longest main-thread stall {} ms\n", what,
                   count, elapsed, meter.longest());
    }
    fmt::print("longest main-thread stall of the everyday steps, the library read {}: {} ms\n",
               libraryInBackground ? "in the background (the program)" : "in place (tests)",
               longest);
    return 0;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const int everyday = argc > 3 ? std::atoi(argv[3]) : 10000;
    std::string pattern = (base / "rz-review-bench-XXXXXX").string();
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    int argcQt = 1;
    QGuiApplication app(argcQt, argv);
    const Setting setting;
    installInterface(setting);
    const auto now = *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z");

    int failed = bulkApproval(setting, root, now, count);
    failed |= approveToNextPage(setting, root, now);
    failed |= everydaySteps(setting, root, now, everyday, false);
    failed |= everydaySteps(setting, root, now, everyday, true);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return failed;
}
