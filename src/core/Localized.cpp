#include "core/Localized.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <unicode/utf8.h>
#include <unordered_map>
#include <unordered_set>

namespace rz {
namespace {

using LocaleHook = std::shared_ptr<const Interface::LocaleFunction>;

LocaleHook englishHook() {
    return std::make_shared<const Interface::LocaleFunction>([] { return std::string("en"); });
}

// Atomic so that a test (or a late start-up step) may replace the function
// while other threads build texts.
std::atomic<LocaleHook>& localeHook() {
    static std::atomic<LocaleHook> hook{englishHook()};
    return hook;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

using Catalog = TextMap<std::string>;

enum class Placeholder { number, text };

// Walks a key or translation: `literal` gets each character of plain text
// ("%%" gives "%"), `placeholder` each "%lld" and "%@" with its written form.
template <typename Literal, typename OnPlaceholder>
void scan(std::string_view format, Literal literal, OnPlaceholder placeholder) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string_view rest = format.substr(i);
        if (rest.starts_with("%%")) {
            literal('%');
            ++i;
        } else if (rest.starts_with("%lld")) {
            placeholder(Placeholder::number, rest.substr(0, 4));
            i += 3;
        } else if (rest.starts_with("%@")) {
            placeholder(Placeholder::text, rest.substr(0, 2));
            ++i;
        } else {
            literal(format[i]);
        }
    }
}

// The placeholders of a key or translation in order.
std::vector<Placeholder> placeholdersOf(std::string_view text) {
    std::vector<Placeholder> found;
    scan(
        text, [](char) {}, [&found](Placeholder kind, std::string_view) { found.push_back(kind); });
    return found;
}

// Numbers are written in the digits of `locale`.
std::string filled(std::string_view format, std::initializer_list<LocalizedArgument> arguments,
                   std::string_view locale) {
    std::string out;
    out.reserve(format.size());
    auto next = arguments.begin();
    scan(
        format, [&out](char c) { out += c; },
        [&](Placeholder, std::string_view written) {
            if (next == arguments.end()) {
                out += written;
                return;
            }
            const auto& value = next->value();
            if (const auto* number = std::get_if<long long>(&value)) {
                out += Interface::digits(std::to_string(*number), locale);
            } else {
                out += std::get<std::string>(value);
            }
            ++next;
        });
    return out;
}

// A catalog that does not read falls back to English as a whole; an entry whose
// placeholders differ from its key's would fill values into the wrong places,
// so it falls back to English alone. The catalog tests keep both from shipping.
const TextMap<Catalog>& catalogs() {
    static const TextMap<Catalog> loaded = [] {
        TextMap<Catalog> result;
        for (const auto& builtIn : LocalizedCatalog::builtIn()) {
            Catalog catalog;
            try {
                for (auto& entry : LocalizedCatalog::parse(builtIn.poText)) {
                    if (placeholdersOf(entry.key) == placeholdersOf(entry.translation)) {
                        catalog.emplace(std::move(entry.key), std::move(entry.translation));
                    }
                }
            } catch (const LocalizedCatalogError&) {
                continue;
            }
            result.emplace(std::string(builtIn.language), std::move(catalog));
        }
        return result;
    }();
    return loaded;
}

// "fr_FR", "fr-FR", "fr_FR.UTF-8" and "FR" all name French.
std::string languageOf(std::string_view locale) {
    std::string language;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        language += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    return language;
}

class CatalogReader {
public:
    explicit CatalogReader(std::string_view text) : text_(text) {}

    std::vector<LocalizedCatalog::Entry> read() {
        while (!text_.empty()) {
            ++lineNumber_;
            const std::size_t end = text_.find('\n');
            std::string_view line = text_.substr(0, end);
            text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            readLine(line);
        }
        finishEntry();
        return std::move(entries_);
    }

private:
    enum class Field { none, key, translation };

    [[noreturn]] void fail(LocalizedCatalogError::Case errorCase) const {
        throw LocalizedCatalogError(errorCase, lineNumber_);
    }

    void readLine(std::string_view line) {
        line = trimmed(line);
        if (line.empty()) {
            finishEntry();
        } else if (line.starts_with('#')) {
            if (field_ != Field::none) {
                finishEntry();
            }
            if (line.starts_with("#,")) {
                readFlags(line.substr(2));
            }
        } else if (line.starts_with('"')) {
            if (field_ == Field::none) {
                fail(LocalizedCatalogError::Case::malformedLine);
            }
            appendString(line);
        } else if (auto rest = keyword(line, "msgid")) {
            if (field_ != Field::none) {
                finishEntry();
            }
            field_ = Field::key;
            keyLine_ = lineNumber_;
            appendString(*rest);
        } else if (auto translation = keyword(line, "msgstr")) {
            if (field_ != Field::key) {
                fail(LocalizedCatalogError::Case::malformedLine);
            }
            field_ = Field::translation;
            appendString(*translation);
        } else if (line.starts_with("msgctxt") || line.starts_with("msgid_plural") ||
                   line.starts_with("msgstr[")) {
            fail(LocalizedCatalogError::Case::unsupportedKeyword);
        } else {
            fail(LocalizedCatalogError::Case::malformedLine);
        }
    }

    static std::string_view trimmed(std::string_view line) {
        const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
        while (!line.empty() && isSpace(line.front())) {
            line.remove_prefix(1);
        }
        while (!line.empty() && isSpace(line.back())) {
            line.remove_suffix(1);
        }
        return line;
    }

    // The rest of the line after `name` and white space, when the line starts with it.
    static std::optional<std::string_view> keyword(std::string_view line, std::string_view name) {
        if (!line.starts_with(name) || line.size() == name.size() ||
            (line[name.size()] != ' ' && line[name.size()] != '\t')) {
            return std::nullopt;
        }
        return trimmed(line.substr(name.size()));
    }

    void readFlags(std::string_view flags) {
        while (!flags.empty()) {
            const std::size_t comma = flags.find(',');
            if (trimmed(flags.substr(0, comma)) == "fuzzy") {
                fuzzy_ = true;
            }
            flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
        }
    }

    void appendString(std::string_view quoted) {
        if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
            fail(LocalizedCatalogError::Case::malformedString);
        }
        std::string& out = field_ == Field::key ? key_ : translation_;
        const std::string_view body = quoted.substr(1, quoted.size() - 2);
        for (std::size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '"') {
                fail(LocalizedCatalogError::Case::malformedString);
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i == body.size()) {
                fail(LocalizedCatalogError::Case::malformedString);
            }
            i = appendEscape(body, i, out);
        }
    }

    // Reads the escape whose letter is at `at` (the escapes gettext knows);
    // returns the index of its last character. A byte value above 255 or a
    // zero byte, which gettext would cut or truncate, is refused.
    std::size_t appendEscape(std::string_view body, std::size_t at, std::string& out) const {
        static constexpr std::string_view simple = "ntr\\\"abfv";
        static constexpr std::string_view meaning = "\n\t\r\\\"\a\b\f\v";
        const char letter = body[at];
        if (auto found = simple.find(letter); found != std::string_view::npos) {
            out += meaning[found];
            return at;
        }
        unsigned value = 0;
        std::size_t i = at;
        if (letter >= '0' && letter <= '7') {
            for (; i < body.size() && i < at + 3 && body[i] >= '0' && body[i] <= '7'; ++i) {
                value = value * 8 + static_cast<unsigned>(body[i] - '0');
            }
        } else if (letter == 'x') {
            for (++i; i < body.size() && std::isxdigit(static_cast<unsigned char>(body[i])) &&
                      value <= 0xFF;
                 ++i) {
                const char digit = body[i];
                value = value * 16 + static_cast<unsigned>(digit <= '9'   ? digit - '0'
                                                           : digit <= 'F' ? digit - 'A' + 10
                                                                          : digit - 'a' + 10);
            }
            if (i == at + 1) {
                fail(LocalizedCatalogError::Case::malformedString);
            }
        } else {
            fail(LocalizedCatalogError::Case::malformedString);
        }
        if (value == 0 || value > 0xFF) {
            fail(LocalizedCatalogError::Case::malformedString);
        }
        out += static_cast<char>(value);
        return i - 1;
    }

    static bool isUtf8(std::string_view text) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) {
                return false;
            }
        }
        return true;
    }

    void finishEntry() {
        if (field_ == Field::key) {
            throw LocalizedCatalogError(LocalizedCatalogError::Case::missingTranslation, keyLine_);
        }
        if (field_ == Field::translation) {
            if (!isUtf8(key_) || !isUtf8(translation_)) {
                throw LocalizedCatalogError(LocalizedCatalogError::Case::invalidUtf8, keyLine_);
            }
            if (!key_.empty()) {
                if (!keys_.insert(key_).second) {
                    throw LocalizedCatalogError(LocalizedCatalogError::Case::duplicateKey,
                                                keyLine_);
                }
                if (!fuzzy_ && !translation_.empty()) {
                    entries_.push_back({key_, translation_, keyLine_});
                }
            }
        }
        field_ = Field::none;
        fuzzy_ = false;
        key_.clear();
        translation_.clear();
    }

    std::string_view text_;
    std::size_t lineNumber_ = 0;
    Field field_ = Field::none;
    bool fuzzy_ = false;
    std::size_t keyLine_ = 0;
    std::string key_;
    std::string translation_;
    std::unordered_set<std::string> keys_;
    std::vector<LocalizedCatalog::Entry> entries_;
};

} // namespace

namespace Interface {

std::string locale() {
    const LocaleHook hook = localeHook().load();
    return (*hook)();
}

void setLocale(LocaleFunction function) {
    localeHook().store(function ? std::make_shared<const LocaleFunction>(std::move(function))
                                : englishHook());
}

bool writesArabicIndicDigits(std::string_view localeIdentifier) {
    const std::size_t keywords = localeIdentifier.find('@');
    const std::string_view name = localeIdentifier.substr(0, keywords);
    if (name.substr(0, name.find_first_of("_-")) != "ar" || keywords == std::string_view::npos) {
        return false;
    }
    // "@numbers=arab", possibly among other keywords separated by ";".
    std::string_view rest = localeIdentifier.substr(keywords + 1);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        if (rest.substr(0, end) == "numbers=arab") {
            return true;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

std::string digits(std::string_view text) {
    return digits(text, locale());
}

std::string digits(std::string_view text, std::string_view localeIdentifier) {
    if (!writesArabicIndicDigits(localeIdentifier)) {
        return std::string(text);
    }
    std::string written;
    written.reserve(text.size() * 2);
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // U+0660 ARABIC-INDIC DIGIT ZERO onwards, two bytes in UTF-8.
            written += '\xD9';
            written += static_cast<char>('\xA0' + (c - '0'));
        } else {
            written += c;
        }
    }
    return written;
}

} // namespace Interface

std::string L(std::string_view key, std::initializer_list<LocalizedArgument> arguments,
              std::string_view) {
    const auto& all = catalogs();
    const std::string locale = Interface::locale();
    if (auto catalog = all.find(languageOf(locale)); catalog != all.end()) {
        if (auto entry = catalog->second.find(key); entry != catalog->second.end()) {
            return filled(entry->second, arguments, locale);
        }
    }
    return filled(key, arguments, locale);
}

LocalizedCatalogError::LocalizedCatalogError(Case errorCase, std::size_t line)
    : Error("translation catalog: error " + std::to_string(static_cast<int>(errorCase)) +
            " on line " + std::to_string(line)),
      case_(errorCase), line_(line) {}

namespace LocalizedCatalog {

std::vector<Entry> parse(std::string_view poText) {
    return CatalogReader(poText).read();
}

} // namespace LocalizedCatalog
} // namespace rz
