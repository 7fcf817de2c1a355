#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPdfDocument;
class QBuffer;

namespace rz {

// A received file's pages as pictures: every page of a PDF, or the one page
// of an image. A file that reads as neither has no pages.
class OriginalPages {
public:
    // `extension` in lower case without the dot ("pdf", "jpg").
    OriginalPages(const QString& extension, QByteArray data);
    ~OriginalPages();
    OriginalPages(const OriginalPages&) = delete;
    OriginalPages& operator=(const OriginalPages&) = delete;

    int count() const;
    // The page's size in points (an image's pixels count as points).
    QSizeF pointSize(int page) const;
    // The page drawn `width` pixels wide; a null image outside the pages.
    QImage render(int page, int width) const;

private:
    QByteArray data_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfDocument> pdf_;
    QImage image_;
};

} // namespace rz
