#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "pdftools/AnnotationMark.h"
#include "pdftools/PDFDocument.h"
#include "pdftools/PDFToolsFailure.h"
#include "pdftools/Redaction.h"
#include "records/DerivedFileRecord.h"
#include "records/DocumentRecord.h"
#include "sign/Picture.h"

#include <array>
#include <cairo.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Pipeline;
class Store;
class TextRecognizer;

// Where a stamp goes on a page.
enum class StampPosition { topRight, topLeft, center, bottomRight, bottomLeft };

std::string_view toRaw(StampPosition position);
template <>
std::optional<StampPosition> fromRaw<StampPosition>(std::string_view raw);
template <>
std::span<const StampPosition> allCases<StampPosition>();

// The PDF tools over the open store, made per use. A tool never changes a
// document's original: it reads the original, builds a new PDF in memory and
// keeps it as a derived copy under "derived/<document id>/" with its
// derived_file row and an `edited` event. Merging, splitting into documents
// and documents from pictures make new documents through the intake
// pipeline instead. Every operation is synchronous on its caller's thread.
//
// Pages are counted from 0 in every argument and from 1 in what people type
// and read.
class PDFTools {
public:
    using Failure = PDFToolsFailure;
    using Bytes = std::vector<std::uint8_t>;
    using ByteView = std::span<const std::uint8_t>;
    using PageSet = std::set<std::int64_t>;

    // A document's file as the tools start from it.
    struct Source {
        DocumentRecord document;
        PDFDocument pdf;
        // The original's bytes, or for a picture original the one-page PDF
        // made from it: every later size and hash refers to these.
        Bytes bytes;
        // The size of the original as stored, which is what the person
        // knows the document by.
        std::int64_t storedBytes = 0;
    };

    // Draws over page `page` (counted from 0) of the given size, in a context
    // whose origin is the page's lower-left corner, y upwards.
    using Overlay =
        std::function<void(std::int64_t page, cairo_t* context, double width, double height)>;
    // A picture that fills page `page` in place of its content, or nothing to
    // keep the content.
    using Replacement =
        std::function<std::optional<Picture>(std::int64_t page, double width, double height)>;
    // The three digits that follow a copy's time in its file name: a whole
    // number from 100 to 999.
    using CopyNumbers = std::function<std::int64_t()>;

    // The page size of a document made from pictures.
    enum class PageFit { image, a4, letter };

    struct Compression {
        DerivedFileRecord copy;
        std::int64_t before = 0;
        std::int64_t after = 0;
    };

    // What the annotation sheet draws.
    using MarkColour = rz::MarkColour;
    using Mark = AnnotationMark;
    // The line widths offered, in points.
    static constexpr std::array<double, 3> penWidths{1, 2.5, 5};
    // Text marks are written at a size within these, in points.
    static constexpr double smallestTextSize = 9;
    static constexpr double largestTextSize = 24;
    static constexpr double highlightAlpha = 0.4;

    // `numbers` draws the file names' digits; the system's secure random
    // generator when absent. `reader` reads the redacted pages back;
    // Tesseract when absent.
    explicit PDFTools(Store& store, CopyNumbers numbers = {},
                      std::shared_ptr<TextRecognizer> reader = nullptr);

    // The document's original as a PDF. Throws Failure (notFound, noOriginal,
    // unreadable) and the store's failure to read the file.
    Source sourcePDF(std::string_view documentID) const;
    // Keeps `data` as a tool copy of the document: the file under "derived/",
    // then, in one write, its row and the document's `edited` event. A name
    // already taken is drawn again. Throws the store's failures; a failed
    // write leaves the file without a row.
    DerivedFileRecord save(ByteView data, std::string_view documentID, std::string_view op,
                           const std::optional<std::string>& params, Instant now);
    // Every derived file of the document, all kinds, newest first.
    std::vector<DerivedFileRecord> copies(std::string_view documentID) const;
    // The copy's plain bytes.
    Bytes data(const DerivedFileRecord& copy) const;
    // Names the copy (or, with none, the original again) as the file that goes
    // to the accountant.
    void useForAccountant(std::string_view documentID,
                          const std::optional<DerivedFileRecord>& copy);
    // Moves the copy's file to "trash/" (best effort) and forgets its row; a
    // document that sent it to the accountant sends the original again.
    void deleteCopy(const DerivedFileRecord& copy);

    // Adds `degrees` to the rotation of the pages (every page when absent).
    DerivedFileRecord rotate(std::string_view documentID, const std::optional<PageSet>& pages,
                             std::int64_t degrees, Instant now);
    // Throws Failure::lastPage when no page would be left.
    DerivedFileRecord deletePages(std::string_view documentID, const PageSet& pages, Instant now);
    // The source's pages in the order given; indices that name no page are
    // skipped. Throws Failure::lastPage when no page is left.
    DerivedFileRecord reorder(std::string_view documentID, const std::vector<std::int64_t>& order,
                              Instant now);

    // One copy per page range typed ("1-3, 4"), in the order typed.
    std::vector<DerivedFileRecord> split(std::string_view documentID, std::string_view ranges,
                                         Instant now);
    // A copy with images saved smaller. Throws Failure::alreadyCompact when it
    // would not be below 95 % of the source.
    Compression compress(std::string_view documentID, Instant now);
    // Stamps the label (the text upper-cased, then the date) on the pages
    // (every page when absent); a watermark is large, faint, centred and
    // tilted.
    DerivedFileRecord stamp(std::string_view documentID, std::string_view text,
                            const std::optional<LocalDate>& date, StampPosition position,
                            const std::optional<PageSet>& pages, bool watermark, Instant now);

    // A copy with the regions blacked out for good: every page with a box
    // becomes a 300-dpi picture with the boxes burnt in, its text read back
    // by OCR as an invisible layer (and a footer line saying when, with
    // `footer`); the copy is saved only when no word under the boxes can be
    // found in it. Throws Failure (nothingToRedact, redactionUnverified,
    // notFound, noOriginal, unreadable) and the store's failures.
    DerivedFileRecord redact(std::string_view documentID, const std::vector<Region>& regions,
                             bool footer, Instant now);
    // A copy carrying the marks as annotations, or burnt into the pages with
    // `flatten`. Marks on pages the document lacks are left out. Throws
    // Failure (nothingToAnnotate, notFound, noOriginal, unreadable) and the
    // store's failures.
    DerivedFileRecord annotate(std::string_view documentID, const std::vector<Mark>& marks,
                               bool flatten, Instant now);

    // New documents, each taken in by the pipeline and given an `edited`
    // event that says where it came from. They return the recorded
    // documents' ids.
    std::string merge(const std::vector<std::string>& documentIDs, const Pipeline& pipeline,
                      Instant now);
    std::vector<std::string> splitIntoDocuments(std::string_view documentID,
                                                std::string_view ranges, const Pipeline& pipeline,
                                                Instant now);
    // `business` files the new document under that business rather than
    // under the one active when the pipeline takes it in.
    std::string newDocument(const std::vector<Bytes>& images, PageFit fit, const Pipeline& pipeline,
                            Instant now, std::optional<std::string> business = std::nullopt);

    // Page ranges as people type them ("1-3, 4; 6"), 1-based, into lists of
    // 0-based indices in the order typed. Throws Failure::badRanges.
    static std::vector<std::vector<std::int64_t>> ranges(std::string_view text,
                                                         std::int64_t pageCount);
    // Every page of a PDF (or a picture as one page) drawn anew into a new PDF
    // of the same page sizes, with the replacement's picture in place of a
    // page's content and the overlay over it. Throws Failure::unreadable.
    static Bytes redraw(ByteView data, const Overlay& overlay = {},
                        const Replacement& replace = {});
    // The word an `edited` event uses for the operation.
    static std::string opName(std::string_view op);
    // The time as copies' file names carry it, "yyyy-MM-dd-HHmmss" in this
    // computer's time zone.
    static std::string fileStamp(Instant now);
    // "5 Mar 2026", in English whatever the interface language.
    static std::string dateText(const LocalDate& date);
    // The PDF saved with smaller images, measured against `size`. Throws
    // Failure::unreadable and Failure::alreadyCompact.
    static Bytes compressed(ByteView data);
    static Bytes compressed(const PDFDocument& document, std::int64_t size);
    // A PDF of one page per picture (several for a multi-page TIFF). Throws
    // Failure::unreadable.
    static Bytes pdf(const std::vector<Bytes>& images, PageFit fit);

    // The text's pieces between white space, punctuation trimmed from both
    // ends, those of at least four characters, in order.
    static std::vector<std::string> words(std::string_view text);
    static std::map<std::string, std::int64_t> counts(const std::vector<std::string>& words);
    // The calendar day of `now` in this computer's time zone.
    static LocalDate today(Instant now);
    // The annotations that stand for the mark on the page: one per run of a
    // pen stroke, exactly one for any other mark.
    static std::vector<PDFAnnotation> annotations(const Mark& mark, const MarkedPage& page);
    // The stroke cut into runs of one width each, when the pressure varies
    // by more than 0.05 over a value a point; else one run at `width`.
    static std::vector<PenRun> penRuns(const std::vector<MarkPoint>& points,
                                       const std::optional<std::vector<double>>& pressure,
                                       double width);

private:
    Store& store_;
    CopyNumbers numbers_;
    std::shared_ptr<TextRecognizer> reader_;
};

std::string_view toRaw(PDFTools::PageFit fit);
template <>
std::optional<PDFTools::PageFit> fromRaw<PDFTools::PageFit>(std::string_view raw);
template <>
std::span<const PDFTools::PageFit> allCases<PDFTools::PageFit>();

} // namespace rz
