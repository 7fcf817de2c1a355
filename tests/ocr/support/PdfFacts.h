#pragma once

// Kept to C++17: its source includes qpdf's headers, which clang cannot
// compile as C++20 against libstdc++ 12.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rz::test {

// What qpdf reads of a PDF: whether it is encrypted, and its page count.
struct PdfFacts {
    bool encrypted = false;
    std::size_t pages = 0;
};

// Absent when qpdf cannot read the bytes as a PDF.
std::optional<PdfFacts> pdfFacts(const std::string& pdf);

// An image XObject of a page as stored: its filter, colour space, bits per
// component, size, the stream's bytes still encoded, and whether its decoding
// parameters name a PNG predictor.
struct StoredImage {
    std::string filter;
    std::string colourSpace;
    int bitsPerComponent = 0;
    long long width = 0;
    long long height = 0;
    std::string data;
    bool pngPredictor = false;
};

// The images of the first page's resources.
std::vector<StoredImage> firstPageImages(const std::string& pdf);

// The PDF with /Rotate set on one page (0-based), written again by qpdf.
std::string withRotation(const std::string& pdf, std::size_t pageIndex, int rotation);

} // namespace rz::test
