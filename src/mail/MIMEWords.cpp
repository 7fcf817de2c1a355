/*
 * Turns raw header bytes and parameters into readable UTF-8 text. A charset name is first mapped
 * to a converter name; the bytes are then decoded strictly with it, and a lossy UTF-8 reading is
 * the fallback. Encoded words and extended parameter values are both reduced to plain bytes plus a
 * charset name and end in that same conversion. The file name lookup sits on top: it picks the
 * parameter form, joins continuations and hands the value to the matching decoder. No state is
 * kept between calls.
 */
#include "mail/MIMEWords.h"

#include "core/HexDigit.h"
#include "mail/MailText.h"
#include "mail/TransferDecoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

namespace rz::MIMEWords {
namespace {

// `encoding` hands out these exact spellings and `strictly` compares with them to bypass ICU, so
// both sides must use the constants.
constexpr std::string_view utf8 = "UTF-8";
constexpr std::string_view iso88591 = "ISO-8859-1";

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// A charset name ICU may be asked about: letters, digits and the punctuation
// of registered charset names, of a sensible length. ICU's own matching of
// names is looser (it skips other punctuation), which would read a quoted name
// as the charset it quotes.
bool plausibleName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
    });
}

// The bytes in the converter's charset, or nothing when they are not valid
// there (an ill-formed or unmapped sequence stops the conversion).
std::optional<std::string> strictly(std::string_view bytes, const std::string& converterName) {
    if (converterName == utf8) {
        return MailText::isValidUtf8(bytes) ? std::optional(std::string(bytes)) : std::nullopt;
    }
    if (converterName == iso88591) {
        return MailText::latin1(bytes);
    }
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 2)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(
        ucnv_open(converterName.c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        return std::nullopt;
    }
    // ICU's default callback puts a substitution character in place of bad input and reports
    // success. Stopping instead makes the failure visible, which `text` needs to choose its
    // fallback.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    icu::UnicodeString decoded;
    // A byte never gives more than two UTF-16 units in the charsets ICU has.
    const auto capacity = static_cast<std::int32_t>(bytes.size() * 2 + 16);
    UChar* buffer = decoded.getBuffer(capacity);
    const std::int32_t length = ucnv_toUChars(converter.get(), buffer, capacity, bytes.data(),
                                              static_cast<std::int32_t>(bytes.size()), &status);
    decoded.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string text;
    decoded.toUTF8String(text);
    return text;
}

// The "=" padding may be left off, so it is restored before the strict decoder sees the word:
// "SGk" becomes "SGk=", which gives "Hi". A word that is still refused comes back as its own
// characters.
std::vector<std::uint8_t> decodeBase64Word(std::string_view encoded) {
    std::string padded(encoded);
    while (padded.size() % 4 != 0) {
        padded += '=';
    }
    if (auto bytes = TransferDecoding::strictBase64(padded)) {
        return std::move(*bytes);
    }
    return MailText::bytes(encoded);
}

// "_" stands for a space in the Q encoding. It is replaced before decoding, so an underscore sent
// as "=5F" survives: "a_b=5Fc" gives "a b_c".
std::vector<std::uint8_t> decodeQWord(std::string_view encoded) {
    std::string spaced(encoded);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return TransferDecoding::quotedPrintable(MailText::bytes(spaced));
}

// One match within the searched text. `start` and `end` enclose the whole word with its "=?" and
// "?=", and the views point into that text, so it must outlive the match.
struct EncodedWord {
    std::size_t start;
    std::size_t end;
    std::string_view charset;
    char letter;
    std::string_view encoded;
};

// The next match of "=\?([^?]+)\?([BbQq])\?([^?]*)\?=" at or after `from`.
// None of its parts can hold a "?", so each start has at most one match.
std::optional<EncodedWord> nextWord(std::string_view text, std::size_t from) {
    while (true) {
        const std::size_t start = text.find("=?", from);
        if (start == std::string_view::npos) {
            return std::nullopt;
        }
        // A rejected candidate moves the search on by one character only, so a real word that
        // begins inside it is still found.
        from = start + 1;
        const std::size_t charsetEnd = text.find('?', start + 2);
        // With no "?" left, no later start can complete a word either, so the search ends instead
        // of going on.
        if (charsetEnd == std::string_view::npos) {
            return std::nullopt;
        }
        if (charsetEnd == start + 2 || charsetEnd + 2 >= text.size()) {
            continue;
        }
        const char letter = text[charsetEnd + 1];
        if (std::string_view("BbQq").find(letter) == std::string_view::npos ||
            text[charsetEnd + 2] != '?') {
            continue;
        }
        const std::size_t encodedStart = charsetEnd + 3;
        const std::size_t encodedEnd = text.find('?', encodedStart);
        if (encodedEnd == std::string_view::npos) {
            return std::nullopt;
        }
        if (encodedEnd + 1 >= text.size() || text[encodedEnd + 1] != '=') {
            continue;
        }
        return EncodedWord{start, encodedEnd + 2, text.substr(start + 2, charsetEnd - start - 2),
                           letter, text.substr(encodedStart, encodedEnd - encodedStart)};
    }
}

bool onlyBlanks(std::string_view text) {
    return MailText::trimBlanks(text).empty();
}

// The number between a continuation key's first "*" and the next one; 0 when
// it does not read.
std::uint64_t segmentNumber(std::string_view key) {
    // Each key passed in begins with the name and a "*", so `star` is valid: "filename*10*" leaves
    // "10*", then "10", and gives 10. A number too large for 64 bits gives 0.
    const std::size_t star = key.find('*');
    std::string_view rest = key.substr(star + 1);
    rest = rest.substr(0, rest.find('*'));
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || end != rest.data() + rest.size() || rest.empty()) {
        return 0;
    }
    return number;
}

std::optional<std::string> fileNameFrom(const std::map<std::string, std::string>& parameters,
                                        const std::string& name) {
    if (const auto extended = parameters.find(name + "*"); extended != parameters.end()) {
        return decode2231(extended->second);
    }
    std::vector<std::pair<std::uint64_t, const std::pair<const std::string, std::string>*>>
        segments;
    const std::string prefix = name + "*";
    // The map is sorted, so the keys that share the prefix lie together and the first other key
    // ends the scan.
    for (auto it = parameters.lower_bound(prefix); it != parameters.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        if (key.size() > prefix.size() && key[prefix.size()] >= '0' && key[prefix.size()] <= '9') {
            segments.emplace_back(segmentNumber(key), &*it);
        }
    }
    if (!segments.empty()) {
        // Key order is text order, where "filename*10" comes before "filename*2", so the segments
        // are sorted by number. The sort is stable: segments with an equal number stay in key
        // order.
        std::stable_sort(segments.begin(), segments.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string joined;
        for (const auto& segment : segments) {
            joined += segment.second->second;
        }
        // The charset prefix stands in the first segment, so that segment's trailing "*" decides
        // how the joined value is read. Decoding after the join lets the bytes of one character be
        // spread over two segments.
        if (segments.front().second->first.ends_with('*')) {
            return decode2231(joined);
        }
        return joined;
    }
    if (const auto plain = parameters.find(name); plain != parameters.end()) {
        return decode(plain->second);
    }
    return std::nullopt;
}

} // namespace

TextEncoding encoding(std::string_view charset) {
    const std::string name = MailText::lower(charset);
    if (name == "utf-8" || name == "utf8") {
        return {std::string(utf8)};
    }
    if (name == "iso-8859-1" || name == "latin1" || name == "iso8859-1") {
        return {std::string(iso88591)};
    }
    if (name == "windows-1252" || name == "cp1252") {
        return {"windows-1252"};
    }
    if (name == "iso-8859-15") {
        return {"ISO-8859-15"};
    }
    if (name == "windows-1256") {
        return {"windows-1256"};
    }
    // Any other charset that ICU converts: reading a Shift_JIS or KOI8-R text
    // as UTF-8 would only give replacement characters.
    if (plausibleName(name)) {
        // A name counts as known when ICU lists at least one alias for it; the lower-cased name
        // itself then opens the converter.
        UErrorCode status = U_ZERO_ERROR;
        if (ucnv_countAliases(name.c_str(), &status) > 0 && U_SUCCESS(status)) {
            return {name};
        }
    }
    return {std::string(utf8)};
}

std::string text(std::string_view bytes, std::string_view charset) {
    if (auto decoded = strictly(bytes, encoding(charset).converter)) {
        return std::move(*decoded);
    }
    return MailText::lossyUtf8(bytes);
}

std::string decode(std::string_view text) {
    if (text.find("=?") == std::string_view::npos) {
        return std::string(text);
    }
    std::string output;
    std::size_t previousEnd = 0;
    bool decodedOne = false;
    while (auto word = nextWord(text, previousEnd)) {
        // The plain text between the last decoded word and this one. It is dropped only when it is
        // blank and a word came before it: "=?utf-8?Q?a?= =?utf-8?Q?b?=" gives "ab", while
        // "=?utf-8?Q?a?= b" keeps its space.
        const std::string_view gap = text.substr(previousEnd, word->start - previousEnd);
        if (!(decodedOne && onlyBlanks(gap))) {
            output += gap;
        }
        const auto bytes = word->letter == 'B' || word->letter == 'b'
                               ? decodeBase64Word(word->encoded)
                               : decodeQWord(word->encoded);
        output += MIMEWords::text(MailText::view(bytes), word->charset);
        previousEnd = word->end;
        decodedOne = true;
    }
    output += text.substr(previousEnd);
    return output;
}

std::optional<std::string> fileName(const std::map<std::string, std::string>& parameters) {
    // All forms of "filename" are tried before any form of "name", so a plain "filename" wins over
    // an extended "name*".
    for (const std::string name : {"filename", "name"}) {
        if (auto found = fileNameFrom(parameters, name)) {
            return found;
        }
    }
    return std::nullopt;
}

std::string decode2231(std::string_view value) {
    std::string_view charset = "utf-8";
    std::string_view encoded = value;
    // Two apostrophes are needed for the prefix to count: "utf-8'en'%E2%82%AC" has the charset
    // "utf-8" and gives U+20AC. With fewer, the whole value is taken as percent-encoded UTF-8. The
    // language is not used.
    const std::size_t first = value.find('\'');
    if (first != std::string_view::npos) {
        const std::size_t second = value.find('\'', first + 1);
        if (second != std::string_view::npos) {
            charset = value.substr(0, first);
            encoded = value.substr(second + 1);
        }
    }
    std::string bytes;
    bytes.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size();) {
        // Both hex digits must exist and be valid; otherwise the "%" is kept as a plain character,
        // so "100%" stays "100%".
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            const int high = hexDigitValue(encoded[i + 1]);
            const int low = hexDigitValue(encoded[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        bytes += encoded[i];
        ++i;
    }
    return MIMEWords::text(bytes, charset);
}

} // namespace rz::MIMEWords
