#pragma once

#include "ocr/Bitmap.h"
#include "ocr/Box.h"
#include "ocr/TextDocument.h"
#include "ocr/TextRecognizer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poppler {
class page;
}

namespace rz {

// Text recognition of page images, and the two judgements every read ends
// with: the quality flags of its pages and the guess of its language. Each
// call runs on the caller's thread; calls may run on several threads at once.
namespace TextReader {

// One recognised line before it becomes a TextLine. Rectangles are normalised
// image coordinates (0 to 1, origin at the lower-left corner, y upward).
struct Observation {
    struct Word {
        std::string text;
        Rect box;

        bool operator==(const Word&) const = default;
    };

    std::string text;
    double conf = 0;
    Rect box;
    std::vector<Word> words;
    // The band the line was read in, 0 or 1.
    std::int64_t band = 0;
    // The line touches an inner edge of its band and may be cut off there.
    bool cut = false;

    bool operator==(const Observation&) const = default;
};

// Recognition languages for a business in the country with this two-letter
// code (any case): "fr-FR", "ar-SA", "en-US" for Morocco, "en-US", "fr-FR" for
// a country without an entry.
std::vector<std::string> languagesForCountry(std::string_view countryCode);

// The languages the production recogniser reads, asked once for the life of
// the process; empty when it cannot tell.
const std::vector<std::string>& supportedLanguages();

// The requested codes the recogniser will be given: each matched exactly or by
// its language part ("fr-CA" finds "fr-FR"), unmatched ones dropped, no code
// twice, and "en-US" appended when supported and missing.
std::vector<std::string> recognitionLanguages(const std::vector<std::string>& requested);
std::vector<std::string> recognitionLanguages(const std::vector<std::string>& requested,
                                              const std::vector<std::string>& supported);

// The turn the page is shown at (its /Rotate): 0, 90, 180 or 270 degrees.
std::int64_t rotationOf(const poppler::page& page);

// The page rendered upright (its /Rotate applied) at `dpi`, at most 4,000
// pixels on the longer side, on opaque white, as a grey bitmap when nothing
// on it has colour; absent when it has no area.
std::optional<Bitmap> render(const poppler::page& page, double dpi);

// A PDF page rendered for recognition: the picture of what a viewer shows of
// it (its crop box, upright, at 300 dots per inch or less), with what places
// the recognised boxes on the page: its turn and its crop and media boxes in
// default user space.
struct RenderedPage {
    Bitmap image;
    std::int64_t rotation = 0;
    Rect shown;
    Rect media;

    bool operator==(const RenderedPage&) const = default;
};

// The page rendered for recognition; absent when it cannot be rendered.
std::optional<RenderedPage> renderForRecognition(const poppler::page& page);

// The lines of a page image as a TextPage with source `ocr`: boxes in points
// of a page of pageWidth × pageHeight covering the image, lines in blocks
// (Layout), the mean confidence weighted by characters. An image 1,100 pixels
// tall or more is read as two overlapping bands, an upper and a lower, the
// duplicates of the overlap removed. Print the engine's page layout left
// unread, between the lines or beside them, is read again on its own, and a
// part read beside a line joins that line. `rotation` is only recorded. Never fails: a
// recogniser failure gives a page without text. A page that reads doubtfully
// is read again in the language its writing calls for besides the ones asked
// for (withWriting), when the engine names one.
TextPage recognize(const Bitmap& image, std::int64_t pageIndex, double pageWidth, double pageHeight,
                   std::int64_t rotation, const std::vector<std::string>& languages);
// The same with a given recogniser, in the languages given alone; `supported`
// stands for the recogniser's languages. `upperBandWorthIt`, when given, is
// shown the upper band's reading of a page read in two bands before the
// lower is read; when it answers no, the page is given without text.
using BandCheck = std::function<bool(const std::vector<RecognizedLine>&)>;
TextPage recognize(const Bitmap& image, std::int64_t pageIndex, double pageWidth, double pageHeight,
                   std::int64_t rotation, const std::vector<std::string>& languages,
                   TextRecognizer& recognizer, const std::vector<std::string>& supported,
                   const BandCheck& upperBandWorthIt = {});

// A picture of one page: recognize() with rotation 0.
TextPage readPicture(const Bitmap& picture, double pageWidth, double pageHeight,
                     std::int64_t pageIndex, const std::vector<std::string>& languages);

// Stands a page picture upright by the recogniser's look at it (a sheet
// photographed sideways or upside down) and gives what the look told: the
// clockwise turn that did it (0, 90, 180 or 270, 0 leaving the picture as it
// was) and the language the page's writing calls for.
PageLook standUpright(Bitmap& picture, TextRecognizer& recognizer);

// Whether a page read as it came looks misread: fewer than 20 words, a mean
// confidence below 0.7, or most of its characters in lines that stand taller
// than wide (a page lying on its side, read as columns). Then, and only
// then, is the page looked at for its orientation and writing (readUpright):
// an upright page in the languages asked for reads with more words and more
// confidence than that.
bool readsDoubtfully(const TextPage& page);

// A page picture read by the engine in `languages` (recognize) as it comes
// and, only when that read looks misread (readsDoubtfully), looked at
// (standUpright) and read again when the look turns it (the picture then
// left turned) or names a writing for it (read in its language too,
// withWriting). The new read is kept when it holds more recognised
// characters, weighted by their confidence, and always for a quarter turn
// of a page first read in columns (readsDoubtfully). A page read in columns
// that the look cannot turn is read both quarter turns, the better kept.
// Before the look, a misread page read with a mean confidence below 0.65,
// not in columns, is read again with its print thickened (printThickened by
// 5 pixels, which joins a dot-matrix printer's dots), and that read, kept
// when it weighs at least 1.3 times as much, is looked at and turned in
// place of the first; the picture itself is never thickened. Print whose
// strokes are 7 pixels wide or more (the middle run of print along its rows)
// is solid, and not read thickened. Its lower band
// is read only when its upper band reads at least as much as the first read
// did there. A misread page mostly of the recogniser's dictionary words,
// read with some confidence, is not looked at: it stands upright in its
// languages. The look is given with the read kept (no turn and no writing
// for the first).
// pageWidth × pageHeight is the picture's size as it comes, the width and
// height swapped for a quarter turn.
struct UprightRead {
    TextPage page;
    PageLook look;
};
UprightRead readUpright(Bitmap& picture, std::int64_t pageIndex, double pageWidth,
                        double pageHeight, const std::vector<std::string>& languages,
                        TextRecognizer& recognizer, const std::vector<std::string>& supported);

// The languages a page is read in: the ones asked for and, after them, the one
// its writing calls for (Arabic on a page of Arabic script read for a
// business whose languages are all Latin-script ones). recognitionLanguages()
// drops it again when it is among the others or not installed.
std::vector<std::string> withWriting(std::vector<std::string> languages, const PageLook& look);

// One page of a PDF read by recognition: rendered upright at 300 dots per
// inch, stood upright (standUpright) when what it shows lies sideways or
// upside down, and recognised. Its `rotation` is the page's own turn plus
// that one, and its boxes are placed as the text model places a PDF page's
// shown at that turn (measured from the shown lower-left corner of the media
// box, whatever part of it the page shows). Absent when the page cannot be
// rendered.
std::optional<TextPage> recognizePage(const poppler::page& page, std::int64_t pageIndex,
                                      const std::vector<std::string>& languages);

// A rendered page recognised as recognizePage() recognises it.
TextPage recognizeRendered(RenderedPage page, std::int64_t pageIndex,
                           const std::vector<std::string>& languages);

// Every page of a PDF read by recognition (as recognizePage), in page order,
// on `workers` threads at once, each with its own PDF worker process
// rendering the pages (PdfWorker: the file comes from outside). Pages that
// cannot be rendered, or on which a worker fails or passes its budget, are
// left out, and after two such failures the rest; a PDF that does not open,
// or is locked, gives no pages.
std::vector<TextPage> recognizePages(std::string_view pdf,
                                     const std::vector<std::string>& languages, unsigned workers);

// The observations without the lines read twice where two bands overlap.
std::vector<Observation> dedupe(const std::vector<Observation>& observations);

// "NO_TEXT" when the pages hold fewer than 10 visible characters (always for
// no pages); "OCR_LOW_CONFIDENCE" when the recognised pages with text average
// a mean confidence below 0.7.
std::vector<std::string> qualityFlags(const std::vector<TextPage>& pages);

// The code of the dominant language ("fr") of a text of at least 20
// characters; absent for a shorter text or when no language stands out.
std::optional<std::string> language(std::string_view text);

} // namespace TextReader

} // namespace rz
