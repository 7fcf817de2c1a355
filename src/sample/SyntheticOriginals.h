#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Document files the intake can really read, made from a few lines of text:
// one-page A4 PDFs in Helvetica with a genuine text layer (optionally carrying
// an XML attachment the way a hybrid invoice does), JPEG text pages that only
// text recognition can read, and the minimal CII invoice such a hybrid PDF
// carries. Every operation is a pure function from its arguments to bytes:
// nothing is written, nothing is remembered, nothing throws.
namespace SyntheticOriginals {

using Bytes = std::vector<std::uint8_t>;

// One piece of text at a fixed place: the start of its baseline in PDF points
// from the bottom-left corner of the A4 page (595 × 842), and its font size.
struct Placed {
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;

    Placed(std::string text_, double x_, double y_, double size_)
        : text(std::move(text_)), x(x_), y(y_), size(size_) {}
};

// A file carried inside the PDF: its name as PDF readers list it, its bytes.
struct Attachment {
    std::string name;
    Bytes data;
};

// One run of 12-point text from (56, 780), each line 18 points below the last.
Bytes pdf(const std::vector<std::string>& lines,
          const std::optional<Attachment>& embedded = std::nullopt);

// Each piece drawn where it says, in its own size.
Bytes pdf(const std::vector<Placed>& placed,
          const std::optional<Attachment>& embedded = std::nullopt);

// A ready page content stream.
Bytes pdfWithContent(std::string_view content,
                     const std::optional<Attachment>& embedded = std::nullopt);

// A light-grey page 360 pixels wide with the lines in dark grey; empty bytes
// when the image cannot be made.
Bytes jpeg(const std::vector<std::string>& lines);

// The minimal CII invoice (UTF-8) a hybrid PDF carries; the dashes of the
// date are dropped ("2026-10-05" becomes "20261005"). The seller's name goes
// in as it stands, unescaped: a name with "&" gives XML that is not
// well-formed, the kind of file readers of hybrid invoices meet. The other
// values are escaped.
Bytes facturX(std::string_view number, std::string_view date, std::string_view seller,
              std::string_view total, std::string_view currency);

// Text content of an XML element: "&", "<" and ">" escaped.
std::string xmlEscaped(std::string_view text);

// Text as the bytes of a PDF page string in WinAnsiEncoding (without the
// parentheses around it).
std::string winAnsi(std::string_view text);

} // namespace SyntheticOriginals
} // namespace rz
