#include "sign/PDFStructure.h"

#include "core/HexDigit.h"
#include "sign/PDFScan.h"

#include <unordered_map>
#include <unordered_set>

namespace rz {
namespace {

using PDFScan::none;

constexpr std::string_view noTrailer = "no trailer (cross-reference streams aren't read)";

std::string headerOf(std::int64_t number) {
    return std::to_string(number) + " 0 obj";
}

// The value after the last "startxref": the first line of what follows,
// trimmed, as a whole number.
std::optional<std::int64_t> lastStartxref(std::string_view text) {
    const std::size_t keyword = text.rfind("startxref");
    if (keyword == none) {
        return std::nullopt;
    }
    std::string_view rest = PDFScan::trimmed(text.substr(keyword + 9));
    // Line breaks: the four ASCII ones and NEL, LS and PS in UTF-8.
    static constexpr std::string_view breaks[] = {"\n",       "\v",           "\f",          "\r",
                                                  "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    std::size_t end = rest.size();
    for (const std::string_view lineBreak : breaks) {
        end = std::min(end, rest.find(lineBreak));
    }
    return PDFScan::decimal(rest.substr(0, end));
}

// Whether the bytes at the newest cross-reference section hold an object (a
// cross-reference stream) rather than the "xref" keyword of a table.
bool startsWithCrossReferenceStream(std::string_view text, std::int64_t offset) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= text.size()) {
        return false;
    }
    std::size_t at = static_cast<std::size_t>(offset);
    while (at < text.size() && PDFScan::isSpace(text[at])) {
        ++at;
    }
    // Number, white space, generation, white space, "obj".
    for (int part = 0; part < 2; ++part) {
        const std::size_t digits = PDFScan::digitRun(text.substr(at));
        if (digits == 0) {
            return false;
        }
        at += digits;
        const std::size_t spaced = at;
        while (at < text.size() && PDFScan::isSpace(text[at])) {
            ++at;
        }
        if (at == spaced) {
            return false;
        }
    }
    if (text.substr(at, 3) != "obj") {
        return false;
    }
    const std::optional<PDFStructure::Range> range = PDFStructure::dictionaryRange(text, at + 3);
    return range && text.substr(range->begin, range->end - range->begin).find("/XRef") != none;
}

// Whether a cross-reference stream's dictionary ("/XRef" as a whole name)
// stands after `from`: a revision newer than the last trailer.
bool crossReferenceStreamAfter(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find("/XRef", from); at != none; at = text.find("/XRef", at + 5)) {
        const std::size_t next = at + 5;
        if (next >= text.size() || PDFScan::isSpace(text[next]) ||
            PDFScan::isDelimiter(text[next])) {
            return true;
        }
    }
    return false;
}

// The /ID array: "/ID", optional white space, "[" through the first "]".
std::optional<std::string> idArray(std::string_view trailer) {
    for (std::size_t at = trailer.find("/ID"); at != none; at = trailer.find("/ID", at + 3)) {
        std::size_t open = at + 3;
        while (open < trailer.size() && PDFScan::isSpace(trailer[open])) {
            ++open;
        }
        if (open >= trailer.size() || trailer[open] != '[') {
            continue;
        }
        const std::size_t close = trailer.find(']', open);
        if (close == none) {
            continue;
        }
        return std::string(trailer.substr(open, close - open + 1));
    }
    return std::nullopt;
}

// Where every object's last header ends, found in one pass, so that a page
// tree of many nodes does not search the file once per node.
class ObjectHeaders {
public:
    explicit ObjectHeaders(std::string_view text) : text_(text) {
        static constexpr std::string_view tail = " 0 obj";
        for (std::size_t at = PDFScan::findByLastByte(text, tail); at != none;
             at = PDFScan::findByLastByte(text, tail, at + 1)) {
            std::size_t start = at;
            while (start > 0 && PDFScan::isDigit(text[start - 1])) {
                --start;
            }
            if (start == at || start == 0) {
                continue;
            }
            const char before = text[start - 1];
            if (before != '\n' && before != '\r') {
                continue;
            }
            const std::string_view digits = text.substr(start, at - start);
            // Only the decimal form of a number is its header.
            if (digits.size() > 1 && digits[0] == '0') {
                continue;
            }
            const std::optional<std::int64_t> number = PDFScan::decimal(digits);
            if (!number) {
                continue;
            }
            (before == '\n' ? afterLineFeed_ : afterReturn_)[*number] = at + tail.size();
        }
    }

    std::optional<std::string> body(std::int64_t number) const {
        auto found = afterLineFeed_.find(number);
        if (found == afterLineFeed_.end()) {
            found = afterReturn_.find(number);
            if (found == afterReturn_.end()) {
                return std::nullopt;
            }
        }
        return PDFStructure::dictionary(text_, found->second);
    }

private:
    std::string_view text_;
    std::unordered_map<std::int64_t, std::size_t> afterLineFeed_;
    std::unordered_map<std::int64_t, std::size_t> afterReturn_;
};

class PageTreeWalk {
public:
    explicit PageTreeWalk(const ObjectHeaders& headers) : headers_(headers) {}

    void walk(std::int64_t node, int depth, std::vector<PDFStructure::Object>& leaves) {
        if (depth > PDFStructure::deepestPageNode || read_ >= PDFStructure::pageNodeBudget ||
            !visited_.insert(node).second) {
            return;
        }
        ++read_;
        const std::optional<std::string> body = headers_.body(node);
        if (!body) {
            return;
        }
        const std::size_t kids = body->find("/Kids");
        const std::size_t open = kids == none ? none : body->find('[', kids);
        const std::size_t close = open == none ? none : body->find(']', open);
        if (close == none) {
            leaves.push_back({node, *body});
            return;
        }
        std::vector<std::int64_t> children;
        PDFScan::eachReference(std::string_view(*body).substr(open + 1, close - open - 1),
                               [&](std::int64_t child) { children.push_back(child); });
        for (const std::int64_t child : children) {
            walk(child, depth + 1, leaves);
        }
    }

private:
    const ObjectHeaders& headers_;
    std::unordered_set<std::int64_t> visited_;
    std::size_t read_ = 0;
};

} // namespace

PDFStructure PDFStructure::read(DER::ByteView bytes) {
    static constexpr std::string_view magic = "%PDF";
    if (bytes.size() < magic.size() ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), magic.size()) != magic) {
        throw PAdES::Failure::notAPDF();
    }
    PDFStructure structure;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    const std::optional<std::int64_t> startxref = lastStartxref(text);
    if (!startxref) {
        throw PAdES::Failure::structure("no startxref");
    }
    structure.startxref = *startxref;
    if (startsWithCrossReferenceStream(text, *startxref)) {
        throw PAdES::Failure::structure(std::string(noTrailer));
    }

    const std::size_t keyword = text.rfind("trailer");
    const std::optional<Range> trailerRange =
        keyword == none ? std::nullopt : dictionaryRange(text, keyword + 7);
    if (!trailerRange) {
        throw PAdES::Failure::structure(std::string(noTrailer));
    }
    if (crossReferenceStreamAfter(text, trailerRange->end)) {
        throw PAdES::Failure::structure(std::string(noTrailer));
    }
    const std::string trailer(PDFScan::trimmed(
        text.substr(trailerRange->begin + 2, trailerRange->end - trailerRange->begin - 4)));
    if (trailer.find("/Encrypt") != none) {
        throw PAdES::Failure::structure("the document is encrypted");
    }

    const std::optional<std::int64_t> size = integer("/Size", trailer);
    const std::optional<std::int64_t> root = reference("/Root", trailer);
    if (!size || !root) {
        throw PAdES::Failure::structure("trailer without /Size or /Root");
    }
    structure.size = *size;
    structure.info = reference("/Info", trailer);
    structure.id = idArray(trailer);

    // One pass over the file finds every object the catalog and the page
    // tree need.
    const ObjectHeaders headers(text);
    std::optional<std::string> catalog = headers.body(*root);
    if (!catalog) {
        throw PAdES::Failure::structure("no catalog");
    }
    structure.catalog = {*root, std::move(*catalog)};
    const std::optional<std::int64_t> pageTree = reference("/Pages", structure.catalog.body);
    if (!pageTree) {
        throw PAdES::Failure::structure("no page tree");
    }
    PageTreeWalk(headers).walk(*pageTree, 0, structure.pages);
    if (structure.pages.empty()) {
        throw PAdES::Failure::structure("no first page");
    }
    return structure;
}

namespace {

// Where the last definition of the object starts, just after "N 0 obj".
std::optional<std::size_t> lastDefinition(std::int64_t number, std::string_view text) {
    const std::string header = headerOf(number);
    for (const char before : {'\n', '\r'}) {
        const std::size_t at = PDFScan::rfindByLastByte(text, before + header);
        if (at != none) {
            return at + 1 + header.size();
        }
    }
    return std::nullopt;
}

// The inside of the array that opens at `from` after white space, read up to
// its matching bracket: nested arrays, literal strings (with their escapes
// and balanced parentheses) and comments are stepped over.
std::optional<std::string> arrayFrom(std::string_view text, std::size_t from) {
    std::size_t at = from;
    while (at < text.size() && PDFScan::isSpace(text[at])) {
        ++at;
    }
    if (at >= text.size() || text[at] != '[') {
        return std::nullopt;
    }
    const std::size_t open = at;
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '(') {
            int parentheses = 1;
            for (++at; at < text.size() && parentheses > 0; ++at) {
                if (text[at] == '\\') {
                    ++at;
                } else if (text[at] == '(') {
                    ++parentheses;
                } else if (text[at] == ')') {
                    --parentheses;
                }
            }
            continue;
        }
        if (c == '%') {
            while (at < text.size() && text[at] != '\n' && text[at] != '\r') {
                ++at;
            }
            continue;
        }
        if (c == 'e' && text.substr(at, 6) == "endobj") {
            return std::nullopt;
        }
        if (c == '[') {
            ++depth;
        } else if (c == ']' && --depth == 0) {
            return std::string(PDFScan::trimmed(text.substr(open + 1, at - open - 1)));
        }
        ++at;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> PDFStructure::object(std::int64_t number, std::string_view text) {
    const std::optional<std::size_t> at = lastDefinition(number, text);
    return at ? dictionary(text, *at) : std::nullopt;
}

std::optional<std::string> PDFStructure::array(std::int64_t number, std::string_view text) {
    const std::optional<std::size_t> at = lastDefinition(number, text);
    return at ? arrayFrom(text, *at) : std::nullopt;
}

std::optional<std::string> PDFStructure::inlinedArray(std::string body, std::string_view key,
                                                      std::string_view text) {
    const std::optional<std::int64_t> number = reference(key, body);
    if (!number) {
        return body;
    }
    const std::optional<std::string> inside = array(*number, text);
    if (!inside) {
        return std::nullopt;
    }
    // Where reference() found the key, and the "R" that ends its value.
    std::size_t at = body.find(std::string(key) + ' ');
    if (at == none) {
        at = body.find(key);
    }
    const std::size_t value = at + key.size();
    const std::size_t end = body.find('R', value);
    body.replace(value, end + 1 - value, " [" + *inside + "]");
    return body;
}

std::optional<PDFStructure::Range> PDFStructure::dictionaryRange(std::string_view text,
                                                                 std::size_t from) {
    if (from > text.size()) {
        return std::nullopt;
    }
    const std::size_t begin = text.find("<<", from);
    if (begin == none) {
        return std::nullopt;
    }
    int depth = 0;
    std::size_t at = begin;
    while (at < text.size()) {
        if (at + 1 < text.size() && text[at] == '<' && text[at + 1] == '<') {
            ++depth;
            at += 2;
        } else if (at + 1 < text.size() && text[at] == '>' && text[at + 1] == '>') {
            at += 2;
            if (depth == 1) {
                return Range{begin, at};
            }
            --depth;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

std::optional<std::string> PDFStructure::dictionary(std::string_view text, std::size_t from) {
    const std::optional<Range> range = dictionaryRange(text, from);
    if (!range) {
        return std::nullopt;
    }
    return std::string(
        PDFScan::trimmed(text.substr(range->begin + 2, range->end - range->begin - 4)));
}

std::optional<std::int64_t> PDFStructure::integer(std::string_view key, std::string_view text) {
    const std::size_t at = text.find(key);
    if (at == none) {
        return std::nullopt;
    }
    const std::string_view rest = PDFScan::droppingBlanks(text.substr(at + key.size()));
    const std::size_t digits = PDFScan::digitRun(rest);
    if (digits == 0) {
        return std::nullopt;
    }
    return PDFScan::decimal(rest.substr(0, digits));
}

std::optional<std::int64_t> PDFStructure::reference(std::string_view key, std::string_view text) {
    std::size_t at = text.find(std::string(key) + ' ');
    if (at == none) {
        at = text.find(key);
    }
    if (at == none) {
        return std::nullopt;
    }
    std::string_view rest = PDFScan::droppingBlanks(text.substr(at + key.size()));
    // At most four pieces split at single spaces, empty pieces dropped: only
    // the first three matter.
    std::string_view pieces[3];
    int count = 0;
    while (count < 3 && !rest.empty()) {
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            break;
        }
        const std::size_t end = count == 2 ? rest.size() : std::min(rest.find(' '), rest.size());
        pieces[count++] = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    if (count < 3 || pieces[2].empty() || pieces[2].front() != 'R') {
        return std::nullopt;
    }
    return PDFScan::decimal(pieces[0]);
}

std::vector<PDFStructure::Object> PDFStructure::pageList(std::int64_t node, std::string_view text,
                                                         int depth) {
    std::vector<Object> leaves;
    const ObjectHeaders headers(text);
    PageTreeWalk(headers).walk(node, depth, leaves);
    return leaves;
}

DER::Bytes PAdES::hexDecode(std::string_view digits) {
    DER::Bytes bytes;
    bytes.reserve(digits.size() / 2);
    int pending = -1;
    for (const char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0) {
            continue;
        }
        if (pending < 0) {
            pending = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(pending * 16 + value));
            pending = -1;
        }
    }
    return bytes;
}

} // namespace rz
