#pragma once

#include "core/Error.h"
#include "export/CoverSheetContent.h"

#include <cairo.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFont PangoFont;
typedef struct _PangoItem PangoItem;
typedef struct _PangoGlyphString PangoGlyphString;

namespace rz {

// A generated PDF sheet that could not be drawn. Such a sheet is never handed
// on as bytes: a half-written or empty PDF would pass for a document.
class SheetError : public Error {
public:
    enum class Case { notDrawn };
    enum class Sheet { coverSheet, eInvoiceSheet };

    SheetError(Sheet sheet, std::string reason);

    Case errorCase() const { return Case::notDrawn; }
    Sheet sheet() const { return sheet_; }
    // What the PDF writer reported, for the log.
    const std::string& reason() const { return reason_; }
    // The sentence shown to the person.
    std::string description() const;

    std::string errorDomain() const override { return "Export.SheetError"; }
    std::int64_t errorNumber() const override { return 0; }

private:
    Sheet sheet_;
    std::string reason_;
};

// Width and height of a page in points (1/72 inch).
struct PageSize {
    double width = 0;
    double height = 0;
    bool operator==(const PageSize&) const = default;
};

PageSize pageSize(CoverSheetContent::Paper paper);

// One PDF being drawn with cairo: its surface and context, with the creator
// and title in its document information. The bytes go to `output` as cairo
// writes them; `output` returns false when it cannot take them.
class SheetPdf {
public:
    using Output = std::function<bool(std::span<const std::uint8_t>)>;

    // Throws SheetError when no PDF can be begun.
    SheetPdf(SheetError::Sheet sheet, PageSize size, std::string_view title, Output output);
    ~SheetPdf();
    SheetPdf(const SheetPdf&) = delete;
    SheetPdf& operator=(const SheetPdf&) = delete;

    cairo_t* context() const { return context_; }
    // Ends the PDF; throws SheetError when anything of it failed to be drawn
    // or written.
    void close();

    // Draws a whole PDF with `draw` and returns its bytes; throws SheetError.
    static std::vector<std::uint8_t> bytes(SheetError::Sheet sheet, PageSize size,
                                           std::string_view title,
                                           const std::function<void(SheetPdf&)>& draw);

private:
    SheetError::Sheet sheet_;
    Output output_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    bool outputRefused_ = false;
    bool closed_ = false;

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
};

// Lays lines of text, label–value pairs, tables, wrapped paragraphs and file
// lines onto the pages of a PDF, from the top of each page down, breaking
// pages and numbering them. Positions are in points measured up from the
// bottom of the page; y is where the next element starts.
class Composer {
public:
    enum class Weight { regular, bold, mono };

    Composer(cairo_t* into, PageSize pageSize);
    ~Composer();
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    cairo_t* const context;
    const PageSize size;
    const double margin = 46;
    double y = 0;
    std::int64_t pageNumber = 0;
    // Drawn large and faint beneath the content of every page begun after it
    // is set.
    std::optional<std::string> watermark;
    // File names of printable ASCII are drawn from their shaped glyphs
    // without a layout, which gives the same page at a fraction of the cost;
    // off, every name is laid out.
    bool plainNamesUnlaid = true;

    // The width lines may take: the page width less both margins.
    double textWidth() const { return size.width - 2 * margin; }

    // Starts a page; begin() once, then elements, then end() once.
    void begin();
    void text(std::string_view text, Weight font, double fontSize);
    void pair(std::string_view label, std::string_view value);
    void table(const CoverSheetContent::Table& table);
    void paragraph(std::string_view text, double fontSize, Weight font = Weight::regular);
    void fileLine(std::string_view name, std::string_view digest);
    // Prints the page number at the foot and ends the page.
    void end();

private:
    // Held while the composer lives: the sheets' fonts are shared by every
    // thread and used by one composer at a time.
    std::unique_lock<std::recursive_mutex> fontsInUse_;
    PangoLayout* layout_;
    // The faces of the three weights, sized for each line.
    PangoFontDescription* faces_[3];
    // The glyphs of the sixteen hexadecimal digits in the digests' face, as
    // shaping sets them in any order: a digest is drawn from them without
    // being laid out. No font while not yet known, or when shaping the
    // digits is not that simple in this face.
    struct HexGlyphs {
        bool known = false;
        PangoFont* font = nullptr;
        std::uint32_t glyphs[16] = {};
        // The advance of every digit, in Pango units.
        int advance = 0;
    } hex_;
    // How the printable ASCII names of one face and size are itemized, learnt
    // on the first: no font when they do not come as one plain run.
    struct PlainRun {
        Weight font = Weight::regular;
        double fontSize = 0;
        PangoItem* item = nullptr;
        // The font's glyph of each code below 0x7F, and whether it is that
        // glyph's own code, the one the PDF names it by.
        std::uint32_t nominal[0x7F] = {};
        bool own[0x7F] = {};
        // Whether the shaped text came out as one glyph a character, each
        // its character's own: a PDF reader then reads the text from the
        // glyphs alone, and the text need not be handed to cairo with them.
        bool ownGlyphs(std::string_view text, const PangoGlyphString* glyphs) const;
    };
    std::vector<PlainRun> plainRuns_;

    // Ends the page and begins the next when an element of this height would
    // reach below the bottom margin.
    void room(double height);
    double measure(std::string_view text, Weight font, double fontSize);
    // Sets one line into the layout, ending in "…" when wider than maxWidth;
    // returns its width as it will be drawn.
    double prepare(std::string_view text, Weight font, double fontSize,
                   std::optional<double> maxWidth);
    // Draws the prepared line with its baseline origin at (x, deviceY) in
    // cairo's coordinates (y down).
    void show(double grey, double x, double deviceY);
    // Draws one line in the given grey (body grey by default) with its
    // baseline origin at (x, baseline).
    void draw(std::string_view text, Weight font, double fontSize, double x, double baseline,
              std::optional<double> maxWidth, double grey = 0.1);
    void row(const std::vector<std::string>& cells, const std::vector<double>& widths,
             Weight weight, bool rule);
    void setLine(std::string_view text, Weight font, double fontSize);
    // Draws a line of printable ASCII from the glyphs of its one run, shaped
    // as a laid-out line shapes them and drawn as draw() draws them, without
    // laying it out: the file list of a large bundle holds thousands of
    // names. False, having drawn nothing, for any other text, one that
    // needs more than one run, or one wider than `maxWidth`.
    bool drawPlain(std::string_view text, Weight font, double fontSize, double x, double baseline,
                   double maxWidth);
    // Draws a digest of lower-case hexadecimal digits from the shaped digits
    // when it fits `maxWidth`; false, having drawn nothing, otherwise.
    bool drawHex(std::string_view digest, double x, double baseline, double maxWidth);
    void learnHexGlyphs();
    // The run a name of printable ASCII with a letter in it is itemized as in
    // this face and size, or none when such names do not all come as one.
    PlainRun* plainRun(Weight font, double fontSize);
    void learnOwnGlyphs(PlainRun& run);
};

} // namespace rz
