#pragma once

// Kept to C++17 in its source, which includes qpdf's headers.

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Outside PDFs pass qpdf before poppler draws them: poppler's own repair of a
// damaged file can run for minutes, qpdf's is quick and bounded.
namespace PDFRepair {

// The bytes to draw: the file as qpdf writes it anew, repaired where it had
// to be; nothing when qpdf cannot open it at all (not a PDF, a password is
// needed) or it has no page.
std::optional<std::string> drawable(std::string_view bytes);

} // namespace PDFRepair
} // namespace rz
