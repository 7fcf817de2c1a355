#include "extract/EmbeddedFileTree.h"

#include "core/HexDigit.h"

#include <algorithm>
#include <cstring>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <stdexcept>
#include <utility>

namespace rz {
namespace {

// Collects decoded stream content and stops the decoding, by throwing, as
// soon as it would pass its limit.
class LimitedSink : public Pipeline {
public:
    explicit LimitedSink(std::size_t limit) : Pipeline("attachment", nullptr), limit_(limit) {}

    void write(unsigned char const* data, size_t length) override {
        if (length > limit_ - bytes_.size()) {
            exceeded_ = true;
            throw std::length_error("attachment content over its limit");
        }
        bytes_.insert(bytes_.end(), data, data + length);
    }
    void finish() override {}

    bool exceeded() const { return exceeded_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::size_t limit_;
    bool exceeded_ = false;
    std::vector<std::uint8_t> bytes_;
};

bool isPdfDelimiterOrSpace(std::uint8_t c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '(' ||
           c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

int hexValue(std::uint8_t c) {
    return hexDigitValue(static_cast<char>(c));
}

// Whether the bytes hold, anywhere, the name /EmbeddedFiles, or a name that
// marks an object stream or a cross-reference stream (/ObjStm, /XRef), with
// "#xx" escapes undone. The tree hangs from the catalog's /Names
// dictionary, which is written out in the file unless it is compressed in an
// object stream, which only a cross-reference stream can point to: a file
// with none of these names has no tree. Telling that from the bytes takes a
// fraction of what parsing even a small PDF costs.
bool mayHoldTree(const std::uint8_t* data, std::size_t size) {
    static const char* const names[] = {"EmbeddedFiles", "ObjStm", "XRef"};
    const std::uint8_t* const end = data + size;
    const std::uint8_t* at = data;
    while (at < end) {
        const auto* slash = static_cast<const std::uint8_t*>(std::memchr(at, '/', end - at));
        if (slash == nullptr) {
            return false;
        }
        at = slash + 1;
        // Most names begin with none of the wanted names' first letters nor
        // an escape: passed over without being decoded.
        if (at < end && *at != 'E' && *at != 'O' && *at != 'X' && *at != '#') {
            continue;
        }
        // The name, decoded, up to one character longer than the longest wanted.
        char name[15];
        std::size_t length = 0;
        while (at < end && !isPdfDelimiterOrSpace(*at) && length < sizeof name) {
            int c = *at++;
            if (c == '#' && end - at >= 2 && hexValue(at[0]) >= 0 && hexValue(at[1]) >= 0) {
                c = hexValue(at[0]) * 16 + hexValue(at[1]);
                at += 2;
            }
            name[length++] = static_cast<char>(c);
        }
        for (const char* wanted : names) {
            if (length == std::strlen(wanted) && std::memcmp(name, wanted, length) == 0) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::string> textString(QPDFObjectHandle object) {
    if (!object.isString()) {
        return std::nullopt;
    }
    return object.getUTF8Value();
}

class Walk {
public:
    explicit Walk(const EmbeddedFileTree::Visitor& visitor) : visitor_(visitor) {}

    void node(QPDFObjectHandle current, int depth) {
        if (done_ || depth > EmbeddedFileTree::maximumDepth || !spend()) {
            return;
        }
        if (current.isIndirect() && !visitedNodes_.insert(current.getObjGen()).second) {
            return;
        }
        QPDFObjectHandle pairs = current.getKey("/Names");
        if (pairs.isArray()) {
            int count = pairs.getArrayNItems();
            for (int i = 0; i + 1 < count && !done_ && spend(); i += 2) {
                QPDFObjectHandle key = pairs.getArrayItem(i);
                QPDFObjectHandle specification = pairs.getArrayItem(i + 1);
                if (key.isString() && specification.isDictionary()) {
                    Pair pair(*this, key.getUTF8Value(), specification);
                    done_ = visitor_(pair);
                }
            }
        }
        QPDFObjectHandle kids = current.getKey("/Kids");
        if (kids.isArray()) {
            int count = kids.getArrayNItems();
            for (int i = 0; i < count && !done_; ++i) {
                QPDFObjectHandle kid = kids.getArrayItem(i);
                if (kid.isDictionary()) {
                    node(kid, depth + 1);
                }
            }
        }
    }

private:
    class Pair : public EmbeddedFileTree::Entry {
    public:
        Pair(Walk& walk, std::string key, QPDFObjectHandle specification)
            : walk_(walk), key_(std::move(key)), specification_(std::move(specification)) {}

        const std::string& key() const override { return key_; }

        std::optional<std::string> fileName() const override {
            QPDFObjectHandle specification = specification_; // qpdf reads through handles
            if (auto name = textString(specification.getKey("/UF"))) {
                return name;
            }
            return textString(specification.getKey("/F"));
        }

        std::optional<std::vector<std::uint8_t>> content() override {
            try {
                QPDFObjectHandle files = specification_.getKey("/EF");
                if (!files.isDictionary()) {
                    return std::nullopt;
                }
                for (const char* entry : {"/UF", "/F"}) {
                    if (auto data = walk_.decoded(files.getKey(entry))) {
                        return data;
                    }
                }
            } catch (const std::exception&) {
                // An unreadable stream is passed over like a missing one.
            }
            return std::nullopt;
        }

    private:
        Walk& walk_;
        std::string key_;
        QPDFObjectHandle specification_;
    };

    const EmbeddedFileTree::Visitor& visitor_;
    std::set<QPDFObjGen> visitedNodes_;
    std::set<QPDFObjGen> triedStreams_;
    std::size_t steps_ = 0;
    std::size_t decodedBytes_ = 0;
    bool done_ = false;

    bool spend() { return ++steps_ <= EmbeddedFileTree::maximumSteps; }

    std::optional<std::vector<std::uint8_t>> decoded(QPDFObjectHandle stream) {
        if (!stream.isStream() || !triedStreams_.insert(stream.getObjGen()).second ||
            decodedBytes_ >= EmbeddedFileTree::maximumDecodedBytes) {
            return std::nullopt;
        }
        // Only content whose filters qpdf can undo without loss counts as
        // raw; image encodings (DCT, JPX, JBIG2, CCITT) stay refused.
        bool decodable = false;
        stream.pipeStreamData(nullptr, &decodable, 0, qpdf_dl_specialized, true);
        if (!decodable) {
            return std::nullopt;
        }
        LimitedSink sink(std::min(EmbeddedFileTree::maximumContentBytes,
                                  EmbeddedFileTree::maximumDecodedBytes - decodedBytes_));
        bool filtered = false;
        bool succeeded = false;
        try {
            succeeded = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true);
        } catch (const std::exception&) {
            succeeded = false;
        }
        decodedBytes_ += sink.bytes().size();
        if (!succeeded || !filtered || sink.exceeded()) {
            return std::nullopt;
        }
        return std::move(sink.bytes());
    }
};

} // namespace

bool EmbeddedFileTree::walk(const std::uint8_t* data, std::size_t size, const Visitor& visitor) {
    if (!mayHoldTree(data, size)) {
        return false;
    }
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", reinterpret_cast<const char*>(data), size);
        QPDFObjectHandle catalog = document.getRoot();
        if (!catalog.isDictionary()) {
            return false;
        }
        QPDFObjectHandle names = catalog.getKey("/Names");
        if (!names.isDictionary()) {
            return false;
        }
        QPDFObjectHandle tree = names.getKey("/EmbeddedFiles");
        if (!tree.isDictionary()) {
            return false;
        }
        Walk walk(visitor);
        try {
            walk.node(tree, 0);
        } catch (const std::exception&) {
            // A damaged part of the tree ends the walk; what the visitor
            // took before it stands.
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace rz
