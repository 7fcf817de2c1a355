#pragma once

#include "sign/DER.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Small PDFs written byte by byte, with classic cross-reference tables, and
// incremental updates appended to them: the documents signing tests sign,
// alter and sign again.
namespace rz::pdf_fixture {

// Objects by number, each the text between "N 0 obj\n" and "\nendobj".
using Objects = std::map<std::int64_t, std::string>;

inline std::string contentStream(std::string_view content) {
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) +
           "\nendstream";
}

// A document of `pages` pages: 1 catalog, 2 page tree, 3 font, then a page
// and its content stream for each page.
inline Objects pagesDocument(int pages, std::string_view catalogExtra = {},
                             std::string_view pageExtra = {}) {
    Objects objects;
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        const std::int64_t number = 4 + 2 * page;
        kids += (page == 0 ? "" : " ") + std::to_string(number) + " 0 R";
        objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(number + 1) +
                          " 0 R /Resources << /Font << /F1 3 0 R >> >>" + std::string(pageExtra) +
                          " >>";
        objects[number + 1] = contentStream("BT /F1 36 Tf 72 650 Td (Page " +
                                            std::to_string(page + 1) + " of the contract) Tj ET");
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R" + std::string(catalogExtra) + " >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return objects;
}

inline std::int64_t lastStartxref(std::string_view pdf) {
    const std::size_t at = pdf.rfind("startxref");
    return std::stoll(std::string(pdf.substr(at + 9)));
}

// Appends `objects` with a cross-reference section and a trailer; with
// `previous` the section is an incremental update of that document.
inline void writeSection(std::string& pdf, const Objects& objects, std::string_view trailerEntries,
                         bool update) {
    std::vector<std::pair<std::int64_t, std::size_t>> offsets;
    for (const auto& [number, body] : objects) {
        offsets.emplace_back(number, pdf.size());
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n";
    if (!update) {
        pdf += "0 1\n0000000000 65535 f \n";
    }
    for (const auto& [number, offset] : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += std::to_string(number) + " 1\n" + entry;
    }
    pdf += "trailer\n<< " + std::string(trailerEntries) + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

inline std::int64_t sizeOf(const Objects& objects) {
    return objects.empty() ? 1 : objects.rbegin()->first + 1;
}

// The whole file; the trailer holds /Size, /Root 1 0 R and `trailerExtra`.
inline std::string write(const Objects& objects, std::string_view trailerExtra = {}) {
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    writeSection(pdf, objects,
                 "/Size " + std::to_string(sizeOf(objects)) + " /Root 1 0 R" +
                     std::string(trailerExtra),
                 false);
    return pdf;
}

// An incremental update of `pdf` holding `objects`, its trailer pointing at
// `root` with /Prev to the last section.
inline std::string update(std::string pdf, const Objects& objects, std::int64_t size,
                          std::int64_t root = 1, std::string_view trailerExtra = {}) {
    const std::int64_t previous = lastStartxref(pdf);
    writeSection(pdf, objects,
                 "/Size " + std::to_string(size) + " /Root " + std::to_string(root) +
                     " 0 R /Prev " + std::to_string(previous) + std::string(trailerExtra),
                 true);
    return pdf;
}

inline DER::Bytes bytes(std::string_view text) {
    return DER::Bytes(text.begin(), text.end());
}

inline std::string text(DER::ByteView bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace rz::pdf_fixture
