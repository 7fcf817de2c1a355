#include "ocr/TextReader.h"

#include "core/Pictures.h"
#include "ocr/PdfWorker.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>

namespace rz {

namespace {

constexpr double pixelBudget = 100'000'000;

// Handing the heap's free pages back (malloc_trim) walks the heap of every
// thread of the process and gives back each free page run with a system call
// that makes every processor running one of its threads drop its address
// cache; the pages a busy recogniser's heap gave back are then faulted in
// again. With six pictures read at once, trimming at every picture cost 4 to
// 10 % of their recognition. So the heap is trimmed after a picture's
// decoding only while it is the one picture being read; a picture read
// beside others leaves what decoding freed for the next decoding to use, and
// the last reading of their run hands it back.
class PictureReading {
public:
    PictureReading() { ++beingRead; }
    PictureReading(const PictureReading&) = delete;
    PictureReading& operator=(const PictureReading&) = delete;
    ~PictureReading() {
        if (--beingRead == 0 && untrimmed.exchange(false)) {
            malloc_trim(0);
        }
    }

    // libvips decodes on threads of its own, and what their heaps freed
    // stays with them: page after page that added up to twice the memory
    // one page needs.
    void decoded() const {
        if (beingRead.load() == 1) {
            malloc_trim(0);
        } else {
            untrimmed = true;
        }
    }

private:
    static inline std::atomic<int> beingRead{0};
    // Whether a picture read beside others left its decoding's memory.
    static inline std::atomic<bool> untrimmed{false};
};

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
std::optional<double> declaredResolution(const PictureFacts& facts, std::string_view bytes) {
    if (facts.format == PictureFormat::png) {
        // Whole pixels per metre cannot state 72 dots per inch exactly (2835
        // is 72.009); the whole number of dots per inch is what was meant.
        return pngDeclaresResolution(bytes)
                   ? std::optional(std::round(facts.pixelsPerMillimetre * 25.4))
                   : std::nullopt;
    }
    if (!facts.statesResolutionUnit) {
        return std::nullopt;
    }
    return facts.pixelsPerMillimetre * 25.4;
}

// Tesseract's thresholds and line finding are made for print of about 300
// dots per inch; print of 100 to 200, a photographed till receipt, loses
// its thin strokes and closes its small counters when thresholded as it
// comes. Such a picture is read enlarged to 300, never beyond what a page
// is rendered at (4,000 pixels on its longer side) nor more than three
// times; one at 250 or finer reads as well as it will. A page scanned at
// 500 or finer is read reduced by a whole factor, to 250 or a little more:
// its print shows the engine nothing more at twice that, and its line
// finding, whose filters grow with the resolution, runs on a quarter of the
// pixels or fewer.
constexpr double readingResolution = 300;
constexpr double fineResolution = 250;
constexpr double largestSide = 4000;
constexpr double largestEnlargement = 3;

// A picture that declares no resolution is taken for a photo of about 150
// dots per inch, unless it is as large as a sheet of A4 (8.27 inches wide)
// scanned at 500 or finer: such a picture is a page scanned fine, its
// shorter side the width of the sheet, and is read reduced. A sheet scanned
// at 200 or 300 read as well taken for a photo and enlarged up to 4,000
// pixels. Only its reading assumes so; its page keeps the size 150 gives it.
constexpr double assumedResolution = 150;
constexpr double sheetWidth = 8.27;

// A pixel far darker than every one of its eight neighbours, which are
// paper of one shade, is a speck of dust or of the sensor, not print: the
// thinnest stroke a scan keeps has a neighbour of its own shade along it,
// and a full stop of coarse print greys the paper around it. Enlarged, such
// a speck grows to the size of a full stop, which the engine reads as
// punctuation and takes for ink bridging the gap between columns; it takes
// the middle shade of its neighbours instead. A light pixel is left as it
// is: in coarse print it is often all of a counter or of the gap that tells
// a 3 from an 8.
void removeSpecks(Bitmap& picture) {
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    const std::int64_t channels = picture.channels;
    if (width < 3 || height < 3 || !picture.wellFormed()) {
        return;
    }
    constexpr int margin = 96;
    std::vector<std::uint8_t> shade(static_cast<std::size_t>(width * height));
    for (std::int64_t i = 0; i < width * height; ++i) {
        const std::uint8_t* p = picture.rgb.data() + i * channels;
        shade[static_cast<std::size_t>(i)] =
            channels >= 3 ? static_cast<std::uint8_t>((p[0] * 3 + p[1] * 6 + p[2]) / 10) : p[0];
    }
    for (std::int64_t y = 1; y + 1 < height; ++y) {
        for (std::int64_t x = 1; x + 1 < width; ++x) {
            const int v = shade[static_cast<std::size_t>(y * width + x)];
            // Not far darker than the neighbour on its left, it is no
            // speck: almost every pixel ends here.
            const int left = shade[static_cast<std::size_t>(y * width + x - 1)];
            if (v + margin > left) {
                continue;
            }
            std::array<std::int64_t, 8> around{};
            std::size_t n = 0;
            int low = 255;
            int high = 0;
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) {
                        continue;
                    }
                    const std::int64_t at = (y + dy) * width + x + dx;
                    around[n++] = at;
                    const int w = shade[static_cast<std::size_t>(at)];
                    low = std::min(low, w);
                    high = std::max(high, w);
                }
            }
            if (v + margin > low || high - low > margin) {
                continue;
            }
            std::sort(around.begin(), around.end(), [&](std::int64_t a, std::int64_t b) {
                return shade[static_cast<std::size_t>(a)] < shade[static_cast<std::size_t>(b)];
            });
            const std::int64_t middle = around[4];
            std::copy_n(picture.rgb.data() + middle * channels, channels,
                        picture.rgb.data() + (y * width + x) * channels);
        }
    }
}

// The picture reduced by `factor` (below 1) with cubic interpolation:
// pixels are averaged over what each new one covers, so that thin strokes
// turn grey, not gone.
std::optional<Bitmap> reducedBy(const Bitmap& picture, double factor) {
    std::optional<PicturePixels> scaled = Pictures::resized(
        {picture.rgb.data(), picture.width, picture.height, static_cast<int>(picture.channels)},
        factor, PictureKernel::cubic);
    if (!scaled) {
        return std::nullopt;
    }
    Bitmap result;
    result.width = scaled->width;
    result.height = scaled->height;
    result.channels = scaled->channels;
    result.rgb = std::move(scaled->bytes);
    return result;
}

// The picture, cleared of specks, enlarged by `factor` with bicubic
// interpolation, which keeps the strokes' edges grey for the engine's
// threshold to place. Made here rather than by libvips, whose resize gives
// the same pixels for about four times the processor time, on threads of
// its own: a tenth to a sixth of all the time of reading a photographed
// receipt.
std::optional<Bitmap> enlarged(const Bitmap& picture, double factor) {
    Bitmap clean = picture;
    removeSpecks(clean);
    Bitmap large = enlargedCubic(clean, factor);
    return large.wellFormed() ? std::optional(std::move(large)) : std::nullopt;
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

double printResolution(std::optional<double> declared, std::int64_t width, std::int64_t height) {
    if (declared && *declared >= 72) {
        return *declared;
    }
    const double sheet = static_cast<double>(std::min(width, height)) / sheetWidth;
    return sheet >= 2 * fineResolution ? sheet : assumedResolution;
}

double readingScale(double resolution, std::int64_t width, std::int64_t height) {
    if (!(resolution > 0)) {
        return 1;
    }
    if (resolution >= fineResolution) {
        const double reduction = std::floor(resolution / fineResolution);
        return reduction >= 2 ? 1 / reduction : 1;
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
    const PictureReading counted;
    PictureRequest request;
    request.layout = PictureLayout::flatOnWhite;
    request.pixelBudget = pixelBudget;
    PictureFacts facts;
    PicturePixels pixels;
    if (Pictures::read(bytes, request, facts, &pixels) != PictureOutcome::read) {
        throw notAnImage();
    }
    Bitmap bitmap;
    bitmap.width = pixels.width;
    bitmap.height = pixels.height;
    bitmap.channels = pixels.channels;
    bitmap.rgb = std::move(pixels.bytes);
    const std::int64_t longerSide = std::max(facts.width, facts.height);
    const auto declared = declaredResolution(facts, bytes);
    const double resolution = declared && *declared >= 72 ? *declared : assumedResolution;
    const double print = printResolution(declared, bitmap.width, bitmap.height);
    // The copy keeps a JPEG or PNG scan's image data as it came; the
    // orientation that stood it upright for reading turns it on the page.
    std::optional<SearchablePDF::PageImage> stored;
    if (facts.format == PictureFormat::jpeg) {
        stored = SearchablePDF::jpegImage(bytes, facts.orientation);
    } else if (facts.format == PictureFormat::png) {
        stored = SearchablePDF::pngImage(bytes, facts.orientation);
    }
    if (stored && (stored->width != facts.width || stored->height != facts.height)) {
        stored.reset();
    }

    counted.decoded();
    // A coarse picture is read enlarged, a fine one reduced; its page keeps
    // the size the picture gives it.
    const double factor = readingScale(print, bitmap.width, bitmap.height);
    std::optional<Bitmap> scaled = factor > 1   ? enlarged(bitmap, factor)
                                   : factor < 1 ? reducedBy(bitmap, factor)
                                                : std::optional<Bitmap>();
    const double shownResolution =
        scaled ? print * static_cast<double>(scaled->width) / static_cast<double>(bitmap.width)
               : print;
    Bitmap& reading = scaled ? *scaled : bitmap;
    // A sheet photographed sideways or upside down is read, and kept in the
    // copy, upright: the same turn stands the stored picture upright on the
    // page. Only a page that reads wrong as it comes is looked at for its
    // turn and its writing.
    const TesseractRecognizer::Lease engine;
    // A resolution beyond reason is left for the engine to estimate.
    engine->setResolution(shownResolution < 100000 ? static_cast<int>(std::lround(shownResolution))
                                                   : 0);
    const double pageWidth = static_cast<double>(bitmap.width) * 72 / resolution;
    const double pageHeight = static_cast<double>(bitmap.height) * 72 / resolution;
    auto [page, look] =
        readUpright(reading, 0, pageWidth, pageHeight, languages, *engine, supportedLanguages());
    const bool quarter = look.turn % 180 != 0;
    if (scaled && look.turn != 0 && !stored) {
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
