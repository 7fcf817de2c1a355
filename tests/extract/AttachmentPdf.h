#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPDF;

namespace rz::test {

// An object of the PDF being made. qpdf's own handle stays in the source:
// clang cannot compile qpdf's headers as C++20 against libstdc++ 12, and the
// tests that build these PDFs are C++20.
class PdfObject {
public:
    // Objects that are no file specification, for the places one belongs.
    static PdfObject integer(long long value);
    static PdfObject name(std::string_view name);

    // A name-tree node's "Kids", replaced by these.
    void setKids(const std::vector<PdfObject>& kids);

    struct Held;
    std::shared_ptr<Held> held;
};

// Builds a one-page PDF with a hand-made embedded-files name tree, so that
// tests can give it any shape: keys, file names, streams, depth, sharing.
class AttachmentPdf {
public:
    AttachmentPdf();
    ~AttachmentPdf();
    AttachmentPdf(const AttachmentPdf&) = delete;
    AttachmentPdf& operator=(const AttachmentPdf&) = delete;

    // An embedded-file stream; without a filter the writer deflates it.
    PdfObject stream(std::string_view content);
    // A stream whose bytes stay as given under that filter name ("/DCTDecode").
    PdfObject encodedStream(std::string_view content, std::string_view filter);

    struct Specification {
        std::optional<std::string> uf;
        std::optional<std::string> f;
        std::optional<PdfObject> ufStream;
        std::optional<PdfObject> fStream;
    };
    PdfObject specification(const Specification& specification);
    // A file specification named `name` whose "UF" stream holds `content`.
    PdfObject attachment(std::string_view name, std::string_view content);

    // A name-tree node (indirect) with "Names" (keys and values in order, odd
    // lists allowed) and "Kids".
    PdfObject node(const std::vector<PdfObject>& names, const std::vector<PdfObject>& kids = {});
    static PdfObject key(std::string_view text);

    void setTree(const PdfObject& root);
    // The PDF; with object streams, the catalog and the tree's dictionaries
    // are compressed into them.
    std::vector<std::uint8_t> bytes(bool objectStreams = false);

private:
    std::unique_ptr<QPDF> pdf_;
};

} // namespace rz::test
