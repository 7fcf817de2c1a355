#include "ocr/TextReader.h"

#include "core/AsciiCase.h"
#include "core/Pictures.h"
#include "ocr/Layout.h"
#include "ocr/PdfWorker.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextRecognition.h"
#include "ocr/UnicodeText.h"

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

// A box in a picture's pixels, measured from its top left corner.
struct PixelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The word of `lines`, read from a band of the page's top `top` to `bottom`
// pixels of a picture `width` wide, that stands where `word` stands: on its
// row, each covering most of the other across. None when the reading split
// that stretch into more words or ran it into a longer one ("BAKE" "RIES"
// for "BAKERIES").

PixelBox inBand(const Rect& box, double width, double top, double bottom) {
    const double tall = bottom - top;
    return {box.x * width, top + (1 - box.y - box.height) * tall, (box.x + box.width) * width,
            top + (1 - box.y) * tall};
}

const RecognizedLine::Word* wordAt(const std::vector<RecognizedLine>& lines, const PixelBox& word,
                                   double width, double top, double bottom) {
    const RecognizedLine::Word* found = nullptr;
    for (const auto& line : lines) {
        for (const auto& other : line.words) {
            const PixelBox at = inBand(other.box, width, top, bottom);
            const double across = std::min(at.right, word.right) - std::max(at.left, word.left);
            const double up = std::min(at.bottom, word.bottom) - std::max(at.top, word.top);
            if (across <= 0 || up <= 0.5 * std::min(word.bottom - word.top, at.bottom - at.top)) {
                continue;
            }
            if (found != nullptr || across < 0.7 * (word.right - word.left) ||
                across < 0.7 * (at.right - at.left)) {
                return nullptr;
            }
            found = &other;
        }
    }
    return found;
}

bool holdsDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A word of a name as print shows it: letters, with the marks a company's
// name uses between them.
// A byte beyond ASCII belongs to a letter: a name's "É" or "ß" (its marks
// are ASCII here). Told apart without the locale, which the desktop sets.
bool letterByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u | 0x20U) - 'a' < 26U;
}

bool nameWord(std::string_view word) {
    bool letter = false;
    for (const char c : word) {
        if (letterByte(c)) {
            letter = true;
        } else if (std::string_view(".,&()/'-").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return letter;
}

// The word without the marks before and after its letters: "(KUCHAI)",
// "MR." as the dictionary knows them.
std::string trimmed(std::string_view word) {
    const auto mark = [](char c) { return !letterByte(c) && (c < '0' || c > '9'); };
    while (!word.empty() && mark(word.front())) {
        word.remove_prefix(1);
    }
    while (!word.empty() && mark(word.back())) {
        word.remove_suffix(1);
    }
    return std::string(word);
}

// The first `count` lines of a page, from its top.
std::vector<TextLine*> topLines(TextPage& page, std::size_t count) {
    std::vector<TextLine*> lines;
    for (auto& block : page.blocks) {
        for (auto& line : block.lines) {
            lines.push_back(&line);
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TextLine* a, const TextLine* b) {
        return a->bbox.maxY() > b->bbox.maxY();
    });
    if (lines.size() > count) {
        lines.resize(count);
    }
    return lines;
}

// Whether a text holds a run of three letters: a word, where debris holds
// marks and single letters.
bool holdsAWord(std::string_view text) {
    std::size_t run = 0;
    for (const char c : text) {
        run = letterByte(c) ? run + 1 : 0;
        if (run >= 3) {
            return true;
        }
    }
    return false;
}

// A line the recogniser reads with a confidence under this is debris; one
// read at this or more is print it read surely.
constexpr double doubtfulLine = 0.55;
constexpr double surerLine = 0.8;

// A line's words as its text gives them, one space apart.
std::string joinedWords(const std::vector<TextWord>& words) {
    std::string joined;
    for (const auto& word : words) {
        joined += (joined.empty() ? "" : " ") + word.text;
    }
    return joined;
}

} // namespace

bool TextReader::voteTopLines(TextPage& page, double width, double height,
                              const std::array<std::vector<RecognizedLine>, 2>& again, double top,
                              double bottom, std::size_t count, TextRecognizer& recognizer) {
    const double toX = width / page.width_pt;
    const double toY = height / page.height_pt;
    bool took = false;
    for (TextLine* line : topLines(page, count)) {
        if (joinedWords(line->words) != line->text || line->conf >= surerLine) {
            continue;
        }
        std::vector<PixelBox> boxes;
        for (const auto& word : line->words) {
            boxes.push_back({word.bbox.minX() * toX, (page.height_pt - word.bbox.maxY()) * toY,
                             word.bbox.maxX() * toX, (page.height_pt - word.bbox.minY()) * toY});
        }
        // A word read again that reaches over a neighbour of the page's
        // word ran the two together ("Suministros" over "Su" "ministros").
        const auto alone = [&](const RecognizedLine::Word* other, std::size_t self) {
            const PixelBox at = inBand(other->box, width, top, bottom);
            for (std::size_t k = 0; k < boxes.size(); ++k) {
                const double across =
                    std::min(at.right, boxes[k].right) - std::max(at.left, boxes[k].left);
                if (k != self && across > 0.3 * (boxes[k].right - boxes[k].left)) {
                    return false;
                }
            }
            return true;
        };
        bool changed = false;
        for (std::size_t i = 0; i < line->words.size(); ++i) {
            auto& word = line->words[i];
            const auto* first = wordAt(again[0], boxes[i], width, top, bottom);
            const auto* second = wordAt(again[1], boxes[i], width, top, bottom);
            if (first == nullptr || second == nullptr || !alone(first, i) || !alone(second, i) ||
                first->text != second->text || asciiLower(first->text) == asciiLower(word.text) ||
                holdsDigit(word.text) || !nameWord(first->text)) {
                continue;
            }
            if (recognizer.knowsWord(trimmed(word.text)) &&
                !recognizer.knowsWord(trimmed(first->text))) {
                continue;
            }
            word.text = first->text;
            changed = true;
        }
        if (changed) {
            line->text = joinedWords(line->words);
            took = true;
        }
    }
    return took;
}

void TextReader::takeSurerLines(TextPage& page, double width, double height,
                                const std::array<std::vector<RecognizedLine>, 2>& again, double top,
                                double bottom) {
    if (!(page.width_pt > 0) || !(page.height_pt > 0) || !(width > 0) || !(height > 0)) {
        return;
    }
    const double toX = width / page.width_pt;
    const double toY = height / page.height_pt;
    const auto inPixels = [&](const Box& box) {
        return PixelBox{box.minX() * toX, (page.height_pt - box.maxY()) * toY, box.maxX() * toX,
                        (page.height_pt - box.minY()) * toY};
    };
    const auto inPoints = [&](const PixelBox& box) {
        return Box{box.left / toX, page.height_pt - box.bottom / toY, (box.right - box.left) / toX,
                   (box.bottom - box.top) / toY};
    };
    // Both on one row, overlapping across.
    const auto onItsRow = [](const PixelBox& a, const PixelBox& b) {
        const double up = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        return up > 0.5 * std::min(a.bottom - a.top, b.bottom - b.top) &&
               std::min(a.right, b.right) > std::max(a.left, b.left);
    };
    // A word of the page whose middle lies within the line's stretch.
    const auto within = [&](const TextWord& word, const PixelBox& at) {
        const PixelBox box = inPixels(word.bbox);
        const double middle = (box.left + box.right) / 2;
        return middle >= at.left && middle <= at.right;
    };
    std::vector<TextLine> lines;
    for (const auto& block : page.blocks) {
        lines.insert(lines.end(), block.lines.begin(), block.lines.end());
    }
    bool changed = false;
    for (const auto& reading : again) {
        for (const auto& line : reading) {
            const std::string text = withoutWhiteSpaceAtEnds(line.text);
            if (line.conf < surerLine || !holdsAWord(text) || line.words.empty()) {
                continue;
            }
            const PixelBox at = inBand(line.box, width, top, bottom);
            const double wide = at.right - at.left;
            // A line taken from the other reading is one read surely too.
            const bool readThere = std::any_of(lines.begin(), lines.end(), [&](const TextLine& l) {
                const PixelBox box = inPixels(l.bbox);
                return onItsRow(box, at) && l.conf >= doubtfulLine &&
                       std::min(box.right, at.right) - std::max(box.left, at.left) >
                           0.2 * std::min(wide, box.right - box.left);
            });
            if (readThere) {
                continue;
            }
            // What the page read there, doubtfully: when it is much the same
            // text, it read the print as words, and only letters of it may
            // differ, which confidence does not tell.
            std::string there;
            for (const auto& l : lines) {
                if (!onItsRow(inPixels(l.bbox), at)) {
                    continue;
                }
                for (const auto& word : l.words) {
                    if (within(word, at)) {
                        there += (there.empty() ? "" : " ") + word.text;
                    }
                }
            }
            if (2 * editDistance(there, text) <= characterCount(text)) {
                continue;
            }
            // The debris the page read there gives way to the line.
            for (auto& l : lines) {
                if (!onItsRow(inPixels(l.bbox), at)) {
                    continue;
                }
                std::erase_if(l.words, [&](const TextWord& word) { return within(word, at); });
                l.text = joinedWords(l.words);
                if (!l.words.empty()) {
                    Box covered = l.words.front().bbox;
                    for (const auto& word : l.words) {
                        covered = covered.union_(word.bbox);
                    }
                    l.bbox = covered;
                }
            }
            std::erase_if(lines, [](const TextLine& l) { return l.words.empty(); });
            TextLine surer;
            surer.conf = line.conf;
            surer.bbox = inPoints(at);
            for (const auto& word : line.words) {
                const std::string piece = withoutWhiteSpaceAtEnds(word.text);
                if (!piece.empty()) {
                    surer.words.push_back(
                        {piece, line.conf, inPoints(inBand(word.box, width, top, bottom))});
                }
            }
            surer.text = joinedWords(surer.words);
            lines.push_back(std::move(surer));
            changed = true;
        }
    }
    // Laid out again, the new lines take their places in reading order.
    if (changed) {
        page.blocks = Layout::blocks(lines, page.width_pt, page.height_pt);
    }
}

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

namespace {

// The first lines of a coarse picture read enlarged, those of them read
// doubtfully read again at the picture's own size and half-way to the
// enlargement, and each word of a name that both those readings read alike,
// and otherwise than the enlarged one, taken from them. Only the rows from
// the first doubtful line to the last are read again: a line read surely
// keeps its words, and reading it again would only cost.
// The reading half-way, the dearer of the two, is made only when the one at
// the picture's own size offers the vote a word: a word is taken only where
// both read it alike, so without one the second reading could only add a
// line it reads surely where the page read debris, and on real receipts
// every such line was one the first reading had already given.
void voteWithCoarserReadings(TextPage& page, const Bitmap& reading, double factor,
                             double resolution, const std::vector<std::string>& languages,
                             TesseractRecognizer& recognizer) {
    constexpr std::size_t count = 6;
    std::vector<TextLine*> lines = topLines(page, count);
    std::erase_if(lines, [](const TextLine* line) { return line->conf >= surerLine; });
    if (lines.empty() || !(page.height_pt > 0)) {
        return;
    }
    const TextLine& last = *lines.back();
    const double toY = static_cast<double>(reading.height) / page.height_pt;
    const double tall = last.bbox.h * toY;
    const auto top = static_cast<std::int64_t>(
        std::max(0.0, (page.height_pt - lines.front()->bbox.maxY()) * toY - tall));
    const auto bottom = std::min<std::int64_t>(
        reading.height,
        static_cast<std::int64_t>((page.height_pt - last.bbox.minY()) * toY + tall));
    if (bottom - top < 8) {
        return;
    }
    Bitmap band;
    band.width = reading.width;
    band.height = bottom - top;
    band.channels = reading.channels;
    const auto row = static_cast<std::size_t>(reading.width * reading.channels);
    band.rgb.assign(reading.rgb.begin() + static_cast<std::ptrdiff_t>(row * top),
                    reading.rgb.begin() + static_cast<std::ptrdiff_t>(row * bottom));
    const auto recognition = recognitionLanguages(languages, supportedLanguages());
    const auto width = static_cast<double>(reading.width);
    const auto height = static_cast<double>(reading.height);
    const auto from = static_cast<double>(top);
    const auto to = static_cast<double>(bottom);
    std::array<std::vector<RecognizedLine>, 2> again;
    const std::array<double, 2> scales{1 / factor, (1 + 1 / factor) / 2};
    const auto readAt = [&](std::size_t k) {
        auto smaller = reducedBy(band, scales[k]);
        if (!smaller) {
            return false;
        }
        recognizer.setResolution(static_cast<int>(std::lround(resolution * scales[k])));
        again[k] = recognizer.read(*smaller, std::nullopt, recognition);
        recognizer.setResolution(static_cast<int>(std::lround(resolution)));
        return true;
    };
    if (!readAt(0)) {
        return;
    }
    // What the vote would take were the second reading to agree with the
    // first on every word: when nothing, the first's sure lines are all the
    // vote gives.
    TextPage surer = page;
    takeSurerLines(surer, width, height, {again[0], {}}, from, to);
    TextPage agreed = surer;
    if (!voteTopLines(agreed, width, height, {again[0], again[0]}, from, to, count, recognizer)) {
        page = std::move(surer);
        return;
    }
    if (!readAt(1)) {
        return;
    }
    takeSurerLines(page, width, height, again, from, to);
    voteTopLines(page, width, height, again, from, to, count, recognizer);
}

} // namespace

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
    // Most photographed and scanned receipts come as red, green and blue
    // with no pixel of colour. Such a picture is read as the grey it is:
    // every grey taken from it is its one level, and each step after it
    // (the enlargement, every read, the thickened and turned copies) goes
    // over a third of the bytes.
    if (bitmap.channels == 3) {
        if (auto grey = greyPixels(bitmap, PixelRect{0, 0, bitmap.width, bitmap.height})) {
            bitmap.rgb = std::move(*grey);
            bitmap.channels = 1;
        }
    }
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
    if (factor >= 1.5 && look.writing.empty()) {
        voteWithCoarserReadings(page, reading, factor, shownResolution, languages, *engine);
    }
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
