/*
 * Compares, normalises and cuts UTF-8 text by Unicode rules, using ICU. Folding, trimming and
 * lower-casing are handed to shared helpers, while composition, equality and cutting are worked
 * out here. Both equality tests end by comparing canonical compositions, and the caseless one
 * folds in between. A failure that ICU reports becomes an Error.
 */
#include "rules/RuleText.h"

#include "core/Error.h"
#include "ocr/UnicodeText.h"
#include "records/VendorRecord.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace rz {
namespace {

// ICU owns the returned instance, so it is passed on as a reference and must not be deleted.
const icu::Normalizer2& composition() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) {
        throw Error(std::string("rule text: loading normalisation data failed: ") +
                    u_errorName(status));
    }
    return *nfc;
}

icu::UnicodeString composedUnicode(std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString composed = composition().normalize(unicode, status);
    if (U_FAILURE(status)) {
        throw Error(std::string("rule text: composing failed: ") + u_errorName(status));
    }
    return composed;
}

bool plainAscii(std::string_view text) {
    for (const char c : text) {
        // Without the cast, a signed char would make bytes from 0x80 up negative and they would
        // pass as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string RuleText::folded(std::string_view text) {
    return VendorRecord::fold(text);
}

bool RuleText::foldedContains(std::string_view foldedHaystack, std::string_view needle) {
    return foldedHaystack.find(folded(needle)) != std::string_view::npos;
}

std::string_view RuleText::trimmed(std::string_view text) {
    return withoutSpacesAndTabsAtEnds(text);
}

std::string RuleText::lowerCased(std::string_view text) {
    // The rz:: qualifier is needed: the bare name would find this very function and recurse
    // without end.
    return rz::lowerCased(text);
}

std::string RuleText::canonical(std::string_view text) {
    if (plainAscii(text)) {
        return std::string(text);
    }
    std::string result;
    composedUnicode(text).toUTF8String(result);
    return result;
}

bool RuleText::sameText(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    // Composition leaves ASCII unchanged, so two ASCII texts with different bytes can't be equal
    // and ICU is skipped.
    if (plainAscii(a) && plainAscii(b)) {
        return false;
    }
    return canonical(a) == canonical(b);
}

bool RuleText::sameIgnoringCase(std::string_view a, std::string_view b) {
    // Full folding may change the length: "Straße" and "STRASSE" both become "strasse" and so
    // match.
    icu::UnicodeString left = composedUnicode(a);
    icu::UnicodeString right = composedUnicode(b);
    left.foldCase(U_FOLD_CASE_DEFAULT);
    right.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can decompose (İ gives i and a combining dot): compose again.
    std::string leftText;
    std::string rightText;
    left.toUTF8String(leftText);
    right.toUTF8String(rightText);
    return canonical(leftText) == canonical(rightText);
}

std::string RuleText::firstCharacters(std::string text, std::size_t limit) {
    // A character takes at least one byte.
    if (text.size() <= limit) {
        return text;
    }
    // Built once per thread and reused. A failed creation is remembered as null, so later calls on
    // that thread throw too.
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (breaks == nullptr) {
        throw Error("rule text: no character break iterator");
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utf8 =
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> closing(utf8, &utext_close);
    breaks->setText(utf8, status);
    if (U_FAILURE(status)) {
        throw Error(std::string("rule text: breaking characters failed: ") + u_errorName(status));
    }
    breaks->first();
    // Positions in a UTF-8 UText are byte offsets, so the result can size the string directly. For
    // "éab" and a limit of 2, the end is 3 (two bytes for é, one for a), giving "éa". DONE means
    // the text has fewer characters than the limit and stays whole.
    const std::int32_t end = breaks->next(static_cast<std::int32_t>(limit));
    if (end != icu::BreakIterator::DONE && static_cast<std::size_t>(end) < text.size()) {
        text.resize(static_cast<std::size_t>(end));
    }
    return text;
}

} // namespace rz
