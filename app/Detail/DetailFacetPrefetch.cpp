#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"
#include "model/OriginalPages.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <filesystem>

namespace rz {

namespace {

// The documents kept prepared: the one shown and the three after it.
constexpr std::size_t prefetchKeepCount = 4;
// The documents read ahead: the two after the one shown.
constexpr std::size_t prefetchLoadCount = 2;
// Decrypted files held in memory at most.
constexpr std::size_t prefetchCachedFiles = 4;

// Reading ahead must never slow down what the reviewer is doing: a small
// pool of low-priority threads, owned by the application so that it waits
// for a read still running before the program's objects go. Only reached on
// the main thread.
QThreadPool& prefetchPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
        pool->setThreadPriority(QThread::LowPriority);
    }
    return *pool;
}

// Prepared pages hold opened PDFs, let go of when the application ends: the
// PDF library does not outlive it, and a model may.
void releasePrefetchedAtTheEnd(DetailFacet* detail) {
    static std::vector<QPointer<DetailFacet>> holders;
    static const bool routine = [] {
        qAddPostRoutine([] {
            for (const QPointer<DetailFacet>& holder : holders) {
                if (holder) {
                    holder->prefetched.clear();
                }
            }
        });
        return true;
    }();
    (void)routine;
    holders.emplace_back(detail);
}

QString prefetchExtension(const std::string& path) {
    QString extension =
        QString::fromStdString(std::filesystem::path(path).extension().string()).toLower();
    if (extension.startsWith(QLatin1Char('.'))) {
        extension.remove(0, 1);
    }
    return extension;
}

} // namespace

void DetailFacet::prefetch(const QString& documentID, int pageWidth) {
    if (!model().store()) {
        return;
    }
    // The library is read in place: it may hold many rows.
    AppModel::ReviewItems visible;
    if (model().section() != Section::library) {
        visible = model().visibleReview();
    }
    const AppModel::ReviewItems& list =
        model().section() == Section::library ? model().documents().library() : visible;
    const std::string shownID = documentID.toStdString();
    const auto shown = std::find_if(list.begin(), list.end(),
                                    [&](const ReviewItem& item) { return item.id() == shownID; });
    if (shown == list.end()) {
        return;
    }
    const auto at = static_cast<std::size_t>(shown - list.begin());

    QSet<QString> keep;
    for (std::size_t n = at; n < list.size() && n < at + prefetchKeepCount; ++n) {
        keep.insert(QString::fromStdString(list[n].id()));
    }
    std::erase_if(prefetched, [&](const auto& entry) { return !keep.contains(entry.first); });
    prefetchKeep_ = keep;

    for (std::size_t n = at + 1; n < list.size() && n <= at + prefetchLoadCount; ++n) {
        const DocumentRecord& record = list[n].document;
        const QString id = QString::fromStdString(record.id);
        if (prefetched.contains(id) || prefetchReading_.contains(id)) {
            continue;
        }
        const auto path = record.viewPath();
        if (!path) {
            continue;
        }
        std::optional<QByteArray> cached;
        const auto& originals = model().originalCache;
        const auto held = std::find_if(originals.begin(), originals.end(),
                                       [&](const OriginalFile& file) { return file.id == id; });
        if (held != originals.end()) {
            cached = held->data;
        }
        prefetchReading_.insert(id);
        // Reading, decrypting, opening and drawing all happen off the main
        // thread; the model is touched again only on the main thread, and
        // only while it still exists.
        prefetchPool().start([detail = QPointer<DetailFacet>(this), books = model().store(), id,
                              path = *path, extension = prefetchExtension(*path), cached,
                              pageWidth] {
            QByteArray data;
            if (cached) {
                data = *cached;
            } else {
                try {
                    const auto bytes = books->readFile(path);
                    data = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<qsizetype>(bytes.size()));
                } catch (const std::exception&) {
                    data.clear();
                }
            }
            std::shared_ptr<OriginalPages> opened;
            QImage firstPage;
            if (!data.isEmpty() && extension == QStringLiteral("pdf")) {
                opened = std::make_shared<OriginalPages>(extension, data);
                if (opened->count() > 0) {
                    firstPage = opened->render(0, pageWidth);
                } else {
                    // Not a PDF that opens: nothing is kept, a later step tries again.
                    opened.reset();
                }
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [detail, books, file = OriginalFile{id, extension, data}, opened, firstPage] {
                    if (detail) {
                        detail->prefetchArrived(books, file, opened, firstPage);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

void DetailFacet::prefetchArrived(const std::shared_ptr<Store>& books, const OriginalFile& file,
                                  const std::shared_ptr<OriginalPages>& opened,
                                  const QImage& firstPage) {
    prefetchReading_.remove(file.id);
    // A read that finishes after another store was attached belongs to
    // none of the documents shown now.
    if (books != model().store() || file.data.isEmpty()) {
        return;
    }
    std::vector<OriginalFile>& originals = model().originalCache;
    const bool cached = std::any_of(originals.begin(), originals.end(),
                                    [&](const OriginalFile& held) { return held.id == file.id; });
    if (!cached) {
        originals.push_back(file);
        if (originals.size() > prefetchCachedFiles) {
            originals.erase(originals.begin(),
                            originals.end() - static_cast<std::ptrdiff_t>(prefetchCachedFiles));
        }
    }
    // The reviewer may have moved on while it was read: a document outside
    // the pages kept now is not held, so the prepared pages never outgrow
    // the window.
    if (!opened || !prefetchKeep_.contains(file.id) || prefetched.contains(file.id)) {
        return;
    }
    if (!prefetchReleasedAtTheEnd_) {
        prefetchReleasedAtTheEnd_ = true;
        releasePrefetchedAtTheEnd(this);
    }
    prefetched.emplace(file.id, PrefetchedPage{file.id, opened, firstPage});
}

} // namespace rz
