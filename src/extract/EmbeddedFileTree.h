#pragma once

// This header and its source keep to C++17: the source includes qpdf's
// headers, which clang cannot compile as C++20 against libstdc++ 12.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The embedded-files name tree of a PDF (the document-level attachments),
// walked depth first with qpdf: a node's own key and file-specification pairs
// in order, then its kids. The walk is bounded against crafted trees: nodes
// deeper than maximumDepth are ignored, a node reached a second time (shared
// kids, cycles) is skipped, and at most maximumSteps nodes and pairs are read.
class EmbeddedFileTree {
public:
    static constexpr int maximumDepth = 15;
    static constexpr std::size_t maximumSteps = 100'000;
    // Content decoded beyond this is refused while it is being decoded.
    static constexpr std::size_t maximumContentBytes = 20'000'000;
    // All content decoded in one walk, so many oversized streams cannot add up.
    static constexpr std::size_t maximumDecodedBytes = 3 * maximumContentBytes;

    // One pair of the tree: its key and the file specification it names.
    class Entry {
    public:
        virtual ~Entry() = default;
        // The key as a text string (PDFDocEncoding or UTF-16 decoded to UTF-8).
        virtual const std::string& key() const = 0;
        // The specification's "UF" text string, else its "F" one.
        virtual std::optional<std::string> fileName() const = 0;
        // The "UF", else the "F", embedded-file stream of the specification
        // with its general filters undone; absent for content in an image or
        // other specialised encoding, a decoding error, a stream already tried
        // in this walk and content beyond the limits.
        virtual std::optional<std::vector<std::uint8_t>> content() = 0;
    };

    // The visitor answers true to end the walk.
    using Visitor = std::function<bool(Entry& entry)>;

    // Walks the tree of the PDF in the bytes. False when the bytes are not a
    // readable PDF or it has no embedded-files tree; a damaged part met
    // during the walk ends it quietly. Never throws.
    static bool walk(const std::uint8_t* data, std::size_t size, const Visitor& visitor);
};

} // namespace rz
