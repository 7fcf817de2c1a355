/*
 * Turns the text model into JSON and back, joins its texts and hashes its values. Writing climbs
 * from boxes to pages through the encode() overloads, and json() then dumps the finished tree.
 * Reading parses the whole input first and walks down from pages to words, checking the type of
 * each value it takes. Both directions report failure by throwing TextDocumentError, so a caller
 * never receives a half-built result. The key names and enumeration names used here are the stored
 * format, and the two directions have to change together.
 */
#include "ocr/TextDocument.h"

#include "ocr/HashCombine.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace rz {

namespace {

using Json = nlohmann::json;

// These names appear in stored JSON, so renaming one makes files that hold the old name
// unreadable.
constexpr auto scripts = rawTextCases<TextBlock::Script>({
    {TextBlock::Script::latin, "latin"},
    {TextBlock::Script::arabic, "arabic"},
    {TextBlock::Script::mixed, "mixed"},
    {TextBlock::Script::digits, "digits"},
});

constexpr auto aligns = rawTextCases<TextBlock::Align>({
    {TextBlock::Align::left, "left"},
    {TextBlock::Align::right, "right"},
    {TextBlock::Align::center, "center"},
});

constexpr auto sources = rawTextCases<TextPage::Source>({
    {TextPage::Source::layer, "layer"},
    {TextPage::Source::ocr, "ocr"},
});

template <typename Parts, typename Text>
std::string joined(const Parts& parts, std::string_view separator, Text text) {
    std::string out;
    // A flag is used rather than a test for empty `out`, because the first part may itself be
    // empty: "" and "a" joined by "\n" have to give "\na", not "a".
    bool first = true;
    for (const auto& part : parts) {
        if (!first) {
            out += separator;
        }
        first = false;
        out += text(part);
    }
    return out;
}

// Writing

double finite(double value, const char* field) {
    // JSON has no NaN or infinity, and the library would write null in their place, which
    // doubleMember() refuses on reading. Throwing here keeps such a file from being written.
    if (!std::isfinite(value)) {
        throw TextDocumentError::encodingFailed(std::string("not a finite number in ") + field);
    }
    return value;
}

// The order of the assignments doesn't matter for the output: the library's default object type
// sorts its keys, so this box is written as h, w, x, y.
Json encode(const Box& box) {
    Json out = Json::object();
    out["x"] = finite(box.x, "a box");
    out["y"] = finite(box.y, "a box");
    out["w"] = finite(box.w, "a box");
    out["h"] = finite(box.h, "a box");
    return out;
}

Json encode(const TextWord& word) {
    Json out = Json::object();
    out["text"] = word.text;
    out["conf"] = finite(word.conf, "a word confidence");
    out["bbox"] = encode(word.bbox);
    return out;
}

Json encode(const TextLine& line) {
    Json words = Json::array();
    for (const auto& word : line.words) {
        words.push_back(encode(word));
    }
    Json out = Json::object();
    out["text"] = line.text;
    out["conf"] = finite(line.conf, "a line confidence");
    out["bbox"] = encode(line.bbox);
    // Moved, since copying would duplicate the whole subtree of words.
    out["words"] = std::move(words);
    return out;
}

Json encode(const TextBlock& block) {
    Json lines = Json::array();
    for (const auto& line : block.lines) {
        lines.push_back(encode(line));
    }
    Json out = Json::object();
    out["bbox"] = encode(block.bbox);
    out["script"] = toRaw(block.script);
    out["align"] = toRaw(block.align);
    out["lines"] = std::move(lines);
    return out;
}

Json encode(const TextPage& page) {
    Json blocks = Json::array();
    for (const auto& block : page.blocks) {
        blocks.push_back(encode(block));
    }
    Json out = Json::object();
    out["index"] = page.index;
    out["width_pt"] = finite(page.width_pt, "a page width");
    out["height_pt"] = finite(page.height_pt, "a page height");
    out["rotation"] = page.rotation;
    // An absent guess leaves no key at all. decodePage() reads a missing key and a null alike as
    // absent.
    if (page.lang_guess) {
        out["lang_guess"] = *page.lang_guess;
    }
    out["source"] = toRaw(page.source);
    out["mean_conf"] = finite(page.mean_conf, "a page confidence");
    out["blocks"] = std::move(blocks);
    return out;
}

// Reading

[[noreturn]] void fail(const std::string& description) {
    throw TextDocumentError::decodingFailed(description);
}

// The reference points into the parsed tree, so it is valid only while that tree lives; fromJson()
// keeps the tree in a local until all pages are decoded.
const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        fail(std::string("missing key \"") + key + "\"");
    }
    return *found;
}

const Json& objectMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_object()) {
        fail(std::string("\"") + key + "\" is not an object");
    }
    return value;
}

const Json& arrayMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_array()) {
        fail(std::string("\"") + key + "\" is not an array");
    }
    return value;
}

// Whole numbers are accepted too, so a confidence written as 1 reads as 1.0.
double doubleMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_number()) {
        fail(std::string("\"") + key + "\" is not a number");
    }
    return value.get<double>();
}

std::int64_t integerMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    // The library counts unsigned numbers as integers as well, and its parser stores non-negative
    // ones as unsigned. So -7 returns here, while 7 takes the next branch.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        // Above INT64_MAX the value has no signed counterpart: 9223372036854775808 falls through
        // to fail().
        if (unsignedValue <= static_cast<std::uint64_t>(INT64_MAX)) {
            return static_cast<std::int64_t>(unsignedValue);
        }
    } else if (value.is_number_float()) {
        // A whole number written with a fraction part ("3.0") is still whole.
        const double number = value.get<double>();
        // The limits are -2^63, which fits and is included, and 2^63, which doesn't fit and is
        // excluded. The range has to be checked before the cast, as converting a double out of
        // range is undefined. 3.0 gives 3; 3.5 differs from its truncated value and fails.
        if (std::trunc(number) == number && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0) {
            return static_cast<std::int64_t>(number);
        }
    }
    fail(std::string("\"") + key + "\" is not a 64-bit whole number");
}

std::string stringMember(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_string()) {
        fail(std::string("\"") + key + "\" is not a string");
    }
    return value.get<std::string>();
}

template <typename E>
E enumMember(const Json& object, const char* key) {
    // The text has to match a known name; there is no fallback to a default. The message gives the
    // key but not the text that was found.
    const auto value = fromRaw<E>(stringMember(object, key));
    if (!value) {
        fail(std::string("\"") + key + "\" holds an unknown name");
    }
    return *value;
}

Box decodeBox(const Json& object) {
    return Box{doubleMember(object, "x"), doubleMember(object, "y"), doubleMember(object, "w"),
               doubleMember(object, "h")};
}

// Called before any key is looked up, so that a value of the wrong kind is reported as such and
// not as a missing key.
void requireObject(const Json& value, const char* what) {
    if (!value.is_object()) {
        fail(std::string(what) + " is not an object");
    }
}

TextWord decodeWord(const Json& object) {
    requireObject(object, "a word");
    // Aggregate initialisation: the values have to stand in the order in which TextWord declares
    // its fields. Braces also evaluate left to right, so with several bad keys the first one here
    // is reported.
    return TextWord{stringMember(object, "text"), doubleMember(object, "conf"),
                    decodeBox(objectMember(object, "bbox"))};
}

TextLine decodeLine(const Json& object) {
    requireObject(object, "a line");
    TextLine line{stringMember(object, "text"),
                  doubleMember(object, "conf"),
                  decodeBox(objectMember(object, "bbox")),
                  {}};
    for (const auto& word : arrayMember(object, "words")) {
        line.words.push_back(decodeWord(word));
    }
    return line;
}

TextBlock decodeBlock(const Json& object) {
    requireObject(object, "a block");
    TextBlock block{decodeBox(objectMember(object, "bbox")),
                    enumMember<TextBlock::Script>(object, "script"),
                    enumMember<TextBlock::Align>(object, "align"),
                    {}};
    for (const auto& line : arrayMember(object, "lines")) {
        block.lines.push_back(decodeLine(line));
    }
    return block;
}

TextPage decodePage(const Json& object) {
    requireObject(object, "a page");
    TextPage page;
    page.index = integerMember(object, "index");
    page.width_pt = doubleMember(object, "width_pt");
    page.height_pt = doubleMember(object, "height_pt");
    page.rotation = integerMember(object, "rotation");
    // The one optional key. It is looked up directly because member() would throw when it is
    // missing; a value that is neither null nor a string is still an error.
    if (const auto guess = object.find("lang_guess"); guess != object.end() && !guess->is_null()) {
        if (!guess->is_string()) {
            fail("\"lang_guess\" is not a string");
        }
        page.lang_guess = guess->get<std::string>();
    }
    page.source = enumMember<TextPage::Source>(object, "source");
    page.mean_conf = doubleMember(object, "mean_conf");
    for (const auto& block : arrayMember(object, "blocks")) {
        page.blocks.push_back(decodeBlock(block));
    }
    return page;
}

} // namespace

// Private, so an error is made through the two functions below, which keep the case and the
// message's opening words in step.
TextDocumentError::TextDocumentError(Case errorCase, const std::string& description)
    : Error(description), case_(errorCase) {}

TextDocumentError TextDocumentError::encodingFailed(std::string description) {
    return TextDocumentError(Case::encodingFailed, "text model not written: " + description);
}

// A document without its list, for example, gives: text model not read: missing key "pages".
TextDocumentError TextDocumentError::decodingFailed(std::string description) {
    return TextDocumentError(Case::decodingFailed, "text model not read: " + description);
}

std::vector<TextLine> TextPage::lines() const {
    std::vector<TextLine> out;
    for (const auto& block : blocks) {
        // The lines are copied with their words, so changing the result leaves the page as it was.
        out.insert(out.end(), block.lines.begin(), block.lines.end());
    }
    return out;
}

std::string TextPage::text() const {
    // Uses each line's stored text, not its words. Blocks with the lines a and b, then none, then
    // c give "a\nb\n\n\n\nc": the empty block adds nothing itself but keeps both separators around
    // it.
    return joined(blocks, "\n\n", [](const TextBlock& block) {
        return joined(block.lines, "\n", [](const TextLine& line) { return line.text; });
    });
}

std::string TextDocument::text() const {
    return joined(pages, "\n\n", [](const TextPage& page) { return page.text(); });
}

std::string TextDocument::json() const {
    Json list = Json::array();
    for (const auto& page : pages) {
        list.push_back(encode(page));
    }
    Json document = Json::object();
    document["pages"] = std::move(list);
    // The library checks UTF-8 only while dumping, so only this call needs the handler. Numbers
    // that are not finite have already thrown from encode().
    try {
        return document.dump();
    } catch (const Json::exception&) {
        throw TextDocumentError::encodingFailed("a text is not valid UTF-8");
    }
}

TextDocument TextDocument::fromJson(std::string_view json) {
    Json document;
    try {
        // Parsing finishes before any field is read, so malformed text at the very end of the
        // input is reported ahead of a missing key near its start.
        document = Json::parse(json);
    } catch (const Json::exception& error) {
        fail(std::string("malformed JSON (") + error.what() + ")");
    }
    // Valid JSON may have any kind of value at the top; a bare list of pages, for example, is
    // refused here.
    requireObject(document, "the document");
    TextDocument out;
    for (const auto& page : arrayMember(document, "pages")) {
        out.pages.push_back(decodePage(page));
    }
    return out;
}

// The tables are local to this file, so these lines have to stay in it, below the tables and
// outside the unnamed namespace.
RZ_RAW_TEXT_CASES(TextBlock::Script, scripts);
RZ_RAW_TEXT_CASES(TextBlock::Align, aligns);
RZ_RAW_TEXT_CASES(TextPage::Source, sources);

} // namespace rz

// Mixes in the same fields that the defaulted == compares, as do the hashes below. A hash must not
// take in anything that == ignores, or equal values could land in different buckets of an
// unordered container.
std::size_t std::hash<rz::TextWord>::operator()(const rz::TextWord& word) const noexcept {
    std::size_t seed = 0;
    rz::hashCombine(seed, word.text);
    rz::hashCombine(seed, word.conf);
    rz::hashCombine(seed, word.bbox);
    return seed;
}

std::size_t std::hash<rz::TextLine>::operator()(const rz::TextLine& line) const noexcept {
    std::size_t seed = 0;
    rz::hashCombine(seed, line.text);
    rz::hashCombine(seed, line.conf);
    rz::hashCombine(seed, line.bbox);
    // Words go in one by one in stored order; a line without words adds nothing at this step.
    for (const auto& word : line.words) {
        rz::hashCombine(seed, word);
    }
    return seed;
}

std::size_t std::hash<rz::TextBlock>::operator()(const rz::TextBlock& block) const noexcept {
    std::size_t seed = 0;
    rz::hashCombine(seed, block.bbox);
    rz::hashCombine(seed, block.script);
    rz::hashCombine(seed, block.align);
    for (const auto& line : block.lines) {
        rz::hashCombine(seed, line);
    }
    return seed;
}

std::size_t std::hash<rz::TextPage>::operator()(const rz::TextPage& page) const noexcept {
    std::size_t seed = 0;
    rz::hashCombine(seed, page.index);
    rz::hashCombine(seed, page.width_pt);
    rz::hashCombine(seed, page.height_pt);
    rz::hashCombine(seed, page.rotation);
    rz::hashCombine(seed, page.lang_guess);
    rz::hashCombine(seed, page.source);
    rz::hashCombine(seed, page.mean_conf);
    for (const auto& block : page.blocks) {
        rz::hashCombine(seed, block);
    }
    return seed;
}

std::size_t
std::hash<rz::TextDocument>::operator()(const rz::TextDocument& document) const noexcept {
    std::size_t seed = 0;
    // A document without pages hashes to the starting seed, 0.
    for (const auto& page : document.pages) {
        rz::hashCombine(seed, page);
    }
    return seed;
}
