#pragma once

// Included by sources kept to C++17 (they include qpdf's headers): nothing
// here may need C++20.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rz {

// An opened PDF whose pages are edited in memory: turned, removed, or copied
// into another document. Move-only; the bytes it was opened from are copied.
class PDFDocument {
public:
    // A size in points, the page's crop box as shown (its sides exchanged for a
    // page turned a quarter).
    struct PageSize {
        double width = 0;
        double height = 0;
    };

    PDFDocument(PDFDocument&&) noexcept;
    PDFDocument& operator=(PDFDocument&&) noexcept;
    ~PDFDocument();

    // Nothing when the bytes are not a PDF that opens without a password.
    static std::optional<PDFDocument> open(const std::uint8_t* bytes, std::size_t size);
    static std::optional<PDFDocument> open(const std::vector<std::uint8_t>& bytes);
    // A document without pages.
    static PDFDocument empty();

    std::int64_t pageCount() const;
    // The page's /Rotate, 0, 90, 180 or 270. Pages are counted from 0.
    std::int64_t rotation(std::int64_t page) const;
    // Sets the page's /Rotate; `degrees` is taken modulo 360 and must then be
    // a multiple of 90.
    void setRotation(std::int64_t page, std::int64_t degrees);
    PageSize pageSize(std::int64_t page) const;
    void removePage(std::int64_t page);
    // Appends a copy of `from`'s page (with what it uses). The same page
    // appended twice shows twice.
    void appendPage(const PDFDocument& from, std::int64_t page);

    // The document written anew: object streams, every stream compressed.
    // Empty when it cannot be written.
    std::vector<std::uint8_t> data() const;
    // As data(), with images saved as JPEG and reduced to screen resolution
    // where that makes them smaller. Empty when it cannot be written.
    std::vector<std::uint8_t> dataWithScreenImages() const;

private:
    struct State;
    explicit PDFDocument(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace rz
