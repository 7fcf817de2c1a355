/*
 * Builds the inputs of the PDF tools' tests and the store that holds them. The free functions
 * return whole files as bytes, which a test hands to ToolsStore::addDocument; the id it gets back
 * goes to the tool under test. What the tool did is then read from the same ToolsStore, through
 * its records, its events and the files in its folder. Times come from at(), so records do not
 * depend on the clock.
 */
#pragma once

#include "intake/PipelineFixture.h"
#include "pdftools/PDFTools.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sign/PdfFixture.h"
#include "sign/PictureSurface.h"
#include "sign/Signing.h"
#include "store/Business.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/CairoBytes.h"
#include "support/TemporaryFolder.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <vips/vips8>

// What the PDF tools' tests work on: a store on disk with one business and
// documents whose originals are small PDFs or pictures.
namespace rz::tools_fixture {

// 2025-03-01 09:30:00 UTC, plus `seconds`.
inline Instant at(std::int64_t seconds = 0) {
    return store_test::now() + std::chrono::seconds(seconds);
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Pages reading "Page N of the contract", 612 × 792 points.
inline std::vector<std::uint8_t> pagesPDF(int pages) {
    return bytesOf(pdf_fixture::write(pdf_fixture::pagesDocument(pages)));
}

// Pages each printed with a supplier's invoice numbered "F-<n>", from
// `first` on: documents the intake pipeline keeps.
inline std::vector<std::uint8_t> invoicesPDF(int pages, int first = 1) {
    PDFDocument joined = PDFDocument::empty();
    for (int page = 0; page < pages; ++page) {
        // Each invoice is printed as a PDF of its own and its page 0 is appended to the joined
        // one. Numbers run on from first: invoicesPDF(3, 3) holds F-3, F-4 and F-5.
        const std::optional<PDFDocument> printed =
            PDFDocument::open(bytesOf(pipeline_fixture::printedPdf(
                pipeline_fixture::invoiceLines("F-" + std::to_string(first + page)))));
        joined.appendPage(*printed, 0);
    }
    return joined.data();
}

// The first page of a PDF as a PNG picture at 144 dots per inch (kept
// without a resolution, so it reads as 300).
inline std::vector<std::uint8_t> pagePicture(const std::vector<std::uint8_t>& pdf) {
    const std::optional<std::vector<Signing::Page>> pages = Signing::pages(pdf);
    const Signing::Page& page = pages->front();
    // Two pixels per point: a page of 612 × 792 points becomes 1224 × 1584 pixels.
    const PictureSurface::Surface surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(page.width * 2), static_cast<int>(page.height * 2)));
    const PictureSurface::Context context(cairo_create(surface.get()));
    // A new ARGB32 surface is transparent, so the paper has to be painted white before the page is
    // drawn.
    cairo_set_source_rgb(context.get(), 1, 1, 1);
    cairo_paint(context.get());
    cairo_scale(context.get(), 2, 2);
    // Page coordinates run upwards and cairo's run downwards. The shift and the flip together send
    // y to height - y, and the scale set before them doubles the result: y = 650 on a 792-point
    // page lands on pixel row 284. Swapping the two calls would put the page outside the surface.
    cairo_translate(context.get(), 0, page.height);
    cairo_scale(context.get(), 1, -1);
    page.draw(context.get());
    cairo_surface_flush(surface.get());
    return *PictureSurface::pictureOf(surface.get()).png();
}

// A picture file of the given size: a smooth gradient with a dark square,
// so that photographs' recompression has something to keep.
inline std::vector<std::uint8_t> pictureFile(int width, int height, const char* suffix,
                                             std::optional<double> dotsPerInch = std::nullopt) {
    // xyz makes a picture whose band 0 holds each pixel's column and band 1 its row.
    vips::VImage x = vips::VImage::xyz(width, height)[0];
    vips::VImage y = vips::VImage::xyz(width, height)[1];
    // The factors keep every band within a byte: red and green stay below 255, blue runs from 64
    // to below 191.
    vips::VImage red = x * (255.0 / width);
    vips::VImage green = y * (255.0 / height);
    vips::VImage blue = (x + y) * (127.0 / (width + height)) + 64;
    vips::VImage image = red.bandjoin(green).bandjoin(blue).cast(VIPS_FORMAT_UCHAR);
    image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // libvips keeps resolution in pixels per millimetre, hence the division by 25.4: 300 dots per
    // inch are stored as about 11.8.
    if (dotsPerInch) {
        image = image.copy(vips::VImage::option()
                               ->set("xres", *dotsPerInch / 25.4)
                               ->set("yres", *dotsPerInch / 25.4));
    }
    void* buffer = nullptr;
    std::size_t length = 0;
    image.write_to_buffer(suffix, &buffer, &length);
    // The buffer comes from GLib's allocator and must go back through g_free. It is released after
    // the returned vector has copied the bytes.
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    return {first, first + length};
}

// A one-page A4 PDF holding a photograph-like picture kept losslessly, the
// way a scanner's PDF often does.
inline std::vector<std::uint8_t> photoPDF() {
    const int width = 1600;
    const int height = 1200;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    // A fixed seed gives the same picture on every run. The unsigned product wraps around by
    // definition, and the grain, 0 to 8, is taken from the upper bits because the low bits of such
    // a generator repeat quickly.
    std::uint32_t noise = 12345;
    for (int row = 0; row < height; ++row) {
        // The stride counts bytes, so the row is found on the byte pointer before the cast to
        // pixels.
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + row * stride);
        for (int column = 0; column < width; ++column) {
            noise = noise * 1103515245 + 12345;
            const std::uint32_t grain = (noise >> 16) % 9;
            // Integer division keeps each channel inside its byte, so none spills into its
            // neighbour: red peaks at 1599 * 240 / 1600 + 8 = 247, blue at 126 + 64 + 8 = 198.
            const std::uint32_t red = column * 240 / width + grain;
            const std::uint32_t green = row * 240 / height + grain;
            const std::uint32_t blue = (column + row) * 127 / (width + height) + 64 + grain;
            line[column] = (red << 16) | (green << 8) | blue;
        }
    }
    // Cairo has to be told that the pixels were written behind its back before it uses the surface
    // as a source.
    cairo_surface_mark_dirty(picture);
    std::string pdf;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(testing::appendCairoBytes, &pdf, 595, 842);
    cairo_t* context = cairo_create(surface);
    cairo_scale(context, 500.0 / width, 500.0 / width);
    // The offsets are in scaled units, where one picture pixel is 0.3125 points. 95 * 1600 / 500 =
    // 304 pixels puts the left edge at 95 points, and the picture covers 500 × 375 points.
    cairo_set_source_surface(context, picture, 95 * width / 500.0, 100 * width / 500.0);
    cairo_paint(context);
    cairo_destroy(context);
    // Finishing the surface sends the rest of the PDF to the string, so the string is complete
    // only from here on.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(picture);
    return bytesOf(pdf);
}

// A store folder with one business, and documents added to it.
class ToolsStore {
public:
    // Members are built in the order they are declared: the store needs the folder's path, and the
    // business needs the open store. They are destroyed in reverse, so this object lets go of the
    // store before the folder.
    ToolsStore()
        : store_(Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                             store_test::now())),
          business_(Business::add(*store_,
                                  {"Atelier Lune", std::nullopt, "FR", Currency::eur(), false,
                                   std::nullopt, 1, "fr"},
                                  store_test::now())
                        .id) {}

    Store& store() { return *store_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    const std::string& business() const { return business_; }

    // A document whose original holds `content`; none for a document
    // recorded by hand.
    std::string addDocument(const std::optional<std::vector<std::uint8_t>>& content,
                            std::string_view extension = "pdf",
                            std::optional<std::string> originPath = std::nullopt) {
        // Ids count up from doc-1 in each ToolsStore, so tests can add several documents without a
        // clash.
        const std::string id = "doc-" + std::to_string(++documents_);
        DocumentRecord document =
            DocumentRecord::create(id, business_, DocumentRecord::Kind::invoice,
                                   DocumentRecord::OriginKind::manual, at(), at());
        if (content) {
            // The file is saved first, because the record needs the path that saving returns.
            document.originalPath = store_->saveOriginal(*content, extension, 2025, id).path;
        }
        document.originPath = std::move(originPath);
        store_->writer().write(
            [&](Connection& connection) { Record::insert(connection, document); });
        return id;
    }

    DocumentRecord document(const std::string& id) {
        // The result is dereferenced unchecked: the id must be one that was recorded.
        return *store_->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
    }

    std::vector<EventRecord> events(const std::string& documentID) {
        // Only 'edited' events are returned, in the order they were inserted, so back() is the
        // latest one.
        return store_->writer().read([&](Connection& connection) {
            return Record::fetchAll<EventRecord>(connection,
                                                 {.where = "document_id = ? AND kind = 'edited'",
                                                  .arguments = {documentID},
                                                  .orderBy = "rowid"});
        });
    }

    std::vector<std::filesystem::path> filesUnder(const std::string& relative) {
        std::vector<std::filesystem::path> files;
        // directory_iterator throws on a folder that does not exist. A tool that refused its work
        // may never have made one, and that counts as no files.
        if (!std::filesystem::exists(folder_.path() / relative)) {
            return files;
        }
        // This looks one level deep, and the order of the entries is unspecified.
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / relative)) {
            files.push_back(entry.path());
        }
        return files;
    }

private:
    testing::TemporaryFolder folder_;
    std::shared_ptr<Store> store_;
    std::string business_;
    int documents_ = 0;
};

} // namespace rz::tools_fixture
