#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "ocr/TextDocument.h"
#include "ocr/TextRecognizer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poppler {
class page;
}

namespace rz {

// The reader could not open the file as what it was given for, or could not
// read it within its budget.
class TextReaderError : public Error {
public:
    enum class Case { notAPDF, notAnImage, unreadable };
    // Why a file is unreadable: its reading passed its time or its memory, or
    // the reader stopped on it.
    enum class Reason { none, tookTooLong, neededTooMuchMemory, readerFailed };

    explicit TextReaderError(Case failure);
    static TextReaderError unreadable(Reason reason);

    Case errorCase() const { return case_; }
    // none unless the case is unreadable.
    Reason reason() const { return reason_; }

    std::string errorDomain() const override { return "OCR.TextReaderError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    TextReaderError(Case failure, Reason reason);

    Case case_;
    Reason reason_;
};

// What reading one file gave.
struct TextResult {
    TextDocument text;
    // True only when the PDF's own text layer was kept.
    bool hasTextLayer = false;
    // The pages the file has (1 for an image), read or not.
    std::int64_t pageCount = 0;
    // For an image, the PDF made of it; absent for a PDF.
    std::optional<std::string> renderedPDF;
    // The PDF with the recognised text behind its pages, when text was
    // recognised and the copy could be made.
    std::optional<std::string> searchablePDF;
    // The language guessed for the whole text ("fr").
    std::optional<std::string> language;
    // "PDF_ENCRYPTED", "NO_TEXT", "OCR_LOW_CONFIDENCE", "LOW_RESOLUTION" in the
    // order they were added.
    std::vector<std::string> flags;

    bool operator==(const TextResult&) const = default;
};

// The one entry through which a document file becomes a TextDocument. Every
// page reads upright (its /Rotate applied) with boxes measured from the shown
// lower-left corner of its media box. Functions without state; each call runs
// on the caller's thread and calls may run on several threads at once.
namespace TextReader {

// A PDF: its text layer when the layer can be trusted, else every page
// rendered and recognised (recognizePages), with a searchable copy made at
// `now` that shows every page at the turn it was read at. A locked
// (password-protected) PDF gives no pages and the flag "PDF_ENCRYPTED". Throws
// TextReaderError::notAPDF when the bytes do not open as a PDF, and
// TextReaderError::unreadable with its reason when opening the file or reading
// its layer passes its budget or stops its worker (PdfWorker): every PDF
// comes from outside, and a damaged one can hold poppler for hours.
TextResult readPDF(std::string_view bytes, const std::vector<std::string>& languages, bool forceOCR,
                   Instant now);

// An image (JPEG, PNG, TIFF, WebP, HEIF or GIF, its orientation applied, and
// stood upright when what it shows lies sideways or upside down), always
// recognised (when coarse, cleared of lone dark specks and enlarged first;
// when fine, reduced first: readingScale at printResolution), as one page
// sized by its declared resolution (150 dots per inch when it declares less
// than 72 or none). Throws
// TextReaderError::notAnImage when the bytes do not open as such an image,
// cannot be decoded, or hold more than 100 megapixels.
TextResult readImage(std::string_view bytes, const std::vector<std::string>& languages,
                     Instant now);

// The resolution readImage reads a picture of width × height pixels at: the
// one it declares when at least 72; otherwise 150, or, when a shorter side
// 8.27 inches wide would make it 500 or finer, that resolution (a sheet of
// A4 scanned fine).
// Words of the first `count` lines of a page read from a picture `width` by
// `height` pixels, those of them read doubtfully (a line's confidence under
// 0.8), mended by two more readings of the band of it from
// `top` to `bottom` pixels (`again`, each read from the band at a smaller
// size; their boxes fractions of the band, y from its foot): a word both
// read alike, and otherwise than the page, is taken from them when it is a
// word of a name (letters, and the marks between them), the page's word
// holds no digit, and the page's word is no word of the recogniser's
// dictionary that theirs is not. Thin print and small counters read
// enlarged and as they came go wrong at different letters. Whether it took
// any word.
bool voteTopLines(TextPage& page, double width, double height,
                  const std::array<std::vector<RecognizedLine>, 2>& again, double top,
                  double bottom, std::size_t count, TextRecognizer& recognizer);

// The lines of a band of the page's top, from `top` to `bottom` pixels of a
// picture `width` by `height`, that the page read only as debris (under
// 0.55 of confidence, or not at all) and a smaller reading of the band
// (`again`, as for voteTopLines) read surely (0.8 or more, with a word of
// three letters): such a line takes the place of the debris' words on its
// row. A logo's letters and a name crossed by a pen's stroke read enlarged
// as marks where the same print read smaller reads as words.
void takeSurerLines(TextPage& page, double width, double height,
                    const std::array<std::vector<RecognizedLine>, 2>& again, double top,
                    double bottom);

double printResolution(std::optional<double> declared, std::int64_t width, std::int64_t height);

// The factor readImage scales a picture of width × height pixels at
// `resolution` dots per inch by before reading it: enlarged to 300 dots per
// inch when it is coarser than 250, at most three times and at most to 4,000
// pixels on its longer side, 1 when that would add less than a tenth;
// reduced by the whole factor that leaves it at 250 or a little finer when it
// is 500 or finer.
double readingScale(double resolution, std::int64_t width, std::int64_t height);

// The page's text layer: its characters gathered into words by their boxes,
// laid out into lines and blocks, source `layer`, confidence 1. A glyph box
// taller than one and a half times its font size (fonts of some scripts
// declare ascents and descents far beyond their letters) is cut down to an
// ordinary line's height.
TextPage layerPage(const poppler::page& page, std::int64_t index);

// What reading the pages of one document learns for its next pages: whether
// their glyphs' font sizes are needed, which poppler gives only at a cost.
struct LayerReading {
    bool fontSizes = false;
};

// layerPage() of a page of a document whose pages are read in turn with the
// same LayerReading.
TextPage layerPage(const poppler::page& page, std::int64_t index, LayerReading& reading);

// A document's text layers read page after page: layerPage() of its pages
// with the same words and boxes, drawn with one cross-reference table for
// the whole document. Made from the bytes a poppler::document opened, which
// both must outlive; the document must outlive it too.
class LayerDocument {
public:
    explicit LayerDocument(std::string_view pdf);
    ~LayerDocument();
    LayerDocument(const LayerDocument&) = delete;
    LayerDocument& operator=(const LayerDocument&) = delete;

    // layerPage() of `page`, the page at `pageIndex` (from 0) of the
    // document, as page `index` of what is read.
    TextPage page(const poppler::page& page, std::int64_t pageIndex, std::int64_t index,
                  LayerReading& reading);

private:
    struct Open;
    // Absent when the bytes open as no unencrypted document here: pages
    // are then read as layerPage() reads them.
    std::unique_ptr<Open> open_;
};

// Why a text layer cannot be trusted (too little text, garbage glyphs, too
// few of its different tokens reading as words in their script, no
// positions, the same text on every page), judged on the first three pages;
// absent when it can.
std::optional<std::string> unusableReason(const std::vector<TextPage>& pages);

// Why a text layer is broken (any text off the page, words split into
// one-letter lines, which a fifth of the lines or more are, numbers glued to
// dates), judged on the lines of the first three pages when there are at
// least five; absent otherwise.
std::optional<std::string> brokenLayerReason(const std::vector<TextPage>& pages);

// True when unusableReason() gives nothing.
bool isUsable(const std::vector<TextPage>& pages);

} // namespace TextReader

} // namespace rz
