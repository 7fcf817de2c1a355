#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <filesystem>
#include <optional>

namespace rz {

// A received PDF's pages as Qt's PDF module draws them.
class OriginalPdf {
public:
    virtual ~OriginalPdf() = default;

    virtual int pageCount() const = 0;
    // The page's size in points.
    virtual QSizeF pagePointSize(int page) const = 0;
    // The page drawn at `size` pixels.
    virtual QImage render(int page, QSize size) = 0;
};

// The entry point of the Qt PDF module (rizozazez-qt-pdf.so), which holds
// every call of the program into Qt's PDF module, with the PDFium and image
// codecs it binds: the program loads it the first time it draws a PDF, so
// that it starts without binding them.
struct OriginalPdfModule {
    // The PDF in `data` opened (the document keeps its own reference to the
    // bytes), the caller's to delete; null when it does not open.
    OriginalPdf* (*open)(const QByteArray& data) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const OriginalPdfModule* get();
    // The module at `path`; nothing (and a line in the log) when it is
    // missing, is no library or lacks its entry point.
    static std::optional<OriginalPdfModule> load(const std::filesystem::path& path);
};

} // namespace rz

// The module's entry point, looked up by this name: OriginalPdfModule::open.
extern "C" {
rz::OriginalPdf* rz_qt_pdf_open(const QByteArray& data);
}
