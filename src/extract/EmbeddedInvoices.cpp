#include "extract/EmbeddedInvoices.h"

#include "extract/ExpatParser.h"

#include <array>
#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <utility>

namespace rz::EmbeddedInvoices {
namespace {

// Name-tree nodes and their pairs read in one PDF, all together.
constexpr std::size_t maximumSteps = 100'000;
// Attachment content decoded in one PDF, all attempts together, so that many
// distinct oversized streams cannot add up.
constexpr std::size_t maximumDecodedBytes = 3 * maximumXMLBytes;

// The window after the guideline element in which the profile is looked for,
// in characters.
constexpr int profileWindow = 600;

std::string lowerCased(const std::string& text) {
    std::string lower;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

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

std::optional<std::string> textString(QPDFObjectHandle object) {
    if (!object.isString()) {
        return std::nullopt;
    }
    return object.getUTF8Value();
}

bool isWellFormedXML(std::span<const std::uint8_t> bytes) {
    ExpatParser parser(false);
    return parser.parseAll(bytes);
}

class Search {
public:
    std::optional<EmbeddedInvoice> found;

    // Depth first: a node's own pairs, then its kids.
    void walk(QPDFObjectHandle node, int depth) {
        if (found || depth > maximumDepth || !spend()) {
            return;
        }
        if (node.isIndirect() && !visitedNodes_.insert(node.getObjGen()).second) {
            return;
        }
        QPDFObjectHandle pairs = node.getKey("/Names");
        if (pairs.isArray()) {
            int count = pairs.getArrayNItems();
            for (int i = 0; i + 1 < count && !found && spend(); i += 2) {
                QPDFObjectHandle key = pairs.getArrayItem(i);
                QPDFObjectHandle specification = pairs.getArrayItem(i + 1);
                if (key.isString() && specification.isDictionary()) {
                    visit(key.getUTF8Value(), specification);
                }
            }
        }
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (kids.isArray()) {
            int count = kids.getArrayNItems();
            for (int i = 0; i < count && !found; ++i) {
                QPDFObjectHandle kid = kids.getArrayItem(i);
                if (kid.isDictionary()) {
                    walk(kid, depth + 1);
                }
            }
        }
    }

private:
    std::set<QPDFObjGen> visitedNodes_;
    std::set<QPDFObjGen> triedStreams_;
    std::size_t steps_ = 0;
    std::size_t decoded_ = 0;

    bool spend() { return ++steps_ <= maximumSteps; }

    void visit(const std::string& key, QPDFObjectHandle specification) {
        std::string name = fileName(specification).value_or(key);
        std::string lowerName = lowerCased(name);
        if (!names().contains(lowerName) && !names().contains(lowerCased(key))) {
            return;
        }
        std::optional<std::vector<std::uint8_t>> content;
        try {
            content = streamData(specification);
        } catch (const std::exception&) {
            return; // an unreadable stream is passed over
        }
        if (!content || !isWellFormedXML(*content)) {
            return;
        }
        auto guessed = profile(*content);
        found = EmbeddedInvoice{std::move(lowerName), std::move(*content), std::move(guessed)};
    }

    static std::optional<std::string> fileName(QPDFObjectHandle specification) {
        if (auto name = textString(specification.getKey("/UF"))) {
            return name;
        }
        return textString(specification.getKey("/F"));
    }

    std::optional<std::vector<std::uint8_t>> streamData(QPDFObjectHandle specification) {
        QPDFObjectHandle files = specification.getKey("/EF");
        if (!files.isDictionary()) {
            return std::nullopt;
        }
        for (const char* entry : {"/UF", "/F"}) {
            if (auto content = rawContent(files.getKey(entry))) {
                return content;
            }
        }
        return std::nullopt;
    }

    // The stream's content with its general filters undone; absent for
    // content left in an image or other specialised encoding, for a decoding
    // error and for content over the limits.
    std::optional<std::vector<std::uint8_t>> rawContent(QPDFObjectHandle stream) {
        if (!stream.isStream() || !triedStreams_.insert(stream.getObjGen()).second ||
            decoded_ >= maximumDecodedBytes) {
            return std::nullopt;
        }
        bool decodable = false;
        stream.pipeStreamData(nullptr, &decodable, 0, qpdf_dl_specialized, true);
        if (!decodable) {
            return std::nullopt;
        }
        LimitedSink sink(std::min(maximumXMLBytes, maximumDecodedBytes - decoded_));
        bool decoded = false;
        bool succeeded = false;
        try {
            succeeded = stream.pipeStreamData(&sink, &decoded, 0, qpdf_dl_specialized, true);
        } catch (const std::exception&) {
            succeeded = false;
        }
        decoded_ += sink.bytes().size();
        if (!succeeded || !decoded || sink.exceeded()) {
            return std::nullopt;
        }
        return std::move(sink.bytes());
    }
};

bool isValidUTF8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - i, 4));
        std::int32_t offset = 0;
        UChar32 c = 0;
        U8_NEXT(bytes.data() + i, offset, length, c);
        if (c < 0) {
            return false;
        }
        i += static_cast<std::size_t>(offset);
    }
    return true;
}

} // namespace

const std::set<std::string, std::less<>>& names() {
    static const std::set<std::string, std::less<>> accepted = {
        "factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"};
    return accepted;
}

std::optional<EmbeddedInvoice> find(std::span<const std::uint8_t> pdf) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document", reinterpret_cast<const char*>(pdf.data()),
                                   pdf.size());
        QPDFObjectHandle catalog = document.getRoot();
        if (!catalog.isDictionary()) {
            return std::nullopt;
        }
        QPDFObjectHandle nameDictionary = catalog.getKey("/Names");
        if (!nameDictionary.isDictionary()) {
            return std::nullopt;
        }
        QPDFObjectHandle tree = nameDictionary.getKey("/EmbeddedFiles");
        if (!tree.isDictionary()) {
            return std::nullopt;
        }
        Search search;
        try {
            search.walk(tree, 0);
        } catch (const std::exception&) {
            // A damaged part of the tree ends the walk; an invoice found
            // before it still counts.
        }
        return std::move(search.found);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> profile(std::span<const std::uint8_t> xml) {
    if (!isValidUTF8(xml)) {
        return std::nullopt;
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(reinterpret_cast<const char*>(xml.data()),
                         static_cast<std::int32_t>(std::min<std::size_t>(xml.size(), INT32_MAX))));
    text.toLower(icu::Locale::getRoot());
    static const icu::UnicodeString element =
        icu::UnicodeString::fromUTF8("guidelinespecifieddocumentcontextparameter");
    std::int32_t at = text.indexOf(element);
    if (at < 0) {
        return std::nullopt;
    }
    std::int32_t start = at + element.length();

    // Characters are user-perceived characters, as the window is meant for
    // readers of the file.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int32_t end = start;
    if (U_SUCCESS(status)) {
        characters->setText(text);
        std::int32_t boundary = characters->following(start);
        for (int counted = 0; counted < profileWindow && boundary != icu::BreakIterator::DONE;
             ++counted) {
            end = boundary;
            boundary = characters->next();
        }
    } else {
        end = std::min(text.length(), start + profileWindow);
    }
    icu::UnicodeString window = text.tempSubStringBetween(start, end);

    static constexpr std::array<std::pair<const char*, const char*>, 6> labels = {{
        {"xrechnung", "XRECHNUNG"},
        {"extended", "EXTENDED"},
        {"basicwl", "BASIC WL"},
        {":basic", "BASIC"},
        {"minimum", "MINIMUM"},
        {"en16931", "EN16931"},
    }};
    for (const auto& [fragment, label] : labels) {
        if (window.indexOf(icu::UnicodeString::fromUTF8(fragment)) >= 0) {
            return std::string(label);
        }
    }
    return std::nullopt;
}

} // namespace rz::EmbeddedInvoices
