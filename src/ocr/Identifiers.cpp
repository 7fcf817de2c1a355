#include "ocr/Identifiers.h"

#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unicode/uchar.h>

namespace rz::Identifiers {
namespace {

const Pattern& euVATPattern() {
    static const Pattern pattern(
        "\\b(ATU\\d{8}|BE0?\\d{9,10}|BG\\d{9,10}|CY\\d{8}[A-Z]|CZ\\d{8,10}|DE\\d{9}|DK\\d{8}|"
        "EE\\d{9}|EL\\d{9}|ES[A-Z0-9]\\d{7}[A-Z0-9]|FI\\d{8}|FR[A-Z0-9]{2}\\d{9}|HR\\d{11}|"
        "HU\\d{8}|IE\\d{7}[A-Z]{1,2}|IT\\d{11}|LT\\d{9,12}|LU\\d{8}|LV\\d{11}|MT\\d{8}|"
        "NL\\d{9}B\\d{2}|PL\\d{10}|PT\\d{9}|RO\\d{2,10}|SE\\d{12}|SI\\d{8}|SK\\d{10}|GB\\d{9}|"
        "GB\\d{12}|CHE[-\\s]?\\d{3}\\.?\\d{3}\\.?\\d{3})\\b");
    return pattern;
}

// A VAT number printed in groups: "GB 123 4567 89", "BE 0123.456.789",
// "NL 1234.56.789.B01".
const Pattern& groupedVATPattern() {
    static const Pattern pattern("\\b((?-i:ATU|AT|BE|BG|CY|CZ|DE|DK|EE|EL|ES|FI|FR|HR|HU|IE|IT|LT|"
                                 "LU|LV|MT|NL|PL|PT|RO|SE|SI|SK|GB))"
                                 "[ .]?((?:[0-9A-Z]{1,12}[ .]){0,5}[0-9A-Z]{1,12})\\b");
    return pattern;
}

const Pattern& wholeVATPattern() {
    static const Pattern pattern(
        "^(?:ATU\\d{8}|BE0?\\d{9,10}|BG\\d{9,10}|CY\\d{8}[A-Z]|CZ\\d{8,10}|DE\\d{9}|DK\\d{8}|"
        "EE\\d{9}|EL\\d{9}|ES[A-Z0-9]\\d{7}[A-Z0-9]|FI\\d{8}|FR[A-Z0-9]{2}\\d{9}|HR\\d{11}|"
        "HU\\d{8}|IE\\d{7}[A-Z]{1,2}|IT\\d{11}|LT\\d{9,12}|LU\\d{8}|LV\\d{11}|MT\\d{8}|"
        "NL\\d{9}B\\d{2}|PL\\d{10}|PT\\d{9}|RO\\d{2,10}|SE\\d{12}|SI\\d{8}|SK\\d{10}|GB\\d{9}|"
        "GB\\d{12})$");
    return pattern;
}

const Pattern& labelledPattern() {
    // The labels in English and French take a word for number after them
    // (the goods and services tax's "GST ID No." names the VAT number where
    // that tax is levied), whose abbreviations' points a scan may read as
    // commas; the names of the number in other languages, and India's
    // GSTIN ("GSTIN/UIN" beside a buyer's), stand alone.
    static const Pattern pattern(
        "\\b(?:(?:vat|tva|trn|gst|tax id|tax registration)\\s*(?:#|no[.,]?|n\\u00B0|number|"
        "reg(?:istration)?[.,]?\\s*(?:no[.,]?)?|id[.,]?\\s*(?:no[.,]?)?|:)|(?:nif|cif|partita "
        "iva|p\\.\\s?iva|gstin(?:\\s?/\\s?uin)?|"
        "ust-?idnr\\.?|btw-?(?:nummer|nr\\.?)|الرقم "
        "الضريبي|رقم "
        "التسجيل "
        "الضريبي)(?![\\p{L}]))\\s*:?\\s*([A-Z0-9]{8,15})\\b");
    return pattern;
}

const Pattern& icePattern() {
    // Fifteen digits, run together or in groups of three.
    static const Pattern pattern("\\bI\\.?C\\.?E\\.?\\s*[:N\\u00B0\\u00BA#.]*\\s*(\\d{15}|\\d{3}(?:"
                                 "[ .]\\d{3}){4})(?![\\d])");
    return pattern;
}

// Groups parted by a space, or by the dot or dash a scan may read in its
// place; the check digits may be read as the letters O, I or l, or as the
// capitals a scan reads for 0, 2, 4, 5, 6 and 8.
const Pattern& ibanPattern() {
    static const Pattern pattern(
        "\\b([A-Z]{2}(?:[\\dOIl]|(?-i:[QDZASGB])){2}(?:[\\s.\\-]?[A-Z0-9]{4}){2,7}(?:[\\s."
        "\\-]?[A-Z0-9]{1,4})?)\\b");
    return pattern;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

// An IBAN as printed: group marks left out.
std::string ibanText(std::string_view match) {
    std::string out;
    out.reserve(match.size());
    std::copy_if(match.begin(), match.end(), std::back_inserter(out),
                 [](char c) { return c != ' ' && c != '.' && c != '-'; });
    return out;
}

std::size_t ibanLength(std::string_view country);

// The capitals a scan reads for each digit, and the digits it reads for
// those capitals.
constexpr std::pair<char, std::string_view> digitLookAlikes[] = {
    {'0', "ODQ"}, {'1', "IL"}, {'2', "Z"}, {'4', "A"}, {'5', "S"}, {'6', "G"}, {'8', "AB"},
};

// The digit a scan reads as this letter, of either case, in a place that
// holds only digits (the first of two: "A" for 4 rather than 8); the letter
// itself when it is no such look-alike.
char digitReadAs(char c) {
    const char capital = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (const auto& [digit, letters] : digitLookAlikes) {
        if (letters.find(capital) != std::string_view::npos) {
            return digit;
        }
    }
    return c;
}

// The IBAN when it passes the check. Check digits are always digits; read as
// the letters a scan mistakes them for ("FRAO" for FR40, "DES6" for DE56),
// they are taken as those digits only for a country's IBAN of that country's
// length, and the check still decides.
std::optional<std::string> checkedIBAN(std::string text) {
    if (isValidIBAN(text)) {
        return text;
    }
    if (text.size() < 4 || ibanLength(upperCased(text.substr(0, 2))) != text.size()) {
        return std::nullopt;
    }
    bool mended = false;
    for (std::size_t i = 2; i < 4; ++i) {
        const char digit = digitReadAs(text[i]);
        mended |= digit != text[i];
        text[i] = digit;
    }
    return mended && isValidIBAN(text) ? std::optional(std::move(text)) : std::nullopt;
}

bool isAsciiNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Romanian number (CUI) is a whole number, printed without leading zeros,
// whose last digit checks the others against the weights 7 5 3 2 1 7 5 3 2
// (right-aligned). A till's receipt number read "R0…" as "RO…" fails it.
bool isValidRomanianVAT(std::string_view vat) {
    const std::string_view digits = vat.substr(2);
    if (!isAsciiNumber(digits) || digits.size() < 2 || digits.size() > 10 || digits[0] == '0') {
        return false;
    }
    static constexpr int weights[] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    const std::string_view body = digits.substr(0, digits.size() - 1);
    int sum = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        sum += weights[9 - body.size() + i] * (body[i] - '0');
    }
    return (10 * sum) % 11 % 10 == digits.back() - '0';
}

std::string countryOfVAT(const std::string& value) {
    if (value.starts_with("CHE")) {
        return "CH";
    }
    if (value.starts_with("EL")) {
        return "GR";
    }
    const std::vector<std::string_view> characters = rz::characters(value);
    std::string country;
    for (std::size_t i = 0; i < characters.size() && i < 2; ++i) {
        country += characters[i];
    }
    return country;
}

// A Dutch VAT number is nine figures, the letter B and two figures; a scan
// reads that B as the 8 it resembles ("NL 757036560801"), which no Dutch
// number has in its place.
void bBeforeTheLastTwoFigures(std::string& value) {
    if (value.size() == 14 && value.starts_with("NL") && value[11] == '8' &&
        isAsciiNumber(value.substr(2))) {
        value[11] = 'B';
    }
}

// The countries whose check digits are checked here; any other number is
// taken on its form.
bool checkDigitsHold(const std::string& value, const std::string& country) {
    if (country == "FR") {
        return isValidFrenchVAT(value);
    }
    if (country == "RO") {
        return isValidRomanianVAT(value);
    }
    return true;
}

std::string countryOfLabelled(const std::string& candidate) {
    const std::vector<std::string_view> characters = rz::characters(candidate);
    if (characters.size() == 15 && candidate.starts_with("100")) {
        return "AE";
    }
    if (characters.size() >= 2 && isLetterCharacter(characters[0]) &&
        isLetterCharacter(characters[1])) {
        return std::string(characters[0]) + std::string(characters[1]);
    }
    return "?";
}

bool isLineBreak(UChar32 scalar) {
    return scalar == '\n' || scalar == '\r' || scalar == 0x0B || scalar == 0x0C || scalar == 0x85 ||
           scalar == 0x2028 || scalar == 0x2029;
}

// A document's text joins its lines with line breaks, and the pattern's last
// group of one to four characters may cross one and take in the start of the
// next line ("BIC" under an IBAN whose length is a multiple of four), which
// spoils the check. When the whole match fails, the part before its first
// line break is tried alone.
std::optional<std::string> validIBANIn(std::string_view match) {
    if (auto whole = checkedIBAN(ibanText(match))) {
        return whole;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(match.data());
    const auto length = static_cast<int32_t>(match.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0 && isLineBreak(scalar)) {
            return checkedIBAN(ibanText(match.substr(0, static_cast<std::size_t>(start))));
        }
    }
    return std::nullopt;
}

// The length of an IBAN in the countries of the ISO 13616 registry (and
// Morocco's, as its banks print it); 0 for a country not listed.
std::size_t ibanLength(std::string_view country) {
    static constexpr std::pair<std::string_view, std::size_t> lengths[] = {
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
        {"BG", 22}, {"BH", 22}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28},
        {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24},
        {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18},
        {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23},
        {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32},
        {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MA", 28}, {"MC", 27},
        {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NL", 18},
        {"NO", 15}, {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24},
        {"RS", 22}, {"SA", 24}, {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24},
        {"SM", 27}, {"ST", 25}, {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29},
        {"VA", 22}, {"VG", 24}, {"XK", 20},
    };
    for (const auto& [code, length] : lengths) {
        if (code == country) {
            return length;
        }
    }
    return 0;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An IBAN that a narrow box wrapped onto the next line, in groups or not:
// the first line's part is completed, group marks left out, from the start of the
// line that follows it, up to the length the country's IBANs have. The next
// line's run must end there, so that no longer number is cut to fit.
std::optional<std::string> wrappedIBAN(std::string_view text, std::size_t start) {
    const std::size_t lineEnd = text.find('\n', start);
    if (lineEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string first = ibanText(text.substr(start, lineEnd - start));
    const std::size_t length =
        first.size() >= 2 ? ibanLength(upperCased(first.substr(0, 2))) : std::size_t{0};
    if (length == 0 || first.size() >= length ||
        !std::all_of(first.begin(), first.end(), isAsciiAlphanumeric)) {
        return std::nullopt;
    }
    std::size_t at = lineEnd + 1;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    while (at < text.size() && first.size() < length) {
        if (isAsciiAlphanumeric(text[at])) {
            first += text[at];
        } else if (text[at] != ' ' && text[at] != '.' && text[at] != '-') {
            break;
        }
        ++at;
    }
    if (first.size() != length || (at < text.size() && isAsciiAlphanumeric(text[at]))) {
        return std::nullopt;
    }
    return checkedIBAN(std::move(first));
}

// India's GSTIN after its label: fifteen characters, which a scan may run
// together with a stroke read for a letter ("13REMMC3882/1Z4").
const Pattern& gstinPattern() {
    static const Pattern pattern("\\bgstin(?:\\s?/\\s?uin)?(?:\\s*(?:no[.,]?|number))?\\s*:?\\s*"
                                 "([A-Z0-9/|!]{15})(?![A-Z0-9/|!])");
    return pattern;
}

constexpr std::string_view gstinAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A GSTIN's last character checks the fourteen before it: their values in
// base 36, every second one doubled, the doubled one's two base-36 figures
// added, and the sum's complement to a multiple of 36. Any single wrong
// character changes it, so at most one character fits a place whose
// character is unknown.
bool isValidGSTIN(std::string_view gstin) {
    if (gstin.size() != 15) {
        return false;
    }
    int sum = 0;
    for (std::size_t i = 0; i < 14; ++i) {
        const std::size_t value = gstinAlphabet.find(gstin[i]);
        if (value == std::string_view::npos) {
            return false;
        }
        const int product = static_cast<int>(value) * (i % 2 == 0 ? 1 : 2);
        sum += product / 36 + product % 36;
    }
    // The state's code comes first: 01 to 38, 97 for other territory, 99
    // for the centre's own registrations.
    const bool stateDigits = gstin[0] >= '0' && gstin[0] <= '9' && gstin[1] >= '0' &&
                             gstin[1] <= '9';
    const int state = stateDigits ? (gstin[0] - '0') * 10 + (gstin[1] - '0') : 0;
    if (!((state >= 1 && state <= 38) || state == 97 || state == 99)) {
        return false;
    }
    return gstin[14] == gstinAlphabet[static_cast<std::size_t>((36 - sum % 36) % 36)];
}

enum class GstinPlace { digit, letter, either, z };

// Two figures of the state, the holder's PAN (five letters, four figures, a
// letter), the registration's number among the holder's (a figure or a
// letter), "Z", and the check.
GstinPlace gstinPlace(std::size_t i) {
    if (i < 2 || (i >= 7 && i < 11)) {
        return GstinPlace::digit;
    }
    if (i < 12) {
        return GstinPlace::letter;
    }
    return i == 13 ? GstinPlace::z : GstinPlace::either;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

bool fitsGstinPlace(char c, GstinPlace place) {
    switch (place) {
    case GstinPlace::digit:
        return isDigit(c);
    case GstinPlace::letter:
        return isCapital(c);
    case GstinPlace::z:
        return c == 'Z';
    case GstinPlace::either:
        return isDigit(c) || isCapital(c);
    }
    return false;
}

// What a scan's character may stand for in a place: a stroke for 1, I, J
// or L, a letter for the figure it resembles and a figure for the letter.
std::string gstinLookAlikes(char c, GstinPlace place) {
    const bool stroke = c == '/' || c == '|' || c == '!';
    switch (place) {
    case GstinPlace::digit:
        if (stroke) {
            return "1";
        }
        return digitReadAs(c) != c ? std::string(1, digitReadAs(c)) : std::string();
    case GstinPlace::letter: {
        if (stroke) {
            return "IJL";
        }
        std::string letters;
        for (const auto& [digit, alike] : digitLookAlikes) {
            if (digit == c) {
                letters += alike;
            }
        }
        return letters;
    }
    case GstinPlace::z:
        return c == '2' || c == '7' ? "Z" : "";
    case GstinPlace::either:
        return stroke ? "1IJL" : "";
    }
    return {};
}

// A GSTIN as printed, or as mended when it fails its check and exactly one
// mending makes it hold: each character in a place it cannot stand in is
// taken as one of its look-alikes there; when no choice of those holds, one
// of those characters at a time may be anything its place takes, the rest
// their look-alikes. A number whose every character fits its place is left
// as read: the check cannot say which one is wrong; nor is a text with more
// than four characters out of place taken for a misread GSTIN.
std::optional<std::string> checkedGSTIN(std::string text) {
    if (isValidGSTIN(text)) {
        return text;
    }
    std::vector<std::size_t> misfits;
    std::vector<std::string> choices(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GstinPlace place = gstinPlace(i);
        if (fitsGstinPlace(text[i], place)) {
            choices[i] = std::string(1, text[i]);
            continue;
        }
        misfits.push_back(i);
        choices[i] = gstinLookAlikes(text[i], place);
    }
    if (misfits.empty() || misfits.size() > 4) {
        return std::nullopt;
    }
    std::set<std::string> fits;
    const auto tryAll = [&](const std::vector<std::string>& options) {
        std::string candidate = text;
        const auto walk = [&](const auto& self, std::size_t m) -> void {
            if (m == misfits.size()) {
                if (isValidGSTIN(candidate)) {
                    fits.insert(candidate);
                }
                return;
            }
            for (const char c : options[misfits[m]]) {
                candidate[misfits[m]] = c;
                self(self, m + 1);
            }
        };
        walk(walk, 0);
    };
    tryAll(choices);
    if (fits.empty()) {
        for (const std::size_t open : misfits) {
            std::vector<std::string> options = choices;
            switch (gstinPlace(open)) {
            case GstinPlace::digit:
                options[open] = std::string(gstinAlphabet.substr(0, 10));
                break;
            case GstinPlace::letter:
                options[open] = std::string(gstinAlphabet.substr(10));
                break;
            case GstinPlace::z:
                options[open] = "Z";
                break;
            case GstinPlace::either:
                options[open] = std::string(gstinAlphabet);
                break;
            }
            tryAll(options);
        }
    }
    return fits.size() == 1 ? std::optional(*fits.begin()) : std::nullopt;
}

} // namespace

std::vector<TaxID> taxIDs(std::string_view text) {
    std::vector<TaxID> found;
    for (const PatternMatch& match : euVATPattern().ranges(text)) {
        const std::string value = upperCased(withoutSpaces(match.range.of(text)));
        const std::string country = countryOfVAT(value);
        if (!checkDigitsHold(value, country)) {
            continue;
        }
        found.push_back(TaxID{value, country});
    }

    // Grouped numbers: the longest run of groups that makes a whole VAT
    // number whose check digits hold (the next figures on the line may fit
    // the form too), never one inside an IBAN.
    std::vector<TextRange> ibanRanges;
    for (const PatternMatch& match : ibanPattern().ranges(text)) {
        if (validIBANIn(match.range.of(text))) {
            ibanRanges.push_back(match.range);
        }
    }
    for (const PatternMatch& match : groupedVATPattern().ranges(text)) {
        if (match.groups.size() < 3 || !match.groups[1] || !match.groups[2] ||
            std::any_of(ibanRanges.begin(), ibanRanges.end(),
                        [&](const TextRange& iban) { return iban.overlaps(match.range); })) {
            continue;
        }
        const std::string code = upperCased(match.groupText(1, text));
        std::vector<std::string> groups(1);
        for (const char c : match.groupText(2, text)) {
            if (c == ' ' || c == '.') {
                groups.emplace_back();
            } else {
                groups.back() += c;
            }
        }
        for (std::size_t count = groups.size(); count > 0; --count) {
            std::string value = code;
            for (std::size_t i = 0; i < count; ++i) {
                value += upperCased(groups[i]);
            }
            bBeforeTheLastTwoFigures(value);
            const std::string country = countryOfVAT(value);
            if (!wholeVATPattern().foundIn(value) || !checkDigitsHold(value, country)) {
                continue;
            }
            const bool known = std::any_of(found.begin(), found.end(),
                                           [&](const TaxID& id) { return id.value == value; });
            if (!known) {
                found.push_back(TaxID{value, country});
            }
            break;
        }
    }

    // A GSTIN mended from its misread characters stands for the labelled
    // number read over the same place.
    std::vector<TextRange> mendedGSTINs;
    for (const PatternMatch& match : gstinPattern().ranges(text)) {
        if (match.groups.size() < 2 || !match.groups[1]) {
            continue;
        }
        const std::string printed = upperCased(match.groupText(1, text));
        if (isValidGSTIN(printed)) {
            continue; // taken as labelled
        }
        if (auto gstin = checkedGSTIN(printed)) {
            mendedGSTINs.push_back(*match.groups[1]);
            found.push_back(TaxID{std::move(*gstin), "?"});
        }
    }

    for (const PatternMatch& match : labelledPattern().ranges(text)) {
        if (match.groups.size() < 2 || !match.groups[1] ||
            std::any_of(mendedGSTINs.begin(), mendedGSTINs.end(),
                        [&](const TextRange& gstin) { return gstin.overlaps(*match.groups[1]); })) {
            continue;
        }
        const std::string candidate = upperCased(match.groupText(1, text));
        const bool known = std::any_of(found.begin(), found.end(), [&](const TaxID& id) {
            return id.value.ends_with(candidate);
        });
        if (known) {
            continue; // already found, perhaps with its country prefix
        }
        const std::vector<std::string_view> characters = rz::characters(candidate);
        if (std::all_of(characters.begin(), characters.end(), isLetterCharacter)) {
            continue; // a word, not a number
        }
        // A tax registration number (TRN) is digits wherever it is one; a
        // till prints "TRN" for its transaction number too ("TRN: CRO008964").
        if (upperCased(match.range.of(text)).starts_with("TRN") && !isAsciiNumber(candidate)) {
            continue;
        }
        found.push_back(TaxID{candidate, countryOfLabelled(candidate)});
    }

    for (const PatternMatch& match : icePattern().ranges(text)) {
        if (match.groups.size() < 2 || !match.groups[1]) {
            continue;
        }
        std::string digits;
        for (const char c : match.groupText(1, text)) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        found.push_back(TaxID{"ICE " + digits, "MA"});
    }
    return found;
}

// An IBAN printed after its label whose country letters a recogniser read as
// the digits they resemble ("IBAN: 5831 0928 …" for "SA31 0928 …": a model
// without Latin letters reads a Latin line so): the letters are put back when
// exactly one country whose letters those digits may stand for has IBANs of
// that length and its check digits then hold. The check decides, as for a
// check digit read as a letter.
std::optional<std::string> ibanWithCountryReadAsDigits(std::string_view printed) {
    const auto letters = [&](char digit) -> std::string_view {
        for (const auto& [d, alike] : digitLookAlikes) {
            if (d == digit) {
                return alike;
            }
        }
        return {};
    };
    const std::string text = ibanText(printed);
    if (text.size() < 15 || !isAsciiNumber(text.substr(0, 4))) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    for (const char first : letters(text[0])) {
        for (const char second : letters(text[1])) {
            std::string candidate = text;
            candidate[0] = first;
            candidate[1] = second;
            if (ibanLength(candidate.substr(0, 2)) != candidate.size() ||
                !isValidIBAN(candidate)) {
                continue;
            }
            if (found) {
                return std::nullopt;
            }
            found = std::move(candidate);
        }
    }
    return found;
}

std::vector<std::string> ibans(std::string_view text) {
    static const Pattern labelledDigits(
        "\\bIBAN\\s*:?\\s*(\\d{4}(?:[\\s.\\-]?[A-Z0-9]{4}){2,7}(?:[\\s.\\-]?[A-Z0-9]{1,4})?)\\b",
        Pattern::Matching::caseSensitive);
    std::vector<std::string> found;
    for (const PatternMatch& match : ibanPattern().ranges(text)) {
        if (auto iban = validIBANIn(match.range.of(text))) {
            found.push_back(std::move(*iban));
        } else if (auto wrapped = wrappedIBAN(text, match.range.start)) {
            found.push_back(std::move(*wrapped));
        }
    }
    if (found.empty()) {
        for (const PatternMatch& match : labelledDigits.ranges(text)) {
            // The part on the label's line.
            std::string_view digits = match.groupText(1, text);
            digits = digits.substr(0, std::min(digits.find('\n'), digits.size()));
            if (auto iban = ibanWithCountryReadAsDigits(digits)) {
                found.push_back(std::move(*iban));
            }
        }
    }
    return found;
}

bool isValidIBAN(std::string_view iban) {
    const std::string text = upperCased(withoutSpaces(iban));
    std::vector<UChar32> scalars;
    forEachScalar(text, [&](UChar32 scalar) { scalars.push_back(scalar); });
    if (scalars.size() < 15 || scalars.size() > 34) {
        return false;
    }
    if (!u_isalpha(scalars[0]) || !u_isalpha(scalars[1])) {
        return false;
    }
    std::rotate(scalars.begin(), scalars.begin() + 4, scalars.end());
    int remainder = 0;
    for (const UChar32 scalar : scalars) {
        if (u_charType(scalar) == U_DECIMAL_DIGIT_NUMBER) {
            remainder = (remainder * 10 + u_charDigitValue(scalar)) % 97;
        } else if (scalar >= 'A' && scalar <= 'Z') {
            remainder = (remainder * 100 + static_cast<int>(scalar - 'A') + 10) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

bool isValidFrenchVAT(std::string_view vat) {
    const std::vector<std::string_view> characters = rz::characters(vat);
    if (characters.size() != 13) {
        return false;
    }
    const std::string key = std::string(characters[2]) + std::string(characters[3]);
    const auto sirenStart = static_cast<std::size_t>(characters[4].data() - vat.data());
    const std::string_view siren = vat.substr(sirenStart);
    if (!isAsciiNumber(siren)) {
        return false;
    }
    if (!isAsciiNumber(key)) {
        return true; // the newer keys with letters cannot be checked here
    }
    const std::int64_t sirenValue = std::stoll(std::string(siren));
    return std::stoi(key) == (12 + 3 * (sirenValue % 97)) % 97;
}

const std::set<std::string, std::less<>>& euCountries() {
    static const std::set<std::string, std::less<>> countries = {
        "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "GR", "ES", "FI", "FR", "HR",
        "HU", "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
    return countries;
}

} // namespace rz::Identifiers
