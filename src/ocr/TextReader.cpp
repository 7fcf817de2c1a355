#include "ocr/TextReader.h"

#include "ocr/PdfWorker.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vips/vips8>

namespace rz {

namespace {

constexpr double pixelBudget = 100'000'000;

bool startVips() {
    static const bool started = [] {
        if (VIPS_INIT("rizozazez") != 0) {
            return false;
        }
        // Loaders that libvips itself does not trust with outside input
        // (ImageMagick and the like) stay off.
        vips_block_untrusted_set(TRUE);
        // Every picture is read once: libvips' cache of operations would
        // only keep decoded pages in memory (a hundred megabytes of them).
        vips_cache_set_max(0);
        return true;
    }();
    return started;
}

// The formats a document image comes in; everything else (PDF, SVG and the
// other formats libvips can open) is not taken as an image.
bool isDocumentImageLoader(std::string_view loader) {
    static constexpr std::array<std::string_view, 6> loaders = {
        "VipsForeignLoadJpegSource", "VipsForeignLoadPngSource",  "VipsForeignLoadTiffSource",
        "VipsForeignLoadWebpSource", "VipsForeignLoadHeifSource", "VipsForeignLoadNsgifSource"};
    return std::find(loaders.begin(), loaders.end(), loader) != loaders.end();
}

// A PNG states its resolution in a pHYs chunk in pixels per metre; libvips
// reports 72 dots per inch for a PNG without one, which must read as absent.
bool pngDeclaresResolution(std::string_view bytes) {
    std::size_t offset = 8;
    while (offset + 8 <= bytes.size()) {
        const auto byte = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
        };
        const std::uint32_t length =
            byte(offset) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
        const std::string_view type = bytes.substr(offset + 4, 4);
        if (type == "IDAT" || type == "IEND") {
            return false;
        }
        if (type == "pHYs") {
            return length == 9 && offset + 8 + 9 <= bytes.size() && byte(offset + 8 + 8) == 1;
        }
        if (length > bytes.size() - offset - 8) {
            return false;
        }
        offset += 8 + static_cast<std::size_t>(length) + 4;
    }
    return false;
}

// The horizontal resolution the image declares, in dots per inch.
std::optional<double> declaredResolution(const vips::VImage& image, std::string_view loader,
                                         std::string_view bytes) {
    if (loader == "VipsForeignLoadPngSource") {
        // Whole pixels per metre cannot state 72 dots per inch exactly (2835
        // is 72.009); the whole number of dots per inch is what was meant.
        return pngDeclaresResolution(bytes) ? std::optional(std::round(image.xres() * 25.4))
                                            : std::nullopt;
    }
    if (vips_image_get_typeof(image.get_image(), "resolution-unit") == 0) {
        return std::nullopt;
    }
    return image.xres() * 25.4;
}

// The picture upright, on white where it was transparent: 8-bit grey when it
// is grey (a band of grey, perhaps with alpha), else 8-bit sRGB.
Bitmap decodeUpright(const vips::VImage& loaded) {
    vips::VImage image = loaded.autorot();
    const bool grey = image.bands() <= 2;
    if (!grey) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    } else if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    if (image.has_alpha()) {
        image = image.flatten(vips::VImage::option()->set(
            "background", std::vector<double>(static_cast<std::size_t>(image.bands() - 1), 255)));
    }
    const int channels = grey ? 1 : 3;
    if (image.bands() > channels) {
        image = image.extract_band(0, vips::VImage::option()->set("n", channels));
    }
    image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() != channels) {
        throw TextReaderError(TextReaderError::Case::notAnImage);
    }
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.channels = channels;
    bitmap.rgb.resize(static_cast<std::size_t>(bitmap.width * bitmap.height * channels));
    // libvips writes the pixels straight into the bitmap: no copy of a
    // picture that may be a hundred megabytes.
    const std::unique_ptr<VipsImage, void (*)(VipsImage*)> target(
        vips_image_new_from_memory(bitmap.rgb.data(), bitmap.rgb.size(), image.width(),
                                   image.height(), channels, VIPS_FORMAT_UCHAR),
        [](VipsImage* owned) { g_object_unref(owned); });
    if (!target || vips_image_write(image.get_image(), target.get()) != 0) {
        vips_error_clear();
        throw TextReaderError(TextReaderError::Case::notAnImage);
    }
    return bitmap;
}

// Tesseract's thresholds and line finding are made for print of about 300
// dots per inch; print of 100 to 200, a photographed till receipt, loses
// its thin strokes and closes its small counters when thresholded as it
// comes. Such a picture is read enlarged to 300, never beyond what a page
// is rendered at (4,000 pixels on its longer side) nor more than three
// times; one at 250 or finer reads as well as it will.
constexpr double readingResolution = 300;
constexpr double fineResolution = 250;
constexpr double largestSide = 4000;
constexpr double largestEnlargement = 3;

// The picture enlarged by `factor` with bicubic interpolation, which keeps
// the strokes' edges grey for the engine's threshold to place.
Bitmap enlarged(const Bitmap& picture, double factor) {
    const vips::VImage image = vips::VImage::new_from_memory(
        const_cast<std::uint8_t*>(picture.rgb.data()), picture.rgb.size(),
        static_cast<int>(picture.width), static_cast<int>(picture.height),
        static_cast<int>(picture.channels), VIPS_FORMAT_UCHAR);
    const vips::VImage larger =
        image.resize(factor, vips::VImage::option()->set("kernel", VIPS_KERNEL_CUBIC));
    Bitmap result;
    result.width = larger.width();
    result.height = larger.height();
    result.channels = picture.channels;
    std::size_t size = 0;
    void* pixels = larger.write_to_memory(&size);
    const std::unique_ptr<void, void (*)(void*)> owned(pixels, g_free);
    if (pixels == nullptr ||
        size != static_cast<std::size_t>(result.width * result.height * result.channels)) {
        return picture;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(pixels);
    result.rgb.assign(bytes, bytes + size);
    return result;
}

} // namespace

namespace {

std::string readerMessage(TextReaderError::Case failure, TextReaderError::Reason reason) {
    using Case = TextReaderError::Case;
    using Reason = TextReaderError::Reason;
    switch (failure) {
    case Case::notAPDF:
        return "the bytes do not open as a PDF document";
    case Case::notAnImage:
        return "the bytes do not open as an image";
    case Case::unreadable:
        break;
    }
    switch (reason) {
    case Reason::tookTooLong:
        return "the PDF is unreadable: reading it took longer than allowed";
    case Reason::neededTooMuchMemory:
        return "the PDF is unreadable: reading it needed more memory than allowed";
    case Reason::readerFailed:
    case Reason::none:
        break;
    }
    return "the PDF is unreadable: its reader stopped on it";
}

} // namespace

TextReaderError::TextReaderError(Case failure) : TextReaderError(failure, Reason::none) {}

TextReaderError::TextReaderError(Case failure, Reason reason)
    : Error(readerMessage(failure, reason)), case_(failure), reason_(reason) {}

TextReaderError TextReaderError::unreadable(Reason reason) {
    return TextReaderError(Case::unreadable, reason);
}

namespace TextReader {

TextResult readPDF(std::string_view bytes, const std::vector<std::string>& languages, bool forceOCR,
                   Instant now) {
    TextResult result;
    std::vector<TextPage> layer;
    {
        // Held only while the layer is read: recognition takes workers of
        // its own.
        auto document = PdfWorker::open(bytes);
        if (document.locked()) {
            result.flags = {"PDF_ENCRYPTED"};
            return result;
        }
        result.pageCount = document.pageCount();
        // Recognition asked for outright leaves the layer unread.
        if (!forceOCR) {
            layer = document.layerPages();
        }
    }
    // A rejected layer's reason only decides the road; it is not kept.
    const bool keepLayer = !forceOCR && !unusableReason(layer) && !brokenLayerReason(layer);
    if (keepLayer) {
        result.text.pages = std::move(layer);
        result.hasTextLayer = true;
    } else {
        result.text.pages =
            recognizePages(bytes, languages, std::max(std::thread::hardware_concurrency(), 1U));
        result.searchablePDF = SearchablePDF::make(bytes, result.text, now);
    }
    result.flags = qualityFlags(result.text.pages);
    result.language = language(result.text.text());
    return result;
}

double readingEnlargement(double resolution, std::int64_t width, std::int64_t height) {
    if (!(resolution > 0) || resolution >= fineResolution) {
        return 1;
    }
    const double longer = static_cast<double>(std::max(width, height));
    const double factor = std::min({readingResolution / resolution, largestEnlargement,
                                    longer > 0 ? largestSide / longer : 1.0});
    // A few percent more pixels tell the engine nothing new.
    return factor >= 1.1 ? factor : 1;
}

TextResult readImage(std::string_view bytes, const std::vector<std::string>& languages,
                     Instant now) {
    const auto notAnImage = [] { return TextReaderError(TextReaderError::Case::notAnImage); };
    if (!startVips()) {
        throw notAnImage();
    }
    Bitmap bitmap;
    std::optional<SearchablePDF::PageImage> stored;
    double resolution = 150;
    std::int64_t longerSide = 0;
    try {
        // libvips keeps loads in its operation cache, so it gets bytes of its
        // own rather than a view of the caller's.
        const std::unique_ptr<VipsBlob, void (*)(VipsBlob*)> blob(
            vips_blob_copy(bytes.data(), bytes.size()),
            [](VipsBlob* owned) { vips_area_unref(VIPS_AREA(owned)); });
        const vips::VSource source = vips::VSource::new_from_blob(blob.get());
        const char* loader = vips_foreign_find_load_source(source.get_source());
        if (loader == nullptr || !isDocumentImageLoader(loader)) {
            vips_error_clear();
            throw notAnImage();
        }
        const vips::VImage image = vips::VImage::new_from_source(source, "");
        if (image.width() <= 0 || image.height() <= 0 ||
            static_cast<double>(image.width()) * static_cast<double>(image.height()) >
                pixelBudget) {
            throw notAnImage();
        }
        longerSide = std::max(image.width(), image.height());
        if (const auto declared = declaredResolution(image, loader, bytes);
            declared && *declared >= 72) {
            resolution = *declared;
        }
        bitmap = decodeUpright(image);
        // The copy keeps a JPEG or PNG scan's image data as it came; the
        // orientation that stood it upright for reading turns it on the page.
        const int orientation = vips_image_get_orientation(image.get_image());
        if (std::string_view(loader) == "VipsForeignLoadJpegSource") {
            stored = SearchablePDF::jpegImage(bytes, orientation);
        } else if (std::string_view(loader) == "VipsForeignLoadPngSource") {
            stored = SearchablePDF::pngImage(bytes, orientation);
        }
        if (stored && (stored->width != image.width() || stored->height != image.height())) {
            stored.reset();
        }
    } catch (const vips::VError&) {
        vips_error_clear();
        throw notAnImage();
    }

    // libvips decodes on threads of its own, and what their heaps freed
    // stays with them: page after page that added up to twice the memory one
    // page needs.
    malloc_trim(0);
    // A coarse picture is read enlarged; its page keeps the size the
    // picture gives it.
    const double factor = readingEnlargement(resolution, bitmap.width, bitmap.height);
    std::optional<Bitmap> larger;
    if (factor > 1) {
        try {
            larger = enlarged(bitmap, factor);
        } catch (const vips::VError&) {
            vips_error_clear();
        }
    }
    const double shownResolution =
        larger ? resolution * static_cast<double>(larger->width) / static_cast<double>(bitmap.width)
               : resolution;
    Bitmap& reading = larger ? *larger : bitmap;
    // A sheet photographed sideways or upside down is read, and kept in the
    // copy, upright: the same turn stands the stored picture upright on the
    // page. Only a page that reads wrong as it comes is looked at for its
    // turn and its writing.
    const TesseractRecognizer::Lease engine;
    // A resolution beyond reason is left for the engine to estimate.
    engine->setResolution(
        shownResolution < 100000 ? static_cast<int>(std::lround(shownResolution)) : 0);
    const double pageWidth = static_cast<double>(bitmap.width) * 72 / resolution;
    const double pageHeight = static_cast<double>(bitmap.height) * 72 / resolution;
    auto [page, look] = readUpright(reading, 0, pageWidth, pageHeight, languages, *engine,
                                    supportedLanguages());
    const bool quarter = look.turn % 180 != 0;
    if (larger && look.turn != 0 && !stored) {
        bitmap = turnedClockwise(bitmap, look.turn);
    }
    if (stored) {
        stored->orientation = SearchablePDF::orientationTurned(stored->orientation, look.turn);
    }
    TextResult result;
    result.text.pages = {std::move(page)};
    result.pageCount = 1;
    result.flags = qualityFlags(result.text.pages);
    if (longerSide <= 999) {
        result.flags.push_back("LOW_RESOLUTION");
    }
    if (!stored) {
        stored = SearchablePDF::losslessImage(bitmap);
    }
    if (stored) {
        result.searchablePDF =
            SearchablePDF::make(*stored, quarter ? pageHeight : pageWidth,
                                quarter ? pageWidth : pageHeight, result.text, now);
    }
    result.renderedPDF = result.searchablePDF;
    result.language = language(result.text.text());
    return result;
}

} // namespace TextReader

} // namespace rz
