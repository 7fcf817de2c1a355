// The Qt PDF module: Qt's PDF module behind OriginalPdfModule's entry point.

#include "originalpdf/OriginalPdf.h"

#include <QBuffer>
#include <QPdfDocument>
#include <memory>

namespace {

class QtPdfOriginal final : public rz::OriginalPdf {
public:
    explicit QtPdfOriginal(const QByteArray& data) : data_(data), buffer_(&data_) {
        buffer_.open(QIODevice::ReadOnly);
        pdf_.load(&buffer_);
    }

    bool opened() const { return pdf_.status() == QPdfDocument::Status::Ready; }

    int pageCount() const override { return pdf_.pageCount(); }
    QSizeF pagePointSize(int page) const override { return pdf_.pagePointSize(page); }
    QImage render(int page, QSize size) override { return pdf_.render(page, size); }

private:
    // Declared in this order so that the document, which reads from the
    // buffer until it is gone, goes first.
    QByteArray data_;
    QBuffer buffer_;
    QPdfDocument pdf_;
};

} // namespace

rz::OriginalPdf* rz_qt_pdf_open(const QByteArray& data) {
    auto document = std::make_unique<QtPdfOriginal>(data);
    return document->opened() ? document.release() : nullptr;
}
