#pragma once

#include <cstdint>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::test {

// Builds a one-page PDF with a hand-made embedded-files name tree, so that
// tests can give it any shape: keys, file names, streams, depth, sharing.
class AttachmentPdf {
public:
    AttachmentPdf();

    // An embedded-file stream; without a filter the writer deflates it.
    QPDFObjectHandle stream(std::string_view content);
    // A stream whose bytes stay as given under that filter name ("/DCTDecode").
    QPDFObjectHandle encodedStream(std::string_view content, std::string_view filter);

    struct Specification {
        std::optional<std::string> uf;
        std::optional<std::string> f;
        std::optional<QPDFObjectHandle> ufStream;
        std::optional<QPDFObjectHandle> fStream;
    };
    QPDFObjectHandle specification(const Specification& specification);
    // A file specification named `name` whose "UF" stream holds `content`.
    QPDFObjectHandle attachment(std::string_view name, std::string_view content);

    // A name-tree node (indirect) with "Names" (keys and values in order, odd
    // lists allowed) and "Kids".
    QPDFObjectHandle node(const std::vector<QPDFObjectHandle>& names,
                          const std::vector<QPDFObjectHandle>& kids = {});
    static QPDFObjectHandle key(std::string_view text);

    void setTree(QPDFObjectHandle root);
    // The PDF; with object streams, the catalog and the tree's dictionaries
    // are compressed into them.
    std::vector<std::uint8_t> bytes(bool objectStreams = false);

private:
    QPDF pdf_;
};

} // namespace rz::test
