/*
 * Splits, counts, trims, compares and re-cases UTF-8 text by Unicode scalar or by user-perceived
 * character, with ICU supplying the character data. Functions that work on whole characters pass
 * through forEachCharacterRange, which walks scalar by scalar when isSimple accepts the text and
 * otherwise asks an ICU break iterator for the boundaries. That iterator, one per thread, is the
 * only state kept between calls. Functions returning views point into the caller's bytes, so the
 * text must outlive them; white space trimming and casing go through UTF-16 and return strings of
 * their own.
 */
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace rz {

namespace {

// Well-formed text in which no scalar joins its neighbours into one
// character: none is a combining mark, joiner, spacing mark, prepended mark,
// Hangul jamo or regional indicator, nor a carriage return (which a line feed
// joins). Each scalar is then a character of its own, and no break iterator is
// needed: most documents' text, in whatever script, is such text.
bool isSimple(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        if (bytes[offset] < 0x80) {
            // Carriage return is the only ASCII byte that can join a neighbour, so the rest skip
            // decoding and the property lookup.
            if (bytes[offset++] == '\r') {
                return false;
            }
            continue;
        }
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        // Refusing malformed text here is what lets simpleCount count bytes without decoding them.
        if (scalar < 0) {
            return false;
        }
        switch (u_getIntPropertyValue(scalar, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_OTHER:
        case U_GCB_CONTROL:
        case U_GCB_LF:
            break;
        default:
            return false;
        }
    }
    return true;
}

// The scalars of well-formed text: its bytes less the continuation bytes.
std::size_t simpleCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 masks to C0 and counts, A9 masks
    // to 80 and does not, giving one.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The iterator holds a text and a position, so threads cannot share one. It is made at a thread's
// first call and owned by that thread; a failed creation is remembered as null.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Calls visit(start, end) with the byte range of each character.
template <typename Visit>
void forEachCharacterRange(std::string_view text, Visit visit) {
    // Null here means either that the text is simple or that no iterator could be made; both take
    // the scalar walk below. The iterator is shared by the whole thread, so a visit that itself
    // split text into characters would move it in mid-loop.
    icu::BreakIterator* breaks = isSimple(text) ? nullptr : characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = nullptr;
    if (breaks != nullptr) {
        // Opened over UTF-8, the text has byte offsets as its native indexes, so the boundaries
        // need no conversion before they slice the caller's view.
        utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        breaks->setText(utext, status);
    }
    if (breaks == nullptr || U_FAILURE(status)) {
        // One character a scalar when no break iterator can be had.
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        int32_t offset = 0;
        while (offset < length) {
            const int32_t start = offset;
            U8_FWD_1(bytes, offset, length);
            visit(static_cast<std::size_t>(start), static_cast<std::size_t>(offset));
        }
    } else {
        int32_t start = breaks->first();
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
            visit(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
            start = end;
        }
    }
    // On the simple path nothing was opened and this is null, which utext_close accepts.
    utext_close(utext);
}

icu::UnicodeString unicodeOf(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

UChar32 firstScalar(std::string_view text) {
    if (text.empty()) {
        return 0xFFFD;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t offset = 0;
    UChar32 scalar;
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), scalar);
    return scalar < 0 ? UChar32{0xFFFD} : scalar;
}

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    forEachCharacterRange(text, [&](std::size_t start, std::size_t end) {
        out.push_back(text.substr(start, end - start));
    });
    return out;
}

std::string withoutWhiteSpaceAtEnds(std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = unicode.length();
    // Indexes count UTF-16 units; moveIndex32 steps over a whole scalar, so a surrogate pair is
    // never split.
    while (start < end && u_isUWhiteSpace(unicode.char32At(start))) {
        start = unicode.moveIndex32(start, 1);
    }
    // Text of white space alone has already brought start up to end, so this loop does not run and
    // the result is empty.
    while (end > start && u_isUWhiteSpace(unicode.char32At(unicode.moveIndex32(end, -1)))) {
        end = unicode.moveIndex32(end, -1);
    }
    std::string result;
    unicode.tempSubStringBetween(start, end).toUTF8String(result);
    return result;
}

// Keeps a single row of the distance table, overwritten for each character of the first text. From
// "ab" to "b" the row goes 0 1, then 1 1, then 2 1, and the distance is 1. Characters are compared
// byte by byte, so a precomposed "é" differs from "e" with a combining accent.
std::size_t editDistance(std::string_view one, std::string_view other) {
    const std::vector<std::string_view> a = characters(one);
    const std::vector<std::string_view> b = characters(other);
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::size_t characterCount(std::string_view text) {
    if (isSimple(text)) {
        return simpleCount(text);
    }
    std::size_t count = 0;
    forEachCharacterRange(text, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::size_t visibleCharacterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacterRange(text, [&](std::size_t start, std::size_t end) {
        count += u_isUWhiteSpace(firstScalar(text.substr(start, end - start))) ? 0 : 1;
    });
    return count;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    forEachScalar(text, [&](UChar32) { ++count; });
    return count;
}

bool isSpaceOrTab(UChar32 scalar) {
    // Tab is a control character by category, not a space separator, so it needs its own test.
    return scalar == '\t' || u_charType(scalar) == U_SPACE_SEPARATOR;
}

std::string_view withoutLeadingSpacesAndTabs(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 scalar;
        U8_NEXT(bytes, next, length, scalar);
        if (scalar < 0 || !isSpaceOrTab(scalar)) {
            break;
        }
        // Moves only past an accepted scalar, so the view begins exactly at the one that stopped
        // the loop.
        start = next;
    }
    return text.substr(static_cast<std::size_t>(start));
}

std::string_view withoutTrailingSpacesAndTabs(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    while (length > 0) {
        int32_t previous = length;
        UChar32 scalar;
        // Steps back to the start of the last scalar, so a space of several bytes is removed
        // whole.
        U8_PREV(bytes, 0, previous, scalar);
        if (scalar < 0 || !isSpaceOrTab(scalar)) {
            break;
        }
        length = previous;
    }
    return text.substr(0, static_cast<std::size_t>(length));
}

std::string upperCased(std::string_view text) {
    // Full case mapping can change the length ("ß" becomes "SS"), so offsets into the original do
    // not carry over.
    return utf8Of(unicodeOf(text).toUpper(icu::Locale::getRoot()));
}

std::string lowerCased(std::string_view text) {
    return utf8Of(unicodeOf(text).toLower(icu::Locale::getRoot()));
}

std::string_view withoutSpacesAndTabsAtEnds(std::string_view text) {
    return withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(text));
}

bool isLetter(UChar32 scalar) {
    // The mask has one bit set, that of the scalar's category, and is tested against all letter
    // categories at once.
    return (U_GET_GC_MASK(scalar) & U_GC_L_MASK) != 0;
}

bool isLetterOrNumber(UChar32 scalar) {
    return (U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isLetterCharacter(std::string_view character) {
    return !character.empty() && isLetter(firstScalar(character));
}

std::size_t letterCount(std::string_view text) {
    std::size_t letters = 0;
    for (const std::string_view character : characters(text)) {
        letters += isLetter(firstScalar(character)) ? 1 : 0;
    }
    return letters;
}

std::vector<std::string_view> piecesBetweenSpaces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // With "a  b", start goes 0, 2, 3, 5: the piece at 2 is empty and dropped, "b" ends at the
    // text's size 4, and 5 ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

} // namespace rz
