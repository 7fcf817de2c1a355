#include "core/UUIDv7.h"
#include "intake/Pipeline.h"
#include "pdftools/ImageCodecs.h"
#include "pdftools/PDFTools.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sign/PictureSurface.h"
#include "store/Store.h"

#include <array>
#include <cairo-pdf.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vips/vips8>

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

bool isPictureFileLoader(std::string_view loader) {
    static constexpr std::array<std::string_view, 6> loaders = {
        "VipsForeignLoadJpegSource", "VipsForeignLoadPngSource",  "VipsForeignLoadTiffSource",
        "VipsForeignLoadWebpSource", "VipsForeignLoadHeifSource", "VipsForeignLoadNsgifSource"};
    return std::find(loaders.begin(), loaders.end(), loader) != loaders.end();
}

// One image of a picture file, upright, with its horizontal resolution in
// dots per inch.
struct PageImage {
    Picture picture;
    double dpi = defaultPictureDPI;
};

vips::VSource pictureSource(const PDFTools::Bytes& bytes, std::shared_ptr<VipsBlob>& blob) {
    // libvips keeps loads in its operation cache, so it reads bytes of its own.
    blob.reset(vips_blob_copy(bytes.data(), bytes.size()),
               [](VipsBlob* owned) { vips_area_unref(VIPS_AREA(owned)); });
    return vips::VSource::new_from_blob(blob.get());
}

// Every image of a picture file, in order (a multi-page TIFF holds several).
// Throws Failure::unreadable.
std::vector<PageImage> pageImages(const PDFTools::Bytes& bytes) {
    if (bytes.empty() || !startImageCodecs()) {
        throw PDFTools::Failure::unreadable();
    }
    std::vector<PageImage> images;
    try {
        std::shared_ptr<VipsBlob> blob;
        const vips::VSource probe = pictureSource(bytes, blob);
        const char* loader = vips_foreign_find_load_source(probe.get_source());
        if (loader == nullptr || !isPictureFileLoader(loader)) {
            vips_error_clear();
            throw PDFTools::Failure::unreadable();
        }
        const vips::VImage first = vips::VImage::new_from_source(probe, "");
        const int count = std::max(first.get_typeof(VIPS_META_N_PAGES) != 0 &&
                                           std::string_view(loader) == "VipsForeignLoadTiffSource"
                                       ? first.get_int(VIPS_META_N_PAGES)
                                       : 1,
                                   1);
        for (int page = 0; page < count; ++page) {
            const vips::VSource source = pictureSource(bytes, blob);
            vips::VImage image = count == 1
                                     ? vips::VImage::new_from_source(source, "")
                                     : vips::VImage::new_from_source(
                                           source, "", vips::VImage::option()->set("page", page));
            if (image.width() <= 0 || image.height() <= 0 ||
                static_cast<double>(image.width()) * static_cast<double>(image.height()) >
                    Picture::pixelBudget) {
                throw PDFTools::Failure::unreadable();
            }
            // Resolution is kept in pixels per millimetre; a file without
            // one reads as 1 (25.4 dots per inch).
            const double dpi = image.xres() * 25.4;
            image = image.autorot().colourspace(VIPS_INTERPRETATION_sRGB);
            if (!image.has_alpha()) {
                image = image.bandjoin_const({255});
            }
            image = image.cast(VIPS_FORMAT_UCHAR);
            if (image.bands() != 4) {
                throw PDFTools::Failure::unreadable();
            }
            std::size_t length = 0;
            void* memory = image.write_to_memory(&length);
            const std::unique_ptr<void, void (*)(void*)> owned(memory, g_free);
            PageImage decoded;
            decoded.picture.width = image.width();
            decoded.picture.height = image.height();
            if (length != static_cast<std::size_t>(image.width()) *
                              static_cast<std::size_t>(image.height()) * 4) {
                throw PDFTools::Failure::unreadable();
            }
            const auto* pixels = static_cast<const std::uint8_t*>(memory);
            decoded.picture.rgba.assign(pixels, pixels + length);
            decoded.dpi = dpi >= lowestPictureDPI ? dpi : defaultPictureDPI;
            images.push_back(std::move(decoded));
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        throw PDFTools::Failure::unreadable();
    }
    return images;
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
            const double width = static_cast<double>(image.picture.width) * 72 / image.dpi;
            const double height = static_cast<double>(image.picture.height) * 72 / image.dpi;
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
            if (!surface) {
                throw Failure::unreadable();
            }
            cairo_pdf_surface_set_size(document.get(), pageWidth, pageHeight);
            const PictureSurface::Context context(cairo_create(document.get()));
            cairo_translate(context.get(), 0, pageHeight);
            cairo_scale(context.get(), 1, -1);
            PictureSurface::draw(context.get(), surface.get(), (pageWidth - drawnWidth) / 2,
                                 (pageHeight - drawnHeight) / 2, drawnWidth, drawnHeight);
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
