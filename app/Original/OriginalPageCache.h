#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace rz {

class OriginalPages;

// The files whose pages are being shown and the pages drawn from them, for
// every thread: files are handed in on the main thread (where the model reads
// them), pages are drawn on worker threads. A file is parsed once, on the
// first page drawn from it, and kept among the last `fileLimit` files; drawn
// pages are kept, newest first, until they take more than `byteLimit` bytes.
// Drawing never touches the model.
class OriginalPageCache {
public:
    static constexpr std::size_t defaultByteLimit = 48u * 1024u * 1024u;
    static constexpr std::size_t defaultFileLimit = 8;

    explicit OriginalPageCache(std::size_t byteLimit = defaultByteLimit,
                               std::size_t fileLimit = defaultFileLimit);
    ~OriginalPageCache();
    OriginalPageCache(const OriginalPageCache&) = delete;
    OriginalPageCache& operator=(const OriginalPageCache&) = delete;

    // The one cache of the process.
    static OriginalPageCache& shared();

    // Hands in a document's file (`extension` in lower case, without the
    // dot). The same bytes again change nothing; other bytes replace the
    // file and forget its drawn pages.
    void keep(const QString& documentID, const QString& extension, const QByteArray& data);
    // The same, for a file whose document was opened and whose first page
    // was drawn ahead of time: the held file draws from that document, and
    // the drawn page counts among the drawn pages.
    void keep(const QString& documentID, const QString& extension, const QByteArray& data,
              std::shared_ptr<OriginalPages> opened, const QImage& firstPage);
    // Whether a file of that document is held.
    bool holds(const QString& documentID) const;
    // The page drawn `width` pixels wide: from the drawn pages, else drawn
    // now (on the calling thread). A null image when the file is not held,
    // does not read, or has no such page.
    QImage page(const QString& documentID, int page, int width);

    // The bytes the drawn pages take now.
    std::size_t drawnBytes() const;
    // Lets every file and drawn page go.
    void clear();

private:
    struct File;
    struct Drawn {
        QString documentID;
        int page = 0;
        int width = 0;
        QImage image;
    };

    std::shared_ptr<File> file(const QString& documentID);
    // Takes the id by value: callers pass ids that live in the entries it drops.
    void forget(QString documentID);
    void trim();

    const std::size_t byteLimit_;
    const std::size_t fileLimit_;
    mutable std::mutex mutex_;
    // Newest first.
    std::list<std::pair<QString, std::shared_ptr<File>>> files_;
    std::list<Drawn> drawn_;
    std::size_t drawnBytes_ = 0;
};

} // namespace rz
