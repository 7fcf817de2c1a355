#include "core/Localized.h"

#include "core/LocaleFunction.h"
#include "core/PluralRule.h"
#include "core/UTF8.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <unicode/uchar.h>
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

// A text of a catalog: one translation, or the forms of a counted text.
struct CatalogText {
    std::string translation;
    std::vector<std::string> forms;
};

struct Catalog {
    TextMap<CatalogText> texts;
    PluralRule plural;
};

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

bool rightToLeft(std::string_view locale);

// Whether `text` is one isolate from its first character to its last: an
// initiator (U+2066 to U+2068) whose matching U+2069 ends the text.
bool isolatedWhole(std::string_view text) {
    constexpr std::string_view initiators[] = {"\u2066", "\u2067", "\u2068"};
    constexpr std::string_view end = "\u2069";
    const auto initiatorAt = [&](std::string_view rest) {
        return std::any_of(std::begin(initiators), std::end(initiators),
                           [&](std::string_view initiator) { return rest.starts_with(initiator); });
    };
    if (!initiatorAt(text) || !text.ends_with(end)) {
        return false;
    }
    int depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (initiatorAt(rest)) {
            ++depth;
        } else if (rest.starts_with(end) && --depth == 0) {
            return at + end.size() == text.size();
        }
    }
    return false;
}

// Whether a value holds anything that a right-to-left sentence could take
// out of its order: a letter written left to right, a sign ("+2", "-5",
// "50%", "2026-10-001"), a mark of direction, or digits on both sides of a
// plain space (its groups would be drawn the other way round). Arabic
// words, with plain numbers among them ("21 أكتوبر 2026", "1 مستند جديد",
// "21 600,00" grouped by no-break spaces), keep their order as they are.
bool ordersItsOwnWay(std::string_view value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
    const auto length = static_cast<int32_t>(value.size());
    bool afterDigit = false;      // the last character that is no white space was a digit
    bool spaceAfterDigit = false; // white space has come since that digit
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        switch (u_charDirection(c)) {
        case U_EUROPEAN_NUMBER:
        case U_ARABIC_NUMBER:
            if (spaceAfterDigit) {
                return true;
            }
            afterDigit = true;
            break;
        case U_WHITE_SPACE_NEUTRAL:
            spaceAfterDigit = afterDigit;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_OTHER_NEUTRAL:
        case U_COMMON_NUMBER_SEPARATOR:
        case U_DIR_NON_SPACING_MARK:
        case U_BOUNDARY_NEUTRAL:
            afterDigit = spaceAfterDigit = false;
            break;
        default:
            return true;
        }
    }
    return false;
}

// A value put into a right-to-left sentence keeps its own order: an amount
// with its code, a date, a ledger number, a name in Latin letters or a
// signed number would otherwise be reordered with the words around it
// ("+2" read as "2+", the groups of "21 600,00" swapped). A value already
// set apart, and one that runs over lines (an isolate ends at a line
// break), is put in as it is.
void putValue(std::string& out, std::string_view value, bool isolate) {
    if (!isolate || value.empty() || isolatedWhole(value) ||
        value.find('\n') != std::string_view::npos || !ordersItsOwnWay(value)) {
        out += value;
        return;
    }
    out += "\u2068";
    out += value;
    out += "\u2069";
}

bool asciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool asciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the time of day ("9:30", "09:00") that starts at `at`, one
// or two digits of hours and two of minutes standing on their own; none
// otherwise.
std::size_t timeOfDayAt(std::string_view text, std::size_t at) {
    if (at > 0 && (asciiLetter(text[at - 1]) || asciiDigit(text[at - 1]) ||
                   std::string_view("-/_.:+#").find(text[at - 1]) != std::string_view::npos)) {
        return 0;
    }
    std::size_t hours = 0;
    while (at + hours < text.size() && asciiDigit(text[at + hours])) {
        ++hours;
    }
    const std::size_t end = at + hours + 3;
    if (hours < 1 || hours > 2 || end > text.size() || text[at + hours] != ':' ||
        !asciiDigit(text[at + hours + 1]) || !asciiDigit(text[at + hours + 2])) {
        return 0;
    }
    if (end < text.size() && (asciiLetter(text[end]) || asciiDigit(text[end]) || text[end] == ':')) {
        return 0;
    }
    return hours + 3;
}

// The numbers a text itself writes ("more than 50 files", "1 of 5") in the
// digits of `locale`, and its middle dots as Interface::separator() writes
// them there. A number that is part of a code or a name stays as it
// is: one joined to Latin letters or to a code's punctuation ("S001",
// "SHA-256", ".p12", "01/10/2026" as an example to type) or following a
// Latin word ("Microsoft 365").
std::string withNumbersInDigits(std::string_view text, std::string_view locale) {
    if (!Interface::writesArabicIndicDigits(locale)) {
        return std::string(text);
    }
    const auto codeBefore = [](char c) {
        return asciiLetter(c) || c == '-' || c == '/' || c == '_' || c == '.' || c == ':' ||
               c == '+' || c == '#';
    };
    const auto codeAfter = [](char c) {
        return asciiLetter(c) || c == '-' || c == '/' || c == '_' || c == ':';
    };
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t at = 0; at < text.size();) {
        // U+00B7 MIDDLE DOT, drawn like the Arabic-Indic zero, becomes the
        // Arabic comma (Interface::separator()).
        if (text.substr(at).starts_with(" \u00B7 ")) {
            out += "\u060C ";
            at += 4;
            continue;
        }
        if (text.substr(at).starts_with("\u00B7")) {
            out += "\u060C";
            at += 2;
            continue;
        }
        if (!asciiDigit(text[at])) {
            out += text[at++];
            continue;
        }
        // A time of day ("from 09:00") is a number too, its colon between
        // hours and minutes; a colon elsewhere belongs to a code.
        if (const std::size_t time = timeOfDayAt(text, at); time != 0) {
            out += Interface::digits(text.substr(at, time), locale);
            at += time;
            continue;
        }
        // A run of digits, with a decimal or group mark between two digits.
        std::size_t end = at;
        while (end < text.size() &&
               (asciiDigit(text[end]) ||
                ((text[end] == '.' || text[end] == ',') && end + 1 < text.size() &&
                 asciiDigit(text[end + 1]) && end > at))) {
            ++end;
        }
        const std::string_view run = text.substr(at, end - at);
        const bool afterCode = at > 0 && codeBefore(text[at - 1]);
        const bool afterLatinWord = at > 1 && text[at - 1] == ' ' &&
                                    (asciiLetter(text[at - 2]) || asciiDigit(text[at - 2]));
        const bool beforeCode = end < text.size() && codeAfter(text[end]);
        if (afterCode || afterLatinWord || beforeCode) {
            out += run;
        } else {
            // A comma between digits is the decimal mark the Arabic texts
            // write ("0,5"), which is U+066B beside Arabic-Indic digits.
            std::string number = Interface::digits(run, locale);
            for (std::size_t comma = number.find(','); comma != std::string::npos;
                 comma = number.find(',', comma)) {
                number.replace(comma, 1, "\u066B");
            }
            out += number;
        }
        at = end;
    }
    return out;
}

// Numbers are written in the digits of `locale`; in a right-to-left
// language every text value and every negative number is set apart from the
// sentence (putValue). A sentence's full stop right after a value that
// already ends in one ("… from Enexis B.V.") is left out; an ellipsis
// written after the value stays whole.
std::string filled(std::string_view format, std::initializer_list<LocalizedArgument> arguments,
                   std::string_view locale) {
    const bool isolate = rightToLeft(locale);
    const bool arabicPercent = Interface::writesArabicIndicDigits(locale);
    std::string out;
    out.reserve(format.size());
    auto next = arguments.begin();
    bool afterStop = false; // the last thing written is a value ending in "."
    bool heldStop = false;  // the text's first "." after such a value, not yet written
    scan(
        format,
        [&](char c) {
            if (heldStop && c == '.') {
                out += "..";
                heldStop = false;
            } else if (heldStop) {
                heldStop = false;
                out += c;
            } else if (afterStop && c == '.') {
                heldStop = true;
            } else if (c == '%' && arabicPercent) {
                out += "\u066A";
            } else {
                out += c;
            }
            afterStop = false;
        },
        [&](Placeholder, std::string_view written) {
            heldStop = false;
            afterStop = false;
            if (next == arguments.end()) {
                out += written;
                return;
            }
            const auto& value = next->value();
            if (const auto* number = std::get_if<long long>(&value)) {
                putValue(out,
                         next->grouped() ? Interface::count(*number, locale)
                                         : Interface::digits(std::to_string(*number), locale),
                         isolate && *number < 0);
            } else {
                const auto& text = std::get<std::string>(value);
                putValue(out, text, isolate);
                afterStop = text.ends_with('.');
            }
            ++next;
        });
    return out;
}

// A catalog that does not read falls back to English as a whole; an entry whose
// placeholders differ from its key's would fill values into the wrong places,
// so it falls back to English alone. The catalog tests keep both from shipping.
std::optional<Catalog> readCatalog(std::string_view poText) {
    Catalog catalog;
    try {
        auto parsed = LocalizedCatalog::parseCatalog(poText);
        if (auto rule = PluralRule::fromHeaderValue(parsed.pluralForms)) {
            catalog.plural = *rule;
        }
        for (auto& entry : parsed.entries) {
            const auto wanted = placeholdersOf(entry.key);
            const bool fits = placeholdersOf(entry.translation) == wanted &&
                              std::all_of(entry.forms.begin(), entry.forms.end(),
                                          [&wanted](const std::string& form) {
                                              return placeholdersOf(form) == wanted;
                                          });
            if (fits) {
                catalog.texts.emplace(
                    std::move(entry.key),
                    CatalogText{std::move(entry.translation), std::move(entry.forms)});
            }
        }
    } catch (const LocalizedCatalogError&) {
        return std::nullopt;
    }
    return catalog;
}

// The built-in catalog of `language`, read the first time that language is
// asked for: a start speaks one language, and reading every catalog held up
// the first text of each start. None for a language without one.
const Catalog* catalogOf(std::string_view language) {
    struct Lazy {
        std::string_view poText;
        std::once_flag read;
        std::optional<Catalog> catalog;
    };
    static const TextMap<std::unique_ptr<Lazy>> catalogs = [] {
        TextMap<std::unique_ptr<Lazy>> made;
        for (const auto& builtIn : LocalizedCatalog::builtIn()) {
            auto lazy = std::make_unique<Lazy>();
            lazy->poText = builtIn.poText;
            made.emplace(std::string(builtIn.language), std::move(lazy));
        }
        return made;
    }();
    const auto found = catalogs.find(language);
    if (found == catalogs.end()) {
        return nullptr;
    }
    Lazy& lazy = *found->second;
    std::call_once(lazy.read, [&lazy] { lazy.catalog = readCatalog(lazy.poText); });
    return lazy.catalog ? &*lazy.catalog : nullptr;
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

bool rightToLeft(std::string_view locale) {
    return languageOf(locale) == "ar";
}

class CatalogReader {
public:
    explicit CatalogReader(std::string_view text) : text_(text) {}

    LocalizedCatalog::Parsed read() {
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
        checkPluralForms();
        return {std::move(entries_), std::move(pluralForms_)};
    }

private:
    // A plural entry reads msgid, msgid_plural, then msgstr[0], msgstr[1]…
    enum class Field { none, key, plural, translation, form };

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
        } else if (auto plural = keyword(line, "msgid_plural")) {
            if (field_ != Field::key) {
                fail(LocalizedCatalogError::Case::malformedLine);
            }
            field_ = Field::plural;
            appendString(*plural);
        } else if (auto translation = keyword(line, "msgstr")) {
            if (field_ != Field::key) {
                fail(LocalizedCatalogError::Case::malformedLine);
            }
            field_ = Field::translation;
            appendString(*translation);
        } else if (line.starts_with("msgstr[")) {
            readForm(line);
        } else if (line.starts_with("msgctxt")) {
            fail(LocalizedCatalogError::Case::unsupportedKeyword);
        } else {
            fail(LocalizedCatalogError::Case::malformedLine);
        }
    }

    // "msgstr[N] "…"": the forms come in order from 0, after msgid_plural.
    void readForm(std::string_view line) {
        if (field_ != Field::plural && field_ != Field::form) {
            fail(LocalizedCatalogError::Case::malformedLine);
        }
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos) {
            fail(LocalizedCatalogError::Case::malformedLine);
        }
        const std::string_view index = line.substr(7, close - 7);
        if (index != std::to_string(forms_.size())) {
            fail(LocalizedCatalogError::Case::pluralForms);
        }
        const std::string_view rest = line.substr(close + 1);
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) {
            fail(LocalizedCatalogError::Case::malformedLine);
        }
        field_ = Field::form;
        forms_.emplace_back();
        appendString(trimmed(rest));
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
        std::string& out = field_ == Field::key      ? key_
                           : field_ == Field::plural ? plural_
                           : field_ == Field::form   ? forms_.back()
                                                     : translation_;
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

    void finishEntry() {
        if (field_ == Field::key || field_ == Field::plural) {
            throw LocalizedCatalogError(LocalizedCatalogError::Case::missingTranslation, keyLine_);
        }
        if (field_ == Field::form) {
            finishPluralEntry();
        }
        if (field_ == Field::translation) {
            if (key_.empty()) {
                header_ = translation_;
            }
            if (!UTF8::isValid(key_) || !UTF8::isValid(translation_)) {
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
        plural_.clear();
        forms_.clear();
    }

    // The code passes the plural English text, so that is what the entry is
    // found by; it may not also be the key of another entry.
    void finishPluralEntry() {
        if (!UTF8::isValid(key_) || !UTF8::isValid(plural_) ||
            !std::all_of(forms_.begin(), forms_.end(),
                         [](const std::string& form) { return UTF8::isValid(form); })) {
            throw LocalizedCatalogError(LocalizedCatalogError::Case::invalidUtf8, keyLine_);
        }
        if (key_.empty() || !keys_.insert(key_).second ||
            (plural_ != key_ && !keys_.insert(plural_).second)) {
            throw LocalizedCatalogError(LocalizedCatalogError::Case::duplicateKey, keyLine_);
        }
        const bool complete = std::none_of(forms_.begin(), forms_.end(),
                                           [](const std::string& form) { return form.empty(); });
        if (!fuzzy_ && complete) {
            LocalizedCatalog::Entry entry{plural_, forms_.back(), keyLine_};
            entry.singular = key_;
            entry.forms = forms_;
            entries_.push_back(std::move(entry));
        }
        formCounts_.emplace_back(keyLine_, forms_.size());
    }

    // Every plural entry has as many forms as the header's rule names.
    void checkPluralForms() {
        if (const auto rule = PluralRule::fromHeader(header_)) {
            // The value of the line the rule came from, the one that starts
            // with the field's name.
            constexpr std::string_view name = "Plural-Forms:";
            const std::size_t at =
                header_.starts_with(name) ? 0 : header_.find("\n" + std::string(name)) + 1;
            pluralForms_ = header_.substr(at + name.size());
            pluralForms_ = pluralForms_.substr(0, pluralForms_.find('\n'));
            for (const auto& [line, count] : formCounts_) {
                if (count != rule->forms()) {
                    throw LocalizedCatalogError(LocalizedCatalogError::Case::pluralForms, line);
                }
            }
        } else if (!formCounts_.empty()) {
            throw LocalizedCatalogError(LocalizedCatalogError::Case::pluralForms,
                                        formCounts_.front().first);
        }
    }

    std::string_view text_;
    std::size_t lineNumber_ = 0;
    Field field_ = Field::none;
    bool fuzzy_ = false;
    std::size_t keyLine_ = 0;
    std::string key_;
    std::string translation_;
    std::string plural_;
    std::vector<std::string> forms_;
    std::string header_;
    std::string pluralForms_;
    // Where each plural entry starts and how many forms it has.
    std::vector<std::pair<std::size_t, std::size_t>> formCounts_;
    std::unordered_set<std::string> keys_;
    std::vector<LocalizedCatalog::Entry> entries_;
};

} // namespace

namespace Interface {

std::string locale() {
    const LocaleHook hook = localeHook().load();
    return (*hook)();
}

LocaleFunction localeFunction() {
    return *localeHook().load();
}

void setLocale(LocaleFunction function) {
    localeHook().store(function ? std::make_shared<const LocaleFunction>(std::move(function))
                                : englishHook());
}

bool writesRightToLeft() {
    return rightToLeft(locale());
}

std::string unbroken(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == ' ') {
            out += "\u00A0";
        } else {
            out += c;
        }
    }
    return out;
}

std::string plainSpaced(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("\u00A0")) {
            out += ' ';
            at += std::string_view("\u00A0").size();
        } else if (rest.starts_with("\u202F")) {
            out += ' ';
            at += std::string_view("\u202F").size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string isolated(std::string_view text) {
    if (text.empty() || !writesRightToLeft() || isolatedWhole(text)) {
        return std::string(text);
    }
    return "\u2068" + std::string(text) + "\u2069";
}

std::string leftToRight(std::string_view text) {
    if (text.empty() || !writesRightToLeft() ||
        (text.starts_with("\u2066") && isolatedWhole(text))) {
        return std::string(text);
    }
    return "\u2066" + std::string(text) + "\u2069";
}

std::string ledgerNumber(std::string_view number) {
    const std::string written = digits(number);
    if (!writesRightToLeft()) {
        return written;
    }
    // U+200E LEFT-TO-RIGHT MARK: a separator between two strong left-to-right
    // characters is laid out left to right, and so are the digit runs it parts.
    std::string marked;
    marked.reserve(written.size() * 2);
    for (const char c : written) {
        const bool separator = c == '-' || c == '/' || c == '.' || c == ' ';
        if (separator) {
            marked += "\u200E";
        }
        marked += c;
        if (separator) {
            marked += "\u200E";
        }
    }
    return leftToRight(marked);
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

std::string separator() {
    return writesArabicIndicDigits(locale()) ? "\u060C " : " \u00B7 ";
}

std::string percentSign() {
    return writesArabicIndicDigits(locale()) ? "\u066A" : "%";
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

std::string count(long long number) {
    return count(number, locale());
}

std::string count(long long number, std::string_view localeIdentifier) {
    const std::string written = std::to_string(number);
    const std::size_t sign = written.front() == '-' ? 1 : 0;
    const std::string language = rz::languageOf(localeIdentifier);
    // The marks amounts take (InterfaceAmounts): a no-break space keeps the
    // number whole on a line and, between digits, inside one bidi number.
    const std::string_view mark = writesArabicIndicDigits(localeIdentifier) ? "\u066C"
                                  : language == "fr" || language == "ar"    ? "\u00A0"
                                                                            : ",";
    std::string grouped = written.substr(0, sign);
    const std::size_t length = written.size() - sign;
    for (std::size_t at = 0; at < length; ++at) {
        if (at > 0 && (length - at) % 3 == 0) {
            grouped += mark;
        }
        grouped += written[sign + at];
    }
    return digits(grouped, localeIdentifier);
}

} // namespace Interface

std::string L(std::string_view key, std::initializer_list<LocalizedArgument> arguments,
              std::string_view) {
    const std::string locale = Interface::locale();
    if (const Catalog* catalog = catalogOf(languageOf(locale))) {
        const auto& texts = catalog->texts;
        if (auto entry = texts.find(key); entry != texts.end()) {
            const auto& forms = entry->second.forms;
            if (forms.empty()) {
                return filled(withNumbersInDigits(entry->second.translation, locale), arguments,
                              locale);
            }
            // The count is the first whole number filled in.
            long long count = 0;
            for (const LocalizedArgument& argument : arguments) {
                if (const auto* number = std::get_if<long long>(&argument.value())) {
                    count = *number;
                    break;
                }
            }
            const std::size_t form = std::min(catalog->plural.formFor(count), forms.size() - 1);
            return filled(withNumbersInDigits(forms[form], locale), arguments, locale);
        }
    }
    return filled(key, arguments, locale);
}

std::string listed(std::span<const std::string> parts) {
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        list = i == 0 ? parts[i] : L("%@, %@", {list, parts[i]}, "Joins two parts of a list.");
    }
    return list;
}

LocalizedCatalogError::LocalizedCatalogError(Case errorCase, std::size_t line)
    : Error("translation catalog: error " + std::to_string(static_cast<int>(errorCase)) +
            " on line " + std::to_string(line)),
      case_(errorCase), line_(line) {}

namespace LocalizedCatalog {

std::vector<Entry> parse(std::string_view poText) {
    return CatalogReader(poText).read().entries;
}

Parsed parseCatalog(std::string_view poText) {
    return CatalogReader(poText).read();
}

} // namespace LocalizedCatalog
} // namespace rz
