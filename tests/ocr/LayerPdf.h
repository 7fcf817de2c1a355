#pragma once

// Kept to C++17: its source includes qpdf's headers, which clang cannot
// compile as C++20 against libstdc++ 12.

#include <string>
#include <vector>

namespace rz::test {

// A text drawn at a baseline position measured from the shown page's
// top-left corner, y downward (as cairo measures).
struct PlacedText {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 12;
};

// A page as it is shown: its size in points and its texts.
struct ShownPage {
    double width = 612;
    double height = 792;
    std::vector<PlacedText> texts;
};

// How a page is stored: turned by /Rotate so that it shows as drawn, its media
// box moved to an origin, its crop box (when inset > 0) inset on every side.
struct Storage {
    int rotation = 0;
    double originX = 0;
    double originY = 0;
    double cropInset = 0;
};

// A PDF with a text layer, drawn by cairo and adjusted with qpdf.
std::string makePdf(const std::vector<ShownPage>& pages, const Storage& storage = {});

// The PDF encrypted (AES-256) with these passwords; an empty user password
// opens without one.
std::string encryptPdf(const std::string& pdf, const std::string& userPassword,
                       const std::string& ownerPassword);

// A well-formed PDF with no pages.
std::string pdfWithoutPages();

// A PDF of A4 pages, each of the texts set by pango in the font (such as
// "Noto Sans Thai 11"), shaped as on paper and in the text's own direction,
// with inch margins: what a word processor writes.
std::string setTextPdf(const std::vector<std::string>& pages, const std::string& font);

// The PDF without its fonts' maps from glyphs to text (/ToUnicode), as some
// producers write it: only the glyphs are left.
std::string withoutToUnicode(const std::string& pdf);

} // namespace rz::test
