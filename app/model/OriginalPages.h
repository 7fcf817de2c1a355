#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rz {

class OriginalPdf;
class Store;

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
    bool isPDF() const { return pdf_ != nullptr; }
    // The page's size in points (an image's pixels count as points).
    QSizeF pointSize(int page) const;
    // The page's size in the points its text was read in, which its field
    // boxes and find hits are measured in. A PDF page has points of its own.
    // A picture has none: it takes the size of the page it was read as
    // (`read`, by page, from readPageSizes: its pixels at the resolution the
    // reader took), when that page has the picture's proportions; otherwise
    // its pixels count as points.
    QSizeF shownSize(int page, const std::vector<QSizeF>& read) const;
    // The page drawn `width` pixels wide; a null image outside the pages.
    QImage render(int page, int width) const;

private:
    QByteArray data_;
    std::unique_ptr<OriginalPdf> pdf_;
    QImage image_;
};

// The sizes in points of a document's pages as its text was read, by page;
// empty when the store holds no readable text for it.
std::vector<QSizeF> readPageSizes(Store& store, const std::string& documentID);

} // namespace rz
