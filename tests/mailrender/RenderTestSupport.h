#pragma once

#include "mailrender/WebEmailRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rz::testing {

// What a command printed on its standard output.
std::string commandOutput(const std::string& command);

// The PDF written to a temporary file for poppler's tools, and read by them.
class PdfFile {
public:
    explicit PdfFile(const std::vector<std::uint8_t>& bytes);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;
    ~PdfFile();

    std::string info() const;             // pdfinfo
    std::string text(int page = 0) const; // pdftotext -layout, one page or all
    std::string images() const;           // pdfimages -list
    std::string words() const;            // pdftotext -bbox: each word with its box
    int pages() const;

private:
    std::string path_;
};

// A short plain e-mail from a shop, with a subject.
inline RenderableEmail plainEmail(std::string text) {
    RenderableEmail email;
    email.html = std::move(text);
    email.isPlainText = true;
    email.from = "Cafe Shop <billing@cafe.example>";
    email.subject = "Your receipt";
    return email;
}

// A renderer that waits long enough for each stage on a loaded test machine,
// where many web engines start at once: the stage limits are tested on their own.
inline WebEmailRenderer patientRenderer() {
    WebEmailRenderer renderer;
    renderer.timeout = 120;
    return renderer;
}

} // namespace rz::testing
