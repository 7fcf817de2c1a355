/*
 * Keeps recently used original files and the pages drawn from them, both in lists with the newest
 * at the front. A page request looks for a finished image, else draws from the held file and
 * stores the result. The lists and the byte count are guarded by mutex_, while each file's own
 * lock covers its parsing and drawing, so slow drawing does not block the lookups. No code here
 * waits for mutex_ while holding a file's lock.
 */
#include "Original/OriginalPageCache.h"

#include "model/OriginalPages.h"

#include <QCoreApplication>
#include <algorithm>

namespace rz {

// Held by shared pointer, so a drawing under way can finish with its file after the cache has
// dropped it.
struct OriginalPageCache::File {
    QString extension;
    QByteArray data;
    // Drawing from one parsed file goes one page at a time.
    std::mutex drawing;
    // Null until the first drawing or until a ready document is handed over; read and set only
    // under the drawing lock.
    std::shared_ptr<OriginalPages> parsed;
};

// A file limit of 0 becomes 1, since otherwise keep() would drop the file it had just added.
OriginalPageCache::OriginalPageCache(std::size_t byteLimit, std::size_t fileLimit)
    : byteLimit_(byteLimit), fileLimit_(std::max<std::size_t>(1, fileLimit)) {}

OriginalPageCache::~OriginalPageCache() = default;

OriginalPageCache& OriginalPageCache::shared() {
    static OriginalPageCache cache;
    // Parsed PDFs must go while the PDF library still stands: when the
    // application ends, not when the program's statics do.
    static const bool clearedAtTheEnd = [] {
        qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    (void)clearedAtTheEnd;
    return cache;
}

void OriginalPageCache::keep(const QString& documentID, const QString& extension,
                             const QByteArray& data) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const auto& entry) { return entry.first == documentID; });
    if (found != files_.end()) {
        if (found->second->extension == extension && found->second->data == data) {
            // The same bytes again only count as a use: the parsed document and the drawn pages
            // stay valid.
            files_.splice(files_.begin(), files_, found);
            return;
        }
        // Different content under the same id makes the old pages wrong, so they go along with the
        // file.
        forget(documentID);
    }
    auto file = std::make_shared<File>();
    file->extension = extension;
    file->data = data;
    files_.emplace_front(documentID, std::move(file));
    // The back holds the file kept longest ago: with a limit of 2, adding C to B, A leaves C, B.
    while (files_.size() > fileLimit_) {
        forget(files_.back().first);
    }
}

void OriginalPageCache::keep(const QString& documentID, const QString& extension,
                             const QByteArray& data, std::shared_ptr<OriginalPages> opened,
                             const QImage& firstPage) {
    // This overload takes mutex_ itself, so it must run before the lock below. The file is looked
    // up again afterwards because another thread may have removed it in between.
    keep(documentID, extension, data);
    std::lock_guard lock(mutex_);
    const std::shared_ptr<File> held = file(documentID);
    if (!held || !opened) {
        return;
    }
    // A file being drawn from right now has its own document already (or
    // is opening one): the main thread never waits for a drawing.
    if (std::unique_lock drawing(held->drawing, std::try_to_lock); drawing && !held->parsed) {
        held->parsed = std::move(opened);
    }
    if (firstPage.isNull()) {
        return;
    }
    // The same page may have been drawn at this width already; a second entry would count its
    // bytes twice.
    const bool drawn = std::any_of(drawn_.begin(), drawn_.end(), [&](const Drawn& page) {
        return page.documentID == documentID && page.page == 0 &&
               page.width == firstPage.width();
    });
    if (!drawn) {
        drawn_.push_front({documentID, 0, firstPage.width(), firstPage});
        drawnBytes_ += static_cast<std::size_t>(firstPage.sizeInBytes());
        trim();
    }
}

bool OriginalPageCache::holds(const QString& documentID) const {
    std::lock_guard lock(mutex_);
    return std::any_of(files_.begin(), files_.end(),
                       [&](const auto& entry) { return entry.first == documentID; });
}

// The caller must hold mutex_. Looking a file up does not move it forward in the list.
std::shared_ptr<OriginalPageCache::File> OriginalPageCache::file(const QString& documentID) {
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const auto& entry) { return entry.first == documentID; });
    return found == files_.end() ? nullptr : found->second;
}

QImage OriginalPageCache::page(const QString& documentID, int page, int width) {
    std::shared_ptr<File> source;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(drawn_.begin(), drawn_.end(), [&](const Drawn& drawn) {
            return drawn.documentID == documentID && drawn.page == page && drawn.width == width;
        });
        if (found != drawn_.end()) {
            // Splicing moves the list node without copying it, so found still points at the image
            // returned next.
            drawn_.splice(drawn_.begin(), drawn_, found);
            return found->image;
        }
        source = file(documentID);
    }
    if (!source || width <= 0) {
        return {};
    }
    QImage image;
    {
        // Requests for the same file queue here, while other files can be drawn at the same time.
        std::lock_guard drawing(source->drawing);
        if (!source->parsed) {
            source->parsed = std::make_shared<OriginalPages>(source->extension, source->data);
        }
        image = source->parsed->render(page, width);
    }
    // A failed drawing is not stored, so the next request tries again.
    if (image.isNull()) {
        return image;
    }
    std::lock_guard lock(mutex_);
    // Only pages of the file still held are kept: one replaced meanwhile
    // must not come back under the new bytes.
    if (file(documentID) == source) {
        drawn_.push_front({documentID, page, width, image});
        drawnBytes_ += static_cast<std::size_t>(image.sizeInBytes());
        trim();
    }
    return image;
}

std::size_t OriginalPageCache::drawnBytes() const {
    std::lock_guard lock(mutex_);
    return drawnBytes_;
}

// A drawing still running keeps its own file, but finds it no longer held and stores nothing.
void OriginalPageCache::clear() {
    std::lock_guard lock(mutex_);
    files_.clear();
    drawn_.clear();
    drawnBytes_ = 0;
}

// Takes the id by value because keep() passes the one inside the entry removed here; a reference
// would dangle in the loop below. The caller holds mutex_.
void OriginalPageCache::forget(QString documentID) {
    files_.remove_if([&](const auto& entry) { return entry.first == documentID; });
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        if (it->documentID == documentID) {
            drawnBytes_ -= static_cast<std::size_t>(it->image.sizeInBytes());
            it = drawn_.erase(it);
        } else {
            ++it;
        }
    }
}

void OriginalPageCache::trim() {
    // The newest page stays even when it alone is over the limit.
    while (drawnBytes_ > byteLimit_ && drawn_.size() > 1) {
        drawnBytes_ -= static_cast<std::size_t>(drawn_.back().image.sizeInBytes());
        drawn_.pop_back();
    }
}

} // namespace rz
