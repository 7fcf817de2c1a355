/*
 * Checks that the texts passed to L in the sources under src and app, and those gathered at run
 * time, have entries in the built-in French and Arabic catalogs. A small scanner walks each source
 * file once from front to back, moving one shared read position, and yields a place and, where the
 * first argument is made of literals alone, the key. Calls without such a key are tolerated only
 * in a short list of files, and running the code supplies the network purposes' titles. The keys
 * are then looked up in the parsed catalogs, language by language. Two further tests hold the
 * scanner itself to small C++ and QML samples.
 */
#include "core/Localized.h"
#include "core/NetworkPurpose.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace catalog_completeness_test {

namespace fs = std::filesystem;

// One place in the sources where L is named and called: the key when the
// first argument is one or more string literals (joined as the compiler joins
// them), absent otherwise.
struct CallSite {
    std::string place; // "src/store/StoreError.cpp:23"
    std::optional<std::string> key;
};

// Plain ASCII ranges, independent of the locale. Bytes of a multi-byte UTF-8 character count as no
// identifier character, so the scanner steps over them one at a time.
bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Picks the length from the size of the code point, then stores six bits in each trailing byte.
// For 0x201c the three-byte branch gives e2 (0x2 on top), 80 (middle bits 0) and 9c (low bits
// 0x1c).
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// A reader of C++ source text that knows comments, string and character
// literals, raw strings and numbers well enough to find the calls of L in
// code and read the literals passed to it.
class SourceScanner {
public:
    // In QML files the calls are `Texts.l("…")`, the screens' way to the same catalog.
    SourceScanner(std::string text, std::string file, bool qml = false)
        : text_(std::move(text)), file_(file), qml_(qml) {}

    // Each branch moves at_ forward, so the loop ends. The position isn't reset, so a scanner
    // serves for one pass: a second call would find nothing left to read.
    std::vector<CallSite> calls() {
        std::vector<CallSite> found;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (startsWith("//") || startsWith("/*")) {
                skipComment();
            } else if (c == '"') {
                readString();
            } else if (c == '\'') {
                // Character literals are consumed whole; otherwise the quote in '"' would open a
                // string and swallow the code after it.
                skipCharacter();
            } else if (c >= '0' && c <= '9') {
                // pp-numbers, digit separators included: 1'000, 0x1p-3.
                while (at_ < text_.size() &&
                       (identifierChar(text_[at_]) || text_[at_] == '.' || text_[at_] == '\'')) {
                    // The apostrophe is taken as part of the number, or the one in 1'000 would
                    // start a character literal.
                    ++at_;
                }
            } else if (identifierChar(c)) {
                const std::size_t start = at_;
                while (at_ < text_.size() && identifierChar(text_[at_])) {
                    ++at_;
                }
                const std::string word = text_.substr(start, at_ - start);
                if (at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\'') &&
                    isLiteralPrefix(word)) {
                    // Goes back to the prefix, since readLiteral needs it to tell a raw string
                    // from an ordinary one. This test comes before the one for the word L, so
                    // L"wide" and L'x' are read as literals and not as calls.
                    at_ = start;
                    if (!readLiteral()) {
                        skipCharacter();
                    }
                } else if (qml_ ? word == "l" && start >= 6 &&
                                      text_.compare(start - 6, 6, "Texts.") == 0
                                : word == "L") {
                    // Taken from the start of the word, before skipSpace can cross a line break,
                    // so a call spread over several lines is reported where it begins.
                    const std::size_t line = lineAt(start);
                    skipSpace();
                    if (at_ < text_.size() && text_[at_] == '(') {
                        ++at_;
                        // The scan resumes where firstArgument stopped. When that is a token it
                        // couldn't use, the rest of the argument is still read as code, and a call
                        // nested in it is found as well.
                        found.push_back({file_ + ":" + std::to_string(line), firstArgument()});
                    }
                }
            } else {
                ++at_;
            }
        }
        return found;
    }

private:
    static bool isLiteralPrefix(const std::string& word) {
        static const std::set<std::string> prefixes{"R",   "u8", "u",  "U", "L",
                                                    "u8R", "uR", "UR", "LR"};
        return prefixes.contains(word);
    }

    bool startsWith(std::string_view what) const {
        return std::string_view(text_).substr(at_).starts_with(what);
    }

    // Lines count from 1: the line breaks before the position, plus one.
    std::size_t lineAt(std::size_t position) const {
        return 1 + static_cast<std::size_t>(std::count(
                       text_.begin(), text_.begin() + static_cast<long>(position), '\n'));
    }

    void skipComment() {
        if (startsWith("//")) {
            const std::size_t end = text_.find('\n', at_);
            at_ = end == std::string::npos ? text_.size() : end;
        } else {
            const std::size_t end = text_.find("*/", at_ + 2);
            at_ = end == std::string::npos ? text_.size() : end + 2;
        }
    }

    void skipSpace() {
        while (at_ < text_.size()) {
            // The cast matters: isspace is undefined for negative values, which bytes above 0x7f
            // become where char is signed.
            if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
                ++at_;
            } else if (startsWith("//") || startsWith("/*")) {
                skipComment();
            } else {
                return;
            }
        }
    }

    void skipCharacter() {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\'' && text_[at_] != '\n') {
            // A backslash takes the next character with it, so the escaped quote in '\'' doesn't
            // end the literal. Stopping at a line break keeps a lone apostrophe, as in a QML text
            // or regular expression, from consuming more than its line.
            at_ += text_[at_] == '\\' ? 2 : 1;
        }
        ++at_;
    }

    // The string literal with its prefix at `at_`; absent, with `at_` on the
    // quote, for a character literal.
    std::optional<std::string> readLiteral() {
        std::size_t prefixEnd = at_;
        // Needs no bounds check: std::string gives a null character at index size(), which is no
        // identifier character.
        while (identifierChar(text_[prefixEnd])) {
            ++prefixEnd;
        }
        // Among the accepted prefixes, exactly the raw ones end in R.
        const bool raw = prefixEnd > at_ && text_[prefixEnd - 1] == 'R';
        at_ = prefixEnd;
        if (text_[at_] == '\'') {
            return std::nullopt;
        }
        return raw ? readRaw() : readString();
    }

    std::string readRaw() {
        ++at_; // the quote
        const std::size_t open = text_.find('(', at_);
        // Builds the closing sequence from the characters between the quote and the parenthesis.
        // For R"raw(Raw "text" (kept))raw" it is )raw", so the inner quotes and parentheses stay
        // in the content, and backslashes are kept as they are.
        const std::string delimiter = ")" + text_.substr(at_, open - at_) + "\"";
        const std::size_t close = text_.find(delimiter, open);
        std::string content = text_.substr(open + 1, close - open - 1);
        at_ = close + delimiter.size();
        return content;
    }

    // Expects at_ on the opening quote and leaves it behind the closing one. Escapes are decoded
    // to the bytes the key has at run time, because that form is compared with the catalog; other
    // bytes are copied unchanged.
    std::string readString() {
        std::string out;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = text_[at_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'u' ? 4 : 8;
                appendUtf8(out, static_cast<std::uint32_t>(
                                    std::stoul(text_.substr(at_, digits), nullptr, 16)));
                at_ += digits;
                break;
            }
            case 'x': {
                // A hex escape has no fixed length and takes every hex digit that follows. In
                // \x41\101 the backslash ends it, which gives 0x41, the letter A.
                std::size_t end = at_;
                while (end < text_.size() &&
                       std::isxdigit(static_cast<unsigned char>(text_[end]))) {
                    ++end;
                }
                out += static_cast<char>(std::stoul(text_.substr(at_, end - at_), nullptr, 16));
                at_ = end;
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    // The first digit was already consumed as e, so the number starts one
                    // character back. It has at most three digits: \101 is 65, again the letter A.
                    const std::size_t start = at_ - 1;
                    std::size_t end = start;
                    while (end < start + 3 && end < text_.size() && text_[end] >= '0' &&
                           text_[end] <= '7') {
                        ++end;
                    }
                    out +=
                        static_cast<char>(std::stoul(text_.substr(start, end - start), nullptr, 8));
                    at_ = end;
                } else {
                    out += e; // \" \' \\ \?
                }
            }
        }
        ++at_;
        return out;
    }

    // After "L(": the joined literals of the first argument when it is made
    // of literals alone.
    std::optional<std::string> firstArgument() {
        std::string key;
        bool any = false;
        for (;;) {
            skipSpace();
            if (at_ >= text_.size()) {
                return std::nullopt;
            }
            const char c = text_[at_];
            if (c == ',' || c == ')') {
                // Reached only between literals, so a comma or parenthesis inside a string never
                // ends the argument. An empty argument list gives an absent key, not an empty one.
                return any ? std::optional(key) : std::nullopt;
            }
            std::size_t prefixEnd = at_;
            while (prefixEnd < text_.size() && identifierChar(text_[prefixEnd])) {
                ++prefixEnd;
            }
            const bool literal =
                text_[prefixEnd] == '"' &&
                (prefixEnd == at_ || isLiteralPrefix(text_.substr(at_, prefixEnd - at_)));
            if (!literal) {
                // One foreign token, such as a name or an operator, makes the whole key absent,
                // even after literals already joined. at_ stays on that token for calls() to go on
                // from.
                return std::nullopt;
            }
            // Dereferencing is sound here: the check above saw a double quote behind the prefix,
            // and readLiteral is absent only for a single quote.
            key += *readLiteral();
            any = true;
        }
    }

    std::string text_;
    std::string file_;
    bool qml_ = false;
    // Index of the next unread byte. All the reading methods move it, and each relies on where the
    // one before left it.
    std::size_t at_ = 0;
};

// Places are written relative to root, because the completeness test compares them with the paths
// in indirectCallers.
std::vector<CallSite> callsIn(const fs::path& root) {
    std::vector<CallSite> all;
    for (const char* folder : {"src", "app"}) {
        // A recursive iterator throws on a folder that doesn't exist, so that case is skipped
        // first.
        if (!fs::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            const bool qml = extension == ".qml" || extension == ".js";
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && !qml)) {
                continue;
            }
            std::ifstream stream(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            for (auto& call :
                 SourceScanner(text.str(), fs::relative(entry.path(), root).string(), qml)
                     .calls()) {
                all.push_back(std::move(call));
            }
        }
    }
    return all;
}

// The files that name L without a literal, and why their texts are known
// all the same.
const std::map<std::string, std::string> indirectCallers{
    {"src/core/Localized.h", "declares L"},
    {"src/core/Localized.cpp", "defines L"},
    {"src/core/NetworkPurpose.cpp", "passes each purpose's English title, checked below"},
    {"app/model/Texts.cpp", "passes the screens' keys, found in their own files"},
};

// Keys that reach L through a variable, collected by running the code.
std::vector<std::string> keysAtRunTime() {
    std::vector<std::string> keys;
    // The titles serve as catalog keys, which are the English texts, so the locale has to be
    // English while they are collected.
    Interface::setLocale([] { return std::string("en"); });
    for (NetworkPurpose purpose : allCases<NetworkPurpose>()) {
        keys.push_back(title(purpose));
    }
    // The setting outlives this function, so the English callback is replaced before other tests
    // in the process run.
    Interface::setLocale(nullptr);
    return keys;
}

// Merges the keys of all built-in catalogs for the language. A language without a catalog gives an
// empty set, and then every key is reported as missing.
std::set<std::string> catalogKeys(std::string_view language) {
    std::set<std::string> keys;
    for (const auto& catalog : LocalizedCatalog::builtIn()) {
        if (catalog.language == language) {
            for (auto& entry : LocalizedCatalog::parse(catalog.poText)) {
                keys.insert(std::move(entry.key));
            }
        }
    }
    return keys;
}

TEST(CatalogCompleteness, the_scanner_reads_calls_as_the_compiler_does) {
    const std::string source = R"cpp(
// L("in a comment")
/* L("in a block
   comment") */
const char* s = "L(\"in a string\")";
char c = 'L'; char q = '"'; wchar_t w = L'x'; const wchar_t* ws = L"wide";
int n = 1'000'000;
auto a = L("Plain %@.", {x});
auto b = rz::L("Joined "
               "over lines" /* between */ " and parts", {}, "A comment");
auto d = L(u8"Escapes: \u201c\x41\101\"\\\t\u203a");
auto e = L(R"raw(Raw "text" (kept))raw");
auto f = L(name);
auto g = L (cond ? "a" : "b");
std::string L(std::string_view key);
)cpp";
    std::vector<std::pair<std::string, std::optional<std::string>>> seen;
    for (const auto& call : SourceScanner(source, "x.cpp").calls()) {
        seen.emplace_back(call.place, call.key);
    }
    using Seen = std::pair<std::string, std::optional<std::string>>;
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {"x.cpp:8", "Plain %@."},
                        {"x.cpp:9", "Joined over lines and parts"},
                        {"x.cpp:11", "Escapes: \u201c\x41\101\"\\\t\u203a"},
                        {"x.cpp:12", "Raw \"text\" (kept)"},
                        {"x.cpp:13", std::nullopt},
                        {"x.cpp:14", std::nullopt},
                        {"x.cpp:15", std::nullopt},
                    }));
}

TEST(CatalogCompleteness, the_scanner_reads_the_screens_calls_in_qml) {
    // A bare l( isn't a call here; the six characters before it must be "Texts.".
    const std::string source = R"qml(
Text { text: Texts.l("Review %lld documents", [count]) }
Text { text: l("not ours") + Texts.l(name) } // Texts.l("commented")
)qml";
    std::vector<std::pair<std::string, std::optional<std::string>>> seen;
    for (const auto& call : SourceScanner(source, "x.qml", true).calls()) {
        seen.emplace_back(call.place, call.key);
    }
    using Seen = std::pair<std::string, std::optional<std::string>>;
    EXPECT_EQ(seen,
              (std::vector<Seen>{{"x.qml:2", "Review %lld documents"}, {"x.qml:3", std::nullopt}}));
}

TEST(CatalogCompleteness, every_text_the_engine_localizes_has_a_french_and_an_arabic_entry) {
    const fs::path root = RZ_SOURCE_DIR;
    std::map<std::string, std::string> keys; // key → first place
    for (const auto& call : callsIn(root)) {
        if (call.key) {
            // emplace keeps the first place seen when a key occurs several times.
            keys.emplace(*call.key, call.place);
            continue;
        }
        // Cuts off the line number at the last colon: "src/store/StoreError.cpp:23" becomes
        // "src/store/StoreError.cpp".
        const std::string file = call.place.substr(0, call.place.rfind(':'));
        EXPECT_TRUE(indirectCallers.contains(file))
            << call.place
            << " passes L something other than string literals: write the text there, or add "
               "the file to indirectCallers and collect its texts in keysAtRunTime";
    }
    // The scan did walk the sources.
    ASSERT_TRUE(keys.contains("QX-STORE-0303: that recovery key doesn't open this store."));
    // Added after the scan, so a key also found in the sources keeps its real place in the failure
    // message.
    for (const auto& key : keysAtRunTime()) {
        keys.emplace(key, "(at run time)");
    }

    for (const char* language : {"fr", "ar"}) {
        // An entry counts by its key alone; its translation isn't looked at. EXPECT lets one run
        // list all missing keys.
        const std::set<std::string> translated = catalogKeys(language);
        for (const auto& [key, place] : keys) {
            EXPECT_TRUE(translated.contains(key))
                << "i18n/" << language << ".po has no entry for the text of " << place
                << ":\nmsgid \"" << key << "\"";
        }
    }
}

} // namespace catalog_completeness_test
} // namespace rz
