#pragma once

// Kept to C++17: its source includes qpdf's headers, which clang cannot
// compile as C++20 against libstdc++ 12.

#include <cstddef>
#include <optional>
#include <string>

namespace rz::test {

// What qpdf reads of a PDF: whether it is encrypted, and its page count.
struct PdfFacts {
    bool encrypted = false;
    std::size_t pages = 0;
};

// Absent when qpdf cannot read the bytes as a PDF.
std::optional<PdfFacts> pdfFacts(const std::string& pdf);

// The PDF with /Rotate set on one page (0-based), written again by qpdf.
std::string withRotation(const std::string& pdf, std::size_t pageIndex, int rotation);

} // namespace rz::test
