#include "core/Pictures.h"
#include "core/UUIDv7.h"
#include "intake/Pipeline.h"
#include "ocr/SearchablePDF.h"
#include "pdftools/PDFTools.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sign/PictureSurface.h"
#include "store/Store.h"

#include <algorithm>
#include <array>
#include <cairo-pdf.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

constexpr const char* newDocumentCreator = "Rizozazez Zudur";
constexpr double paperMargin = 36;
constexpr double defaultPictureDPI = 300;
constexpr double lowestPictureDPI = 72;

cairo_status_t appendNewDocumentBytes(void* closure, const unsigned char* data,
                                      unsigned int length) {
    auto* bytes = static_cast<PDFTools::Bytes*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// One image of a picture file with its horizontal resolution in dots per
// inch. A JPEG a PDF reader shows as it is goes into the PDF as it came: its
// pixels are then kept as stored, with the EXIF orientation that stands them
// upright; any other picture is decoded upright.
struct PageImage {
    Picture picture;
    double dpi = defaultPictureDPI;
    std::optional<PDFTools::Bytes> jpeg;
    int orientation = 1;

    // The picture's size once upright, in pixels.
    double uprightWidth() const {
        return static_cast<double>(orientation >= 5 ? picture.height : picture.width);
    }
    double uprightHeight() const {
        return static_cast<double>(orientation >= 5 ? picture.width : picture.height);
    }
};

// Every image of a picture file, in order (a multi-page TIFF holds several).
// Throws Failure::unreadable, or Failure::picturesUnavailable when pictures
// cannot be read at all.
std::vector<PageImage> pageImages(const PDFTools::Bytes& bytes) {
    if (bytes.empty()) {
        throw PDFTools::Failure::unreadable();
    }
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto failed = [](PictureOutcome outcome) {
        return outcome == PictureOutcome::unavailable ? PDFTools::Failure::picturesUnavailable()
                                                      : PDFTools::Failure::unreadable();
    };
    PictureRequest request;
    request.pixelBudget = Picture::pixelBudget;
    PictureFacts first;
    if (const PictureOutcome outcome = Pictures::read(file, request, first);
        outcome != PictureOutcome::read) {
        throw failed(outcome);
    }
    std::vector<PageImage> images;
    for (int page = 0; page < first.pages; ++page) {
        PageImage decoded;
        // A single JPEG whose stored pixels a PDF shows as they are goes in
        // as it came, with the orientation that stands it upright.
        if (first.pages == 1 && first.format == PictureFormat::jpeg) {
            if (const auto kept = SearchablePDF::jpegImage(file, first.orientation);
                kept && kept->width == first.width && kept->height == first.height) {
                decoded.jpeg = bytes;
                decoded.orientation = kept->orientation;
            }
        }
        request.layout = PictureLayout::rgba;
        request.upright = !decoded.jpeg;
        request.page = page;
        PictureFacts facts;
        PicturePixels pixels;
        if (const PictureOutcome outcome = Pictures::read(file, request, facts, &pixels);
            outcome != PictureOutcome::read) {
            throw failed(outcome);
        }
        decoded.picture.width = pixels.width;
        decoded.picture.height = pixels.height;
        decoded.picture.rgba = std::move(pixels.bytes);
        // Resolution is kept in pixels per millimetre; a file without one
        // reads as 1 (25.4 dots per inch).
        const double dpi = facts.pixelsPerMillimetre * 25.4;
        decoded.dpi = dpi >= lowestPictureDPI ? dpi : defaultPictureDPI;
        images.push_back(std::move(decoded));
    }
    return images;
}

// The JPEG file goes into the PDF in place of the surface's pixels, which
// cairo writes only when it cannot use the file.
bool keepsJPEG(cairo_surface_t* surface, const PDFTools::Bytes& jpeg) {
    auto* kept = new PDFTools::Bytes(jpeg);
    const cairo_status_t status = cairo_surface_set_mime_data(
        surface, CAIRO_MIME_TYPE_JPEG, kept->data(), kept->size(),
        [](void* owned) { delete static_cast<PDFTools::Bytes*>(owned); }, kept);
    if (status != CAIRO_STATUS_SUCCESS) {
        delete kept;
        return false;
    }
    return true;
}

// Draws a picture kept as stored upright over the rectangle (x, y, width,
// height) of a context whose y axis grows upwards, turned and mirrored as
// its EXIF orientation says.
void drawUpright(cairo_t* context, cairo_surface_t* stored, const PageImage& image, double x,
                 double y, double width, double height) {
    const double w = static_cast<double>(image.picture.width);
    const double h = static_cast<double>(image.picture.height);
    // Where a stored pixel (across, down) stands in the upright picture:
    // across' = xx across + xy down + x0, down' = yx across + yy down + y0.
    struct Turn {
        double xx, yx, xy, yy, x0, y0;
    };
    const std::array<Turn, 8> turns{{
        {1, 0, 0, 1, 0, 0},   // as stored
        {-1, 0, 0, 1, w, 0},  // mirrored left to right
        {-1, 0, 0, -1, w, h}, // half a turn
        {1, 0, 0, -1, 0, h},  // mirrored top to bottom
        {0, 1, 1, 0, 0, 0},   // mirrored along the diagonal
        {0, 1, -1, 0, h, 0},  // a quarter turn clockwise
        {0, -1, -1, 0, h, w}, // mirrored along the other diagonal
        {0, -1, 1, 0, 0, w},  // a quarter turn counter-clockwise
    }};
    const Turn& turn = turns[static_cast<std::size_t>(std::clamp(image.orientation, 1, 8) - 1)];
    cairo_save(context);
    // The upright picture's top row goes to the top of the rectangle.
    cairo_translate(context, x, y + height);
    cairo_scale(context, width / image.uprightWidth(), -height / image.uprightHeight());
    cairo_matrix_t upright;
    cairo_matrix_init(&upright, turn.xx, turn.yx, turn.xy, turn.yy, turn.x0, turn.y0);
    cairo_transform(context, &upright);
    cairo_set_source_surface(context, stored, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
    cairo_rectangle(context, 0, 0, w, h);
    cairo_fill(context);
    cairo_restore(context);
}

// The last component of a store or origin path.
std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string recordedID(const IngestOutcome& outcome) {
    if (const auto* created = outcome.asCreated()) {
        return created->documentID;
    }
    if (const auto* duplicate = outcome.asDuplicate()) {
        return duplicate->documentID;
    }
    throw PDFTools::Failure::unreadable();
}

// The new document's note of where it came from; nothing when the pipeline's
// document is gone.
void recordOrigin(Store& store, const std::string& documentID, const std::string& summary,
                  const std::optional<std::string>& details, Instant now) {
    store.writer().write([&](Connection& connection) {
        const std::optional<DocumentRecord> document =
            Record::fetchOne<DocumentRecord>(connection, {documentID});
        if (!document) {
            return;
        }
        Record::insert(connection, EventRecord{.id = UUIDv7::make(now),
                                               .entityId = document->entityId,
                                               .documentId = documentID,
                                               .at = now,
                                               .kind = EventRecord::Kind::edited,
                                               .summary = summary,
                                               .detailsJson = details});
    });
}

std::string compactDetails(const nlohmann::ordered_json& details) {
    return details.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

std::string PDFTools::merge(const std::vector<std::string>& documentIDs, const Pipeline& pipeline,
                            Instant now) {
    PDFDocument merged = PDFDocument::empty();
    std::optional<std::string> business;
    std::vector<std::string> names;
    for (const std::string& id : documentIDs) {
        const Source source = sourcePDF(id);
        if (!business) {
            business = source.document.entityId;
        }
        names.push_back(lastComponent(source.document.originPath
                                          ? *source.document.originPath
                                          : source.document.docNumber.value_or(id)));
        for (std::int64_t page = 0; page < source.pdf.pageCount(); ++page) {
            merged.appendPage(source.pdf, page);
        }
    }
    Bytes data = merged.data();
    if (data.empty() || merged.pageCount() == 0) {
        throw Failure::unreadable();
    }
    IngestItem item(std::move(data), "Merged " + fileStamp(now) + ".pdf",
                    DocumentRecord::OriginKind::manual);
    item.entityID = business;
    // The person asked for this document: triage never turns it away.
    item.pickAllPDFs = true;
    item.madeFrom = documentIDs;
    const std::string id = recordedID(pipeline.ingest(item, now));
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    nlohmann::ordered_json details;
    details["sources"] = documentIDs;
    recordOrigin(store_, id,
                 "Merged " + std::to_string(documentIDs.size()) + " documents: " + joined,
                 compactDetails(details), now);
    return id;
}

std::vector<std::string> PDFTools::splitIntoDocuments(std::string_view documentID,
                                                      std::string_view rangesText,
                                                      const Pipeline& pipeline, Instant now) {
    const Source source = sourcePDF(documentID);
    const std::vector<std::vector<std::int64_t>> parts = ranges(rangesText, source.pdf.pageCount());
    const std::optional<std::string>& named =
        source.document.originPath ? source.document.originPath : source.document.docNumber;
    const std::string base = named ? withoutExtension(lastComponent(*named)) : "Document";
    std::vector<std::string> ids;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const std::string number = std::to_string(index + 1);
        PDFDocument part = PDFDocument::empty();
        std::string pages;
        for (const std::int64_t page : parts[index]) {
            part.appendPage(source.pdf, page);
            pages += (pages.empty() ? "" : ",") + std::to_string(page + 1);
        }
        Bytes data = part.data();
        if (data.empty()) {
            throw Failure::unreadable();
        }
        IngestItem item(std::move(data), base + " part " + number + ".pdf",
                        DocumentRecord::OriginKind::manual);
        item.entityID = source.document.entityId;
        item.pickAllPDFs = true;
        item.madeFrom = {std::string(documentID)};
        const std::string id = recordedID(pipeline.ingest(item, now));
        nlohmann::ordered_json details;
        details["sources"] = std::vector<std::string>{std::string(documentID)};
        details["pages"] = pages;
        recordOrigin(store_, id,
                     "Split from " + base + ": part " + number + " of " +
                         std::to_string(parts.size()) + ", pages " + pages,
                     compactDetails(details), now);
        ids.push_back(id);
    }
    return ids;
}

std::string PDFTools::newDocument(const std::vector<Bytes>& images, PageFit fit,
                                  const Pipeline& pipeline, Instant now,
                                  std::optional<std::string> business) {
    Bytes data = pdf(images, fit);
    IngestItem item(std::move(data), "Images " + fileStamp(now) + ".pdf",
                    DocumentRecord::OriginKind::manual);
    item.entityID = std::move(business);
    // Pictures without words would read as no document at all; the person
    // asked for this one.
    item.pickAllPDFs = true;
    const std::string id = recordedID(pipeline.ingest(item, now));
    recordOrigin(store_, id,
                 images.size() == 1 ? std::string("Made from a picture")
                                    : "Made from " + std::to_string(images.size()) + " pictures",
                 std::nullopt, now);
    return id;
}

PDFTools::Bytes PDFTools::pdf(const std::vector<Bytes>& images, PageFit fit) {
    if (images.empty()) {
        throw Failure::unreadable();
    }
    Bytes made;
    const PictureSurface::Surface document(
        cairo_pdf_surface_create_for_stream(appendNewDocumentBytes, &made, 595.28, 841.89));
    if (cairo_surface_status(document.get()) != CAIRO_STATUS_SUCCESS) {
        throw Failure::unreadable();
    }
    cairo_pdf_surface_set_metadata(document.get(), CAIRO_PDF_METADATA_CREATOR, newDocumentCreator);
    // One file's pictures at a time are held decoded; a file that cannot be
    // read ends the run and no document is made.
    for (const Bytes& bytes : images) {
        for (const PageImage& image : pageImages(bytes)) {
            const double width = image.uprightWidth() * 72 / image.dpi;
            const double height = image.uprightHeight() * 72 / image.dpi;
            double pageWidth = width;
            double pageHeight = height;
            double scale = 1;
            if (fit != PageFit::image) {
                pageWidth = fit == PageFit::a4 ? 595.28 : 612;
                pageHeight = fit == PageFit::a4 ? 841.89 : 792;
                if (width > height) {
                    std::swap(pageWidth, pageHeight);
                }
                scale = std::min({1.0, (pageWidth - 2 * paperMargin) / width,
                                  (pageHeight - 2 * paperMargin) / height});
            }
            const double drawnWidth = width * scale;
            const double drawnHeight = height * scale;
            const PictureSurface::Surface surface = PictureSurface::of(image.picture);
            if (!surface || (image.jpeg && !keepsJPEG(surface.get(), *image.jpeg))) {
                throw Failure::unreadable();
            }
            cairo_pdf_surface_set_size(document.get(), pageWidth, pageHeight);
            const PictureSurface::Context context(cairo_create(document.get()));
            cairo_translate(context.get(), 0, pageHeight);
            cairo_scale(context.get(), 1, -1);
            const double x = (pageWidth - drawnWidth) / 2;
            const double y = (pageHeight - drawnHeight) / 2;
            if (image.jpeg) {
                drawUpright(context.get(), surface.get(), image, x, y, drawnWidth, drawnHeight);
            } else {
                PictureSurface::draw(context.get(), surface.get(), x, y, drawnWidth, drawnHeight);
            }
            cairo_show_page(context.get());
        }
    }
    cairo_surface_finish(document.get());
    if (cairo_surface_status(document.get()) != CAIRO_STATUS_SUCCESS || made.empty()) {
        throw Failure::unreadable();
    }
    return made;
}

} // namespace rz
