#include "core/SearchFold.h"

#include "core/Error.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace rz::SearchFold {
namespace {

// ICU counts in 32-bit lengths, so long texts are folded in pieces of at most
// this many bytes, which also keeps the scratch space small.
constexpr std::size_t maxPieceBytes = std::size_t{1} << 20;
// A thread keeps scratch space for texts up to this size between calls.
constexpr std::size_t keptScratchUnits = std::size_t{1} << 16;

constexpr char32_t firstWidthForm = 0xFF01;
constexpr char32_t lastWidthForm = 0xFFEE;

struct Normalizers {
    const UNormalizer2* decompose;
    const UNormalizer2* compose;
};

[[noreturn]] void failUnicode(const char* step, UErrorCode status) {
    throw Error(std::string("search folding: ") + step + " failed: " + u_errorName(status));
}

const Normalizers& normalizers() {
    static const Normalizers instances = [] {
        UErrorCode status = U_ZERO_ERROR;
        Normalizers result{unorm2_getNFDInstance(&status), unorm2_getNFCInstance(&status)};
        if (U_FAILURE(status)) {
            failUnicode("loading normalisation data", status);
        }
        return result;
    }();
    return instances;
}

// The ordinary form of every full-width and half-width form block character
// (those whose decomposition type is <wide> or <narrow>), else the character.
const std::array<char32_t, lastWidthForm - firstWidthForm + 1>& widthForms() {
    static const auto table = [] {
        std::array<char32_t, lastWidthForm - firstWidthForm + 1> result{};
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* compatibility = unorm2_getNFKDInstance(&status);
        if (U_FAILURE(status)) {
            failUnicode("loading compatibility data", status);
        }
        for (char32_t c = firstWidthForm; c <= lastWidthForm; ++c) {
            result[c - firstWidthForm] = c;
            auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE);
            if (type != U_DT_WIDE && type != U_DT_NARROW) {
                continue;
            }
            UChar mapping[4];
            status = U_ZERO_ERROR;
            int32_t length = unorm2_getRawDecomposition(compatibility, static_cast<UChar32>(c),
                                                        mapping, 4, &status);
            int32_t index = 0;
            UChar32 ordinary = 0;
            if (U_SUCCESS(status) && length > 0) {
                U16_NEXT(mapping, index, length, ordinary);
            }
            if (index == length && length > 0) {
                result[c - firstWidthForm] = static_cast<char32_t>(ordinary);
            }
        }
        return result;
    }();
    return table;
}

UChar32 withOrdinaryWidth(UChar32 c) {
    if (c == 0x3000) { // the ideographic space is the full-width space
        return 0x20;
    }
    if (c >= static_cast<UChar32>(firstWidthForm) && c <= static_cast<UChar32>(lastWidthForm)) {
        return static_cast<UChar32>(widthForms()[c - firstWidthForm]);
    }
    return c;
}

// Reused between calls on the same thread so that folding allocates only its result.
struct Scratch {
    std::u16string first;
    std::u16string second;
};

Scratch& scratch() {
    thread_local Scratch buffers;
    return buffers;
}

void ensureUnits(std::u16string& buffer, std::size_t units) {
    if (buffer.size() < units) {
        buffer.resize(units);
    }
}

// Runs an ICU step that writes UTF-16 into `buffer`, growing it once if the
// first guess was short. Returns the length written.
template <typename Step>
int32_t writeInto(std::u16string& buffer, std::size_t guess, const char* name, Step step) {
    ensureUnits(buffer, guess);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = step(buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        ensureUnits(buffer, static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = step(buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    }
    if (U_FAILURE(status)) {
        failUnicode(name, status);
    }
    return length;
}

// UTF-8 to UTF-16 with the width forms already made ordinary; ill-formed
// bytes read as U+FFFD. UTF-16 never needs more units than UTF-8 has bytes.
int32_t decode(std::string_view text, std::u16string& out) {
    ensureUnits(out, text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t read = 0;
    int32_t written = 0;
    while (read < length) {
        UChar32 c;
        U8_NEXT(bytes, read, length, c);
        if (c < 0) {
            c = 0xFFFD;
        }
        U16_APPEND_UNSAFE(out.data(), written, withOrdinaryWidth(c));
    }
    return written;
}

bool isNonspacingMark(UChar32 c) {
    return u_charType(c) == U_NON_SPACING_MARK;
}

// Drops the nonspacing marks, including those inside the canonical
// decomposition of a character. Letters of the Arabic block keep their
// decomposition (U+0624 and U+0626 are letters of their own, not waw and yeh
// with a mark); the alef forms are unified by the scalar rules instead.
void appendWithoutMarks(const char16_t* text, int32_t length, std::u16string& out) {
    const UNormalizer2* decompose = normalizers().decompose;
    for (int32_t read = 0; read < length;) {
        const int32_t start = read;
        UChar32 c;
        U16_NEXT(text, read, length, c);
        if (isNonspacingMark(c)) {
            continue;
        }
        UChar parts[32];
        int32_t partsLength = 0;
        if (c >= 0x80 && (c < 0x0600 || c > 0x06FF)) {
            UErrorCode status = U_ZERO_ERROR;
            partsLength = unorm2_getDecomposition(decompose, c, parts, 32, &status);
            if (U_FAILURE(status)) {
                partsLength = 0;
            }
        }
        bool hasMark = false;
        for (int32_t i = 0; i < partsLength && !hasMark;) {
            UChar32 part;
            U16_NEXT(parts, i, partsLength, part);
            hasMark = isNonspacingMark(part);
        }
        if (!hasMark) {
            out.append(text + start, text + read);
            continue;
        }
        for (int32_t i = 0; i < partsLength;) {
            const int32_t partStart = i;
            UChar32 part;
            U16_NEXT(parts, i, partsLength, part);
            if (!isNonspacingMark(part)) {
                out.append(parts + partStart, parts + i);
            }
        }
    }
}

std::size_t utf8Length(UChar32 c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

void appendUtf8(std::string& out, UChar32 c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isDropped(UChar32 c) {
    return c == 0x0027 || c == 0x02BC || c == 0x2019 || c == 0x0640 || c == 0x0670 ||
           (c >= 0x064B && c <= 0x0655) || (c >= 0x0300 && c <= 0x036F);
}

// The per-scalar rules applied after the platform folding. No rule writes more
// bytes than its scalar had, so the UTF-8 length of the input bounds the output.
void appendScalarRules(const char16_t* text, int32_t length, std::string& out) {
    std::size_t bound = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        bound += utf8Length(c);
    }
    out.reserve(out.size() + bound);
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        if (isDropped(c)) {
            continue;
        }
        switch (c) {
        case 0x0622:
        case 0x0623:
        case 0x0625:
        case 0x0671:
            c = 0x0627;
            break;
        case 0x0629:
            c = 0x0647;
            break;
        case 0x0649:
            c = 0x064A;
            break;
        case 0x00DF:
            out += "ss";
            continue;
        case 0x00E6:
            out += "ae";
            continue;
        case 0x0153:
            out += "oe";
            continue;
        default:
            if (c >= 0x0660 && c <= 0x0669) {
                c = '0' + (c - 0x0660);
            } else if (c >= 0x06F0 && c <= 0x06F9) {
                c = '0' + (c - 0x06F0);
            }
        }
        appendUtf8(out, c);
    }
}

bool isAscii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) {
        any |= static_cast<unsigned char>(c);
    }
    return any < 0x80;
}

// For ASCII the platform folding is plain lower-casing and the only rule that
// applies is dropping the apostrophe.
void appendAsciiFolded(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    for (char c : text) {
        if (c == '\'') {
            continue;
        }
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
    }
}

// The scalar of a two-byte UTF-8 sequence of the Arabic letters, tatweel,
// harakat and Arabic-Indic digits (U+0621 to U+0655, U+0660 to U+0669), or 0.
// Those letters have no case, no decomposition and compose with nothing once
// the harakat (nonspacing marks) are dropped, so only the scalar rules apply
// to them.
UChar32 plainArabicAt(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    if ((trail & 0xC0) != 0x80 || (lead != 0xD8 && lead != 0xD9)) {
        return 0;
    }
    const UChar32 c = ((lead & 0x1F) << 6) | (trail & 0x3F);
    return (c >= 0x0621 && c <= 0x0655) || (c >= 0x0660 && c <= 0x0669) ? c : 0;
}

// Words of Arabic invoices, folded without the platform: they come as plain
// letters, digits and ASCII, and every snippet tokenizes its column again.
// False, with nothing written, for a text with anything else.
bool appendPlainArabicFolded(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) == 0) {
            ++i;
        } else if (plainArabicAt(text, i) != 0) {
            i += 2;
        } else {
            return false;
        }
    }
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) == 0) {
            appendAsciiFolded(text.substr(i, 1), out);
            ++i;
            continue;
        }
        const char16_t unit = static_cast<char16_t>(plainArabicAt(text, i));
        appendScalarRules(&unit, 1, out);
        i += 2;
    }
    return true;
}

void appendFolded(std::string_view text, std::string& out) {
    if (isAscii(text)) {
        appendAsciiFolded(text, out);
        return;
    }
    if (appendPlainArabicFolded(text, out)) {
        return;
    }
    Scratch& buffers = scratch();
    int32_t length = decode(text, buffers.first);
    // Marks go before case folding, which would turn the iota subscript into a letter.
    buffers.second.clear();
    appendWithoutMarks(buffers.first.data(), length, buffers.second);
    length = static_cast<int32_t>(buffers.second.size());
    const auto units = static_cast<std::size_t>(length);
    length = writeInto(buffers.first, units + units / 4 + 16, "case folding",
                       [&](char16_t* out16, int32_t capacity, UErrorCode* status) {
                           return u_strFoldCase(out16, capacity, buffers.second.data(), length,
                                                U_FOLD_CASE_DEFAULT, status);
                       });
    // Composing makes decomposed input (file names often are) fold like composed input.
    length = writeInto(buffers.second, static_cast<std::size_t>(length), "composition",
                       [&](char16_t* out16, int32_t capacity, UErrorCode* status) {
                           return unorm2_normalize(normalizers().compose, buffers.first.data(),
                                                   length, out16, capacity, status);
                       });
    appendScalarRules(buffers.second.data(), length, out);
    if (buffers.first.capacity() > keptScratchUnits ||
        buffers.second.capacity() > keptScratchUnits) {
        buffers = Scratch{};
    }
}

// A cut just before an ASCII byte splits no character and no sequence that
// case folding or normalisation would treat as one.
std::size_t pieceEnd(std::string_view text) {
    if (text.size() <= maxPieceBytes) {
        return text.size();
    }
    std::size_t cut = maxPieceBytes;
    while (cut > maxPieceBytes / 2 && (static_cast<unsigned char>(text[cut]) & 0x80) != 0) {
        --cut;
    }
    if ((static_cast<unsigned char>(text[cut]) & 0x80) != 0) {
        cut = maxPieceBytes;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
    }
    return cut;
}

// Whether the two scalars at `at` are Arabic letters (U+0620 to U+064A). Each
// such letter starts a character of its own, and so does the one after the
// article's lam, so the common Arabic token needs no character breaking.
bool twoArabicLettersAt(std::string_view text, std::size_t at) {
    for (int letter = 0; letter < 2; ++letter, at += 2) {
        if (at + 1 >= text.size()) {
            return false;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto trail = static_cast<unsigned char>(text[at + 1]);
        const bool arabicLetter =
            (lead == 0xD8 && trail >= 0xA0 && trail <= 0xBF) || // U+0620 to U+063F
            (lead == 0xD9 && trail >= 0x80 && trail <= 0x8A);   // U+0640 to U+064A
        if (!arabicLetter) {
            return false;
        }
    }
    return true;
}

icu::BreakIterator& characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created) {
            failUnicode("loading character break rules", status);
        }
        return created;
    }();
    return *iterator;
}

} // namespace

std::string fold(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        std::size_t end = pieceEnd(text);
        appendFolded(text.substr(0, end), out);
        text.remove_prefix(end);
    }
    return out;
}

std::optional<std::string> withoutArticle(std::string_view token) {
    constexpr std::string_view article = "\u0627\u0644";
    constexpr std::size_t alefEnd = 2;
    // Two more characters take at least two more bytes.
    if (!token.starts_with(article) || token.size() < article.size() + 2) {
        return std::nullopt;
    }
    if (twoArabicLettersAt(token, article.size())) {
        return std::string(token.substr(article.size()));
    }
    // Only the first four characters matter, and four characters of a folded
    // token never come near the 32-bit limit of ICU's offsets.
    const auto length = static_cast<int64_t>(std::min<std::size_t>(token.size(), INT32_MAX));
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, token.data(), length, &status);
    icu::BreakIterator& breaks = characterBreaks();
    breaks.setText(&text, status);
    if (U_FAILURE(status)) {
        utext_close(&text);
        failUnicode("character breaks", status);
    }
    // The article's two letters must each be a character of their own: a lam
    // carrying a mark is a different character.
    const int32_t first = breaks.next();
    const int32_t second = breaks.next();
    breaks.next();
    const int32_t fourthEnd = breaks.next();
    utext_close(&text);
    if (first != static_cast<int32_t>(alefEnd) || second != static_cast<int32_t>(article.size()) ||
        fourthEnd == icu::BreakIterator::DONE) {
        return std::nullopt;
    }
    return std::string(token.substr(article.size()));
}

} // namespace rz::SearchFold
