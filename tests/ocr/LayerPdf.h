#pragma once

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

} // namespace rz::test
