#include "ocr/AmountParser.h"

#include "ocr/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace rz {

bool AmountToken::operator==(const AmountToken& other) const {
    return value == other.value && raw == other.raw && currency == other.currency &&
           dollarAmbiguous == other.dollarAmbiguous && decimals == other.decimals &&
           range == other.range && markMisread == other.markMisread &&
           (line == other.line || (line && other.line && *line == *other.line));
}

namespace AmountParser {
namespace {

constexpr Symbol symbolTable[] = {
    {"\u062F.\u0645.", "MAD"},
    {"\u062F.\u0645", "MAD"},
    {"MAD", "MAD"},
    {"DHS", "MAD"},
    {"Dhs", "MAD"},
    {"DH", "MAD"},
    {"dh", "MAD"},
    {"\u062F.\u062A", "TND"},
    {"\u0631.\u0633", "SAR"},
    {"\u062C.\u0645", "EGP"},
    {"\u062F.\u0625", "AED"},
    {"\u062F.\u0643", "KWD"},
    {"\u0631.\u0642", "QAR"},
    {"\u062F.\u0628", "BHD"},
    {"\u0631.\u0639", "OMR"},
    {"\u062F.\u0627", "JOD"},
    {"\u062F.\u062C", "DZD"},
    {"\u062F.\u0639", "IQD"},
    {"\u0644.\u062F", "LYD"},
    {"\u0644.\u0644", "LBP"},
    {"\u0644.\u0633", "SYP"},
    {"US$", "USD"},
    {"CA$", "CAD"},
    {"A$", "AUD"},
    {"\u20AC", "EUR"},
    {"\u00A3", "GBP"},
    {"\u00A5", "JPY"},
    {"\uFFE5", "JPY"},
    {"CHF", "CHF"},
    {"\u20B9", "INR"},
    {"\u20A8", "INR"},
    {"\u20A9", "KRW"},
    {"\u20AA", "ILS"},
    {"\u20AB", "VND"},
    {"\u20B1", "PHP"},
    {"\u20B4", "UAH"},
    {"\u20A6", "NGN"},
    {"\u20A1", "CRC"},
    {"\u20B2", "PYG"},
    {"\u20B8", "KZT"},
    {"\u20BC", "AZN"},
    {"\u20BE", "GEL"},
    {"\u20BA", "TRY"},
    {"\u20BD", "RUB"},
    {"\u20AD", "LAK"},
    {"\u20AE", "MNT"},
    {"\u20B5", "GHS"},
    {"\u0E3F", "THB"},
    {"\u17DB", "KHR"},
    {"\u058F", "AMD"},
    {"\u060B", "AFN"},
    {"\u09F3", "BDT"},
    {"$", std::nullopt},
};

// Signs that begin with a letter and are also words or parts of words ("RM"
// in "FIRM", "Rs" in "Mrs"), so that they count only as whole words beside
// the amount: nothing that is a letter touches them on their outer side. The
// dollars named by a prefix are tried before the bare "$".
constexpr Symbol letterSymbolTable[] = {
    {"NZ$", "NZD"},
    {"HK$", "HKD"},
    {"NT$", "TWD"},
    {"MX$", "MXN"},
    {"AU$", "AUD"},
    {"RD$", "DOP"},
    {"TT$", "TTD"},
    {"EC$", "XCD"},
    {"FJ$", "FJD"},
    {"S$", "SGD"},
    {"R$", "BRL"},
    {"C$", "CAD"},
    {"J$", "JMD"},
    {"GH\u20B5", "GHS"},
    {"RM", "MYR"},
    {"Rs.", "INR"},
    {"Rs", "INR"},
    {"RS.", "INR"},
    {"Rp", "IDR"},
    {"Ft", "HUF"},
    {"K\u010D", "CZK"},
    {"z\u0142", "PLN"},
    {"lei", "RON"},
    {"KSh", "KES"},
    {"USh", "UGX"},
    {"TSh", "TZS"},
    {"SFr.", "CHF"},
    {"Tk", "BDT"},
    {"\u0440\u0443\u0431", "RUB"},
    {"\u0433\u0440\u043D", "UAH"},
};

// Arabic marks as recognition often reads them, their dot lost ("رس" for
// "ر.س"). Written so, each is also an ordinary word or part of one ("رسوم",
// fees), so it counts only as a whole word beside the amount.
constexpr std::array<Symbol, 2> dotlessSymbolTable = {{
    {"\u0631\u0633", "SAR"},
    {"\u062F\u0645", "MAD"},
}};

// Whether the letters are a sign of a currency, in any of the three tables.
bool isCurrencySign(std::string_view letters) {
    const auto named = [&](const Symbol& symbol) { return symbol.mark == letters; };
    return std::any_of(std::begin(symbolTable), std::end(symbolTable), named) ||
           std::any_of(std::begin(letterSymbolTable), std::end(letterSymbolTable), named) ||
           std::any_of(dotlessSymbolTable.begin(), dotlessSymbolTable.end(), named);
}

constexpr std::array<std::string_view, 8> dollarCodeTable = {"USD", "CAD", "AUD", "NZD",
                                                             "SGD", "HKD", "MXN", "TWD"};

// The six characters that may group thousands besides the two marks: space,
// apostrophe, no-break space and narrow no-break space (with "," and ".").
constexpr std::array<std::string_view, 4> spacingGroupers = {" ", "'", "\u00A0", "\u202F"};

// Besides thousands, a number may be grouped as South Asia writes it, the
// last three figures apart and every two before them ("1,23,456.00" for
// 123,456; Indian rupees above a lakh): with commas only, and a point for
// its decimals. No other reading of such figures exists, so they are taken
// whole rather than left unread.
const Pattern& numberPattern() {
    static const Pattern pattern(
        "(?:(?<![\\p{L}\\d.,])|(?<=\\b\\p{L}{2,3}\\.?))(\\(?-?)"
        "(\\d{1,3}(?:[ ,.'\\u00A0\\u202F]\\d{3})+(?:[.,]\\d{1,4})?"
        "|\\d{1,2}(?:,\\d{2})+,\\d{3}(?:\\.\\d{1,4})?|\\d+(?:[.,]\\d{1,4})?)"
        "(-|\\)|\\s?CR\\b)?(?![\\p{L}\\d]|[.,]\\d)");
    return pattern;
}

const Pattern& percentAfter() {
    static const Pattern pattern("^\\s?%");
    return pattern;
}

const Pattern& dateOrTime() {
    static const Pattern pattern(
        "\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}|\\d{4}-\\d{2}-\\d{2}|\\d{1,2}:\\d{2}",
        Pattern::Matching::caseSensitive);
    return pattern;
}

const Pattern& shortNumber() {
    static const Pattern pattern("^\\(?-?\\d{1,2}[.,]\\d{1,2}$", Pattern::Matching::caseSensitive);
    return pattern;
}

const Pattern& codeAtStart() {
    static const Pattern pattern("^([A-Z]{3})\\b", Pattern::Matching::caseSensitive);
    return pattern;
}

const Pattern& codeAtEnd() {
    static const Pattern pattern("\\b([A-Z]{3})$", Pattern::Matching::caseSensitive);
    return pattern;
}

// Plain ASCII without carriage returns is one user-perceived character a byte.
bool isSimple(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

// Marks, codes and dates are looked for only this many bytes around a match,
// so that a very long line costs no more per match than a short one.
constexpr std::size_t nearBytes = 64;

// The nearest offset at or before `offset` that starts a UTF-8 sequence.
std::size_t sequenceStart(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    for (int step = 0; step < 3 && offset > 0 && offset < text.size() &&
                       (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80;
         ++step) {
        --offset;
    }
    return offset;
}

// The text up to `offset`, at most nearBytes of it.
std::string_view tailBefore(std::string_view text, std::size_t offset) {
    const std::size_t from = sequenceStart(text, offset > nearBytes ? offset - nearBytes : 0);
    return text.substr(from, offset - from);
}

// The text from `offset`, at most nearBytes of it.
std::string_view headFrom(std::string_view text, std::size_t offset) {
    const std::size_t to = sequenceStart(text, std::min(text.size(), offset + nearBytes));
    return text.substr(offset, to > offset ? to - offset : 0);
}

// Steps over user-perceived characters of one text from a byte offset. A
// thread keeps one break iterator, so only one of these may be alive on a
// thread at a time; the text must outlive it.
class CharacterSteps {
public:
    explicit CharacterSteps(std::string_view text) : text_(text), simple_(isSimple(text)) {
        if (simple_) {
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        input_.adoptInstead(
            utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
        breaks_ = iterator();
        if (breaks_ != nullptr && U_SUCCESS(status)) {
            breaks_->setText(input_.getAlias(), status);
        }
        if (breaks_ == nullptr || U_FAILURE(status)) {
            breaks_ = nullptr;
        }
    }
    CharacterSteps(const CharacterSteps&) = delete;
    CharacterSteps& operator=(const CharacterSteps&) = delete;

    // The offset `count` characters before `offset`, or 0.
    std::size_t back(std::size_t offset, int count) const {
        for (int i = 0; i < count && offset > 0; ++i) {
            offset = previous(offset);
        }
        return offset;
    }

    // The offset `count` characters after `offset`, or the end.
    std::size_t forward(std::size_t offset, int count) const {
        for (int i = 0; i < count && offset < text_.size(); ++i) {
            offset = next(offset);
        }
        return offset;
    }

private:
    static icu::BreakIterator* iterator() {
        thread_local std::unique_ptr<icu::BreakIterator> made = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> created(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            return U_SUCCESS(status) ? std::move(created) : nullptr;
        }();
        return made.get();
    }

    std::size_t previous(std::size_t offset) const {
        if (simple_) {
            return offset - 1;
        }
        if (breaks_ != nullptr) {
            const int32_t before = breaks_->preceding(static_cast<int32_t>(offset));
            return before == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(before);
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        auto at = static_cast<int32_t>(offset);
        U8_BACK_1(bytes, 0, at);
        return static_cast<std::size_t>(at);
    }

    std::size_t next(std::size_t offset) const {
        if (simple_) {
            return offset + 1;
        }
        if (breaks_ != nullptr) {
            const int32_t after = breaks_->following(static_cast<int32_t>(offset));
            return after == icu::BreakIterator::DONE ? text_.size()
                                                     : static_cast<std::size_t>(after);
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        auto at = static_cast<int32_t>(offset);
        U8_FWD_1(bytes, at, static_cast<int32_t>(text_.size()));
        return static_cast<std::size_t>(at);
    }

    std::string_view text_;
    bool simple_;
    icu::LocalUTextPointer input_;
    icu::BreakIterator* breaks_ = nullptr;
};

// Marks are compared as whole characters: a mark followed by a combining sign
// is another character and does not count.
bool beginsWithMark(std::string_view text, std::string_view mark) {
    if (!text.starts_with(mark)) {
        return false;
    }
    CharacterSteps steps(text);
    std::size_t offset = 0;
    while (offset < mark.size()) {
        offset = steps.forward(offset, 1);
    }
    return offset == mark.size();
}

bool endsWithMark(std::string_view text, std::string_view mark) {
    if (!text.ends_with(mark)) {
        return false;
    }
    const std::size_t start = text.size() - mark.size();
    CharacterSteps steps(text);
    std::size_t offset = text.size();
    while (offset > start) {
        offset = steps.back(offset, 1);
    }
    return offset == start;
}

bool beginsWithLetter(std::string_view text) {
    return !text.empty() && u_isalpha(firstScalar(text));
}

bool endsWithLetter(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto start = static_cast<int32_t>(text.size());
    U8_BACK_1(bytes, 0, start);
    return u_isalpha(firstScalar(text.substr(static_cast<std::size_t>(start))));
}

// A mark that stands as a word of its own: no letter before it at the end of
// a text, or after it at the start of one.
bool endsWithWholeMark(std::string_view text, std::string_view mark) {
    return endsWithMark(text, mark) && !endsWithLetter(text.substr(0, text.size() - mark.size()));
}

bool beginsWithWholeMark(std::string_view text, std::string_view mark) {
    return beginsWithMark(text, mark) && !beginsWithLetter(text.substr(mark.size()));
}

std::optional<std::string> codeIn(const Pattern& pattern, std::string_view text) {
    const auto match = pattern.first(text);
    if (!match || match->groups.size() < 2 || !match->groups[1]) {
        return std::nullopt;
    }
    return std::string(match->groups[1]->of(text));
}

bool isDollarCode(std::string_view code) {
    return std::find(dollarCodeTable.begin(), dollarCodeTable.end(), code) != dollarCodeTable.end();
}

std::string withoutSpacingGroupers(std::string_view number) {
    std::string out(number);
    for (std::string_view grouper : spacingGroupers) {
        for (auto at = out.find(grouper); at != std::string::npos; at = out.find(grouper, at)) {
            out.erase(at, grouper.size());
        }
    }
    return out;
}

bool holdsSpacingGrouper(std::string_view number) {
    return std::any_of(
        spacingGroupers.begin(), spacingGroupers.end(),
        [&](std::string_view grouper) { return number.find(grouper) != std::string_view::npos; });
}

struct Found {
    std::size_t line;
    PatternMatch match;
};

// Whether a number written with one mark only ("5.708.35") groups its
// thousands in threes up to two figures after its last mark: thousands are
// never grouped in twos, so that mark is the decimal one, recognition
// having read it as the other.
bool misreadMark(std::string_view number) {
    const std::size_t first = number.find_first_of(".,");
    if (first == std::string_view::npos) {
        return false;
    }
    const char mark = number[first];
    std::vector<std::size_t> groups{0};
    for (const char c : number) {
        if (c == mark) {
            groups.push_back(0);
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            ++groups.back();
        } else {
            return false;
        }
    }
    return groups.size() > 2 && groups.front() >= 1 && groups.front() <= 3 && groups.back() == 2 &&
           std::all_of(groups.begin() + 1, groups.end() - 1, [](std::size_t n) { return n == 3; });
}

// Only the text near the match is read, never the whole line.
std::optional<AmountToken> tokenOf(const ExLine& line, const PatternMatch& match, Locale locale) {
    const std::string_view text = line.text;
    if (match.groups.size() < 4 || !match.groups[2]) {
        return std::nullopt;
    }
    const TextRange whole = match.range;
    if (percentAfter().foundIn(headFrom(text, whole.end))) {
        return std::nullopt;
    }
    if (looksLikeDate(text, whole)) {
        return std::nullopt;
    }
    // A number joined by a hyphen to letters is a registration's or an
    // account's ("(126926-H)", "1070687-M"), never an amount.
    if (const std::string_view rest = headFrom(text, whole.end);
        rest.size() > 1 && rest[0] == '-' && beginsWithLetter(rest.substr(1))) {
        return std::nullopt;
    }
    // A figure glued after a slash that follows a figure or its mark
    // ("731,/5 €", a 7 misread) is the tail of that figure, or the second
    // half of a number ("2025/3242"), never an amount of its own.
    if (whole.start >= 2 && text[whole.start - 1] == '/' &&
        ((text[whole.start - 2] >= '0' && text[whole.start - 2] <= '9') ||
         text[whole.start - 2] == ',' || text[whole.start - 2] == '.')) {
        return std::nullopt;
    }
    // A number opening a bracket that a letter or two close ("SDN BHD
    // (139386 X)", a company's number beside its name) is a registration's,
    // not an amount in brackets, unless those letters are a currency's sign.
    if (match.groups[1] && match.groups[1]->of(text).starts_with('(') &&
        (!match.groups[3] || match.groups[3]->empty())) {
        static const Pattern closedByLetters("^ ?(\\p{L}{1,2})\\)",
                                             Pattern::Matching::caseSensitive);
        const std::string_view rest = headFrom(text, whole.end);
        if (const auto letters = closedByLetters.first(rest);
            letters && !isCurrencySign(letters->groupText(1, rest))) {
            return std::nullopt;
        }
    }
    const auto parsed = parse(match.groups[2]->of(text), locale);
    if (!parsed) {
        return std::nullopt;
    }
    const CurrencyNear near = currencyNear(text, whole);

    // The letters the match is glued to, with the full stop of an
    // abbreviation between them and the number ("Rs.500").
    std::string_view glued;
    if (whole.start > 0) {
        std::string_view before = tailBefore(text, whole.start);
        const bool stop = before.ends_with('.');
        if (stop) {
            before.remove_suffix(1);
        }
        const CharacterSteps steps(before);
        std::size_t start = before.size();
        for (int count = 0; count < 4 && start > 0; ++count) {
            const std::size_t previous = steps.back(start, 1);
            if (!isLetterCharacter(before.substr(previous, start - previous))) {
                break;
            }
            start = previous;
        }
        if (start < before.size()) {
            glued = std::string_view(text).substr(whole.start - (before.size() - start) -
                                                      (stop ? 1 : 0),
                                                  before.size() - start + (stop ? 1 : 0));
        }
    }
    if (!glued.empty()) {
        // Glued to letters: only its own currency code or sign may touch it.
        const bool ownCode =
            glued.size() == 3 && upperCased(glued) == glued && near.code && *near.code == glued;
        const bool ownSign =
            near.code && std::any_of(std::begin(letterSymbolTable), std::end(letterSymbolTable),
                                     [&](const Symbol& symbol) {
                                         return symbol.mark == glued && symbol.code == *near.code;
                                     });
        if (!ownCode && !ownSign) {
            return std::nullopt;
        }
    } else if (!near.code && parsed->second == 0 && !near.dollarAmbiguous) {
        return std::nullopt; // a bare integer is not an amount
    }

    const std::optional<TextRange>& opening = match.groups[1];
    const std::optional<TextRange>& closing = match.groups[3];
    const std::string_view openingText = opening ? opening->of(text) : std::string_view();
    // A bracket makes a debit only when it is closed, after the figure or its
    // currency ("(12.50)", "(12.50 DH)"): one opened alone is a speck or a
    // mark misread ("TOTAL: (190.00").
    static const Pattern closedAfter("^[^()\\d]{0,6}\\)", Pattern::Matching::caseSensitive);
    const bool negative = openingText.find('-') != std::string_view::npos ||
                          (closing && !closing->empty()) ||
                          (openingText.find('(') != std::string_view::npos &&
                           closedAfter.foundIn(headFrom(text, whole.end)));

    return AmountToken{negative ? -parsed->first : parsed->first,
                       std::string(whole.of(text)),
                       near.code ? Currency::fromCode(*near.code) : std::nullopt,
                       near.dollarAmbiguous,
                       parsed->second,
                       nullptr,
                       whole,
                       misreadMark(withoutSpacingGroupers(match.groups[2]->of(text)))};
}

} // namespace

std::span<const Symbol> symbols() {
    return symbolTable;
}

std::span<const Symbol> letterSymbols() {
    return letterSymbolTable;
}

std::span<const std::string_view> dollarCodes() {
    return dollarCodeTable;
}

std::vector<AmountToken> find(const std::vector<ExLine>& lines) {
    std::vector<Found> found;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        for (PatternMatch& match : numberPattern().ranges(lines[index].text)) {
            found.push_back(Found{index, std::move(match)});
        }
    }
    std::vector<std::string> numbers;
    numbers.reserve(found.size());
    for (const Found& each : found) {
        if (each.match.groups.size() > 2 && each.match.groups[2]) {
            numbers.emplace_back(each.match.groups[2]->of(lines[each.line].text));
        }
    }
    const Locale locale = decide(numbers);

    std::vector<AmountToken> tokens;
    std::vector<std::shared_ptr<const ExLine>> shared(lines.size());
    for (const Found& each : found) {
        auto token = tokenOf(lines[each.line], each.match, locale);
        if (!token) {
            continue;
        }
        if (!shared[each.line]) {
            shared[each.line] = std::make_shared<const ExLine>(lines[each.line]);
        }
        token->line = shared[each.line];
        tokens.push_back(std::move(*token));
    }
    return tokens;
}

Locale decide(const std::vector<std::string>& numbers) {
    std::size_t commaVotes = 0;
    std::size_t dotVotes = 0;
    for (const std::string& number : numbers) {
        const std::size_t last = number.find_last_of(".,");
        if (last == std::string::npos) {
            continue;
        }
        const char separator = number[last];
        const bool both =
            number.find('.') != std::string::npos && number.find(',') != std::string::npos;
        if (!both && scalarCount(std::string_view(number).substr(last + 1)) == 3 &&
            !holdsSpacingGrouper(number)) {
            continue; // may be a thousands separator
        }
        if (misreadMark(withoutSpacingGroupers(number))) {
            continue; // its mark was misread: it tells nothing
        }
        ++(separator == ',' ? commaVotes : dotVotes);
    }
    if (commaVotes == 0 && dotVotes == 0) {
        return Locale::unknown;
    }
    return commaVotes > dotVotes ? Locale::comma : Locale::dot;
}

std::optional<std::pair<Decimal, std::int64_t>> parse(std::string_view number, Locale locale) {
    const std::string compact = withoutSpacingGroupers(number);
    const std::size_t last = compact.find_last_of(".,");
    std::optional<char> mark;
    std::optional<std::size_t> markAt;
    if (last != std::string::npos) {
        const std::size_t separators = static_cast<std::size_t>(std::count_if(
            compact.begin(), compact.end(), [](char c) { return c == '.' || c == ','; }));
        const bool both =
            compact.find('.') != std::string::npos && compact.find(',') != std::string::npos;
        const std::size_t after = scalarCount(std::string_view(compact).substr(last + 1));
        if (both) {
            mark = compact[last];
        } else if (misreadMark(compact)) {
            // Only the last of its marks: the ones before it group.
            mark = compact[last];
            markAt = last;
        } else if (separators == 1 && after == 3) {
            if (locale == Locale::unknown) {
                return std::nullopt;
            }
            mark = locale == Locale::dot ? '.' : ',';
        } else if (separators == 1) {
            mark = compact[last];
        }
    }

    std::string plain;
    plain.reserve(compact.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(compact.data());
    const auto length = static_cast<int32_t>(compact.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        if (mark && scalar == *mark && (!markAt || static_cast<std::size_t>(start) == *markAt)) {
            plain += '.';
        } else if (scalar >= 0 && u_isdigit(scalar)) {
            plain.append(compact, static_cast<std::size_t>(start),
                         static_cast<std::size_t>(offset - start));
        }
    }
    const auto value = Decimal::fromText(plain);
    if (!value) {
        return std::nullopt;
    }
    std::int64_t decimals = 0;
    if (mark) {
        const std::size_t point = plain.find('.');
        if (point != std::string::npos) {
            decimals = static_cast<std::int64_t>(plain.size() - point - 1);
        }
    }
    return std::pair{*value, decimals};
}

bool looksLikeDate(std::string_view text, TextRange match) {
    match.end = std::min(match.end, text.size());
    match.start = std::min(match.start, match.end);
    if (!shortNumber().foundIn(match.of(text))) {
        return false;
    }
    const std::size_t from =
        sequenceStart(text, match.start > nearBytes ? match.start - nearBytes : 0);
    const std::size_t to = sequenceStart(text, std::min(text.size(), match.end + nearBytes));
    const std::string_view near = text.substr(from, to - from);
    const CharacterSteps steps(near);
    const std::size_t windowStart = steps.back(match.start - from, 3);
    const std::size_t windowEnd = steps.forward(match.end - from, 5);
    return dateOrTime().foundIn(near.substr(windowStart, windowEnd - windowStart));
}

CurrencyNear currencyNear(std::string_view text, TextRange match) {
    match.end = std::min(match.end, text.size());
    match.start = std::min(match.start, match.end);
    // Only the ends next to the match are compared, so only those are trimmed.
    std::string_view before =
        tailBefore(text, withoutTrailingSpacesAndTabs(text.substr(0, match.start)).size());
    std::string_view after =
        headFrom(text, text.size() - withoutLeadingSpacesAndTabs(text.substr(match.end)).size());

    // A sign glued between figures on both sides ("001188€7") is a
    // character misread inside a number: it marks neither.
    const auto betweenFigures = [&](std::string_view mark, bool markBefore) {
        if (markBefore) {
            const std::size_t at = before.size() - mark.size();
            return before.data() + before.size() == text.data() + match.start && at > 0 &&
                   std::isdigit(static_cast<unsigned char>(before[at - 1]));
        }
        return after.data() == text.data() + match.end && after.size() > mark.size() &&
               std::isdigit(static_cast<unsigned char>(after[mark.size()]));
    };
    const Symbol* found = nullptr;
    for (const Symbol& symbol : symbolTable) {
        if (symbol.code &&
            ((endsWithMark(before, symbol.mark) && !betweenFigures(symbol.mark, true)) ||
             (beginsWithMark(after, symbol.mark) && !betweenFigures(symbol.mark, false)))) {
            found = &symbol;
            break;
        }
    }
    for (const Symbol& symbol : letterSymbolTable) {
        if (found != nullptr) {
            break;
        }
        if (endsWithWholeMark(before, symbol.mark) || beginsWithWholeMark(after, symbol.mark)) {
            found = &symbol;
        }
    }
    for (const Symbol& symbol : dotlessSymbolTable) {
        if (found != nullptr) {
            break;
        }
        if (endsWithWholeMark(before, symbol.mark) || beginsWithWholeMark(after, symbol.mark)) {
            found = &symbol;
        }
    }
    if (found == nullptr && (before.ends_with('$') || after.starts_with('$'))) {
        found = &symbolTable[std::size(symbolTable) - 1];
    }
    if (found != nullptr && found->code) {
        return CurrencyNear{std::string(*found->code), false};
    }
    if (found != nullptr) {
        // A bare "$": a dollar code beside it says which dollar.
        if (before.ends_with('$')) {
            before = withoutTrailingSpacesAndTabs(before.substr(0, before.size() - 1));
        }
        if (after.starts_with('$')) {
            after = withoutLeadingSpacesAndTabs(after.substr(1));
        }
        for (const auto& code : {codeIn(codeAtStart(), after), codeIn(codeAtEnd(), before)}) {
            if (code && isDollarCode(*code)) {
                return CurrencyNear{code, false};
            }
        }
        return CurrencyNear{std::nullopt, true};
    }
    for (const auto& code : {codeIn(codeAtStart(), after), codeIn(codeAtEnd(), before)}) {
        if (code && Currency::fromCode(*code)) {
            return CurrencyNear{code, false};
        }
    }
    return CurrencyNear{std::nullopt, false};
}

} // namespace AmountParser
} // namespace rz
