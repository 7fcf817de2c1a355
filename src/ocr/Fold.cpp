/*
 * Reduces UTF-8 text to plainer forms for comparison and parsing. Digit folding works directly on
 * the bytes, while mark stripping goes through ICU's UTF-16 strings and back. The full fold chains
 * case folding, mark stripping and digit folding, then collapses blanks. No state is kept between
 * calls.
 */
#include "ocr/Fold.h"

#include <cstdint>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz::Fold {
namespace {

icu::UnicodeString unicodeOf(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Of(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Decomposes, drops the non-spacing marks (accents, Arabic vowel signs) and
// composes what is left.
icu::UnicodeString strippedOfMarks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    // ICU calls do nothing once the status holds a failure, so one check covers both lookups; the
    // text then comes back with its marks.
    if (U_FAILURE(status)) {
        return text;
    }
    const icu::UnicodeString decomposed = decompose->normalize(text, status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 scalar = decomposed.char32At(i);
        // Works only on decomposed text: "é" has become "e" plus U+0301, and the mark is dropped.
        // Left composed, it would count as a letter and stay.
        if (u_charType(scalar) != U_NON_SPACING_MARK) {
            kept.append(scalar);
        }
        i += U16_LENGTH(scalar);
    }
    icu::UnicodeString composed = compose->normalize(kept, status);
    return U_SUCCESS(status) ? composed : kept;
}

} // namespace

std::string digits(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 scalar;
        // Moves offset past one character; ill-formed bytes give a negative scalar, match no range
        // below and are copied unchanged.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0x0660 && scalar <= 0x0669) {
            out += static_cast<char>('0' + (scalar - 0x0660));
        } else if (scalar >= 0x06F0 && scalar <= 0x06F9) {
            out += static_cast<char>('0' + (scalar - 0x06F0));
        } else if (scalar == 0x066C) {
            out += ',';
        } else if (scalar == 0x066B) {
            out += '.';
        } else {
            out.append(text.substr(static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(offset - start)));
        }
    }
    return out;
}

std::string text(std::string_view text) {
    icu::UnicodeString unicode = unicodeOf(text);
    // Case goes first because folding can itself produce a mark: "İ" becomes "i" plus U+0307,
    // which the stripping then removes.
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    const std::string folded = digits(utf8Of(strippedOfMarks(unicode)));

    std::string out;
    out.reserve(folded.size());
    std::size_t start = 0;
    // Splits at spaces and tabs only, so " a \t b " becomes "a b". The last piece sets start to
    // size + 1, which ends the loop; empty text passes once and adds nothing.
    while (start <= folded.size()) {
        std::size_t end = folded.find_first_of(" \t", start);
        if (end == std::string::npos) {
            end = folded.size();
        }
        if (end > start) {
            if (!out.empty()) {
                out += ' ';
            }
            out.append(folded, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Case, digits and spacing stay as they are, unlike in the full fold.
std::string withoutDiacritics(std::string_view text) {
    return utf8Of(strippedOfMarks(unicodeOf(text)));
}

} // namespace rz::Fold
