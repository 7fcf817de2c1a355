// PDFs reach the signer and its verification from outside: originals to be
// signed and signed files to be checked. The text-based structure reader and
// the verification built on it must refuse what they cannot read with their
// own failure, never crash, read past the file or walk a page tree without
// bound.
//
// The input goes to the structure reader, whose findings must point inside
// the file, and to verification, whose every report must keep to its values;
// the later-revision check runs at every signature's end and at a few
// positions of its own.
#include "sign/PAdESReport.h"
#include "sign/PDFStructure.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const rz::PDFStructure structure = rz::PDFStructure::read(bytes);
        if (structure.pages.empty() || structure.pages.size() > rz::PDFStructure::pageNodeBudget) {
            std::abort();
        }
        for (const rz::PDFStructure::Object& page : structure.pages) {
            if (page.body.size() > size) {
                std::abort();
            }
            // An array the page names by reference is read from the file:
            // written in place, it holds no more than the file does.
            if (const auto inlined = rz::PDFStructure::inlinedArray(page.body, "/Annots", text)) {
                if (inlined->size() > page.body.size() + size + 3) {
                    std::abort();
                }
            }
        }
    } catch (const rz::PAdES::Failure&) {
        // A refusal with the reader's own failure.
    }

    for (const rz::PAdES::Report& report : rz::PAdES::verify(bytes)) {
        if (report.intact == report.problem.has_value() ||
            (report.level != "B-B" && report.level != "B-T" && report.level != "—") ||
            (report.onlySignedAfter && report.coversWholeDocument) ||
            report.integrityLine().empty()) {
            std::abort();
        }
    }
    for (const std::size_t position : {std::size_t{0}, size / 3, size / 2, size}) {
        rz::PAdES::onlyAddsSignatures(bytes, position);
    }
    rz::PAdES::normalised(text);
    rz::PAdES::annotations(text);
    return 0;
}
