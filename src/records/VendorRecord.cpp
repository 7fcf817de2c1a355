/*
 * Builds vendor records and computes the folded texts by which vendor names are compared. Both
 * public text functions go through one shared folding of case and diacritics; the normal form then
 * also evens out the white space. Creating a record derives its normalized name, so a caller that
 * later changes the name has to normalize it again.
 */
#include "records/VendorRecord.h"

#include "core/Error.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <utility>

namespace rz {
namespace {

[[noreturn]] void failUnicode(const char* step, UErrorCode status) {
    throw Error(std::string("vendor name folding: ") + step + " failed: " + u_errorName(status));
}

// Lower case by full case folding, then without nonspacing marks: the marks
// of a decomposed character go, the character is composed again.
icu::UnicodeString folded(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Full folding can change the length: "ß" becomes "ss", so "Groß" and "GROSS" fold alike.
    unicode.foldCase(U_FOLD_CASE_DEFAULT);

    UErrorCode status = U_ZERO_ERROR;
    // Both normalizers are shared instances owned by ICU and must not be deleted. One check covers
    // both calls, because ICU functions do nothing once the status holds a failure.
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        failUnicode("loading normalisation data", status);
    }
    const icu::UnicodeString decomposed = decompose->normalize(unicode, status);
    if (U_FAILURE(status)) {
        failUnicode("decomposing", status);
    }
    icu::UnicodeString unmarked;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Steps by whole code points: a character outside the basic plane takes two UTF-16 units,
        // and stepping by one would land inside the pair.
        i += U16_LENGTH(c);
        // "É" arrives here as "e" and a combining acute; the acute is dropped and "e" stays.
        // Spacing and enclosing marks are of other categories and are kept.
        if (u_charType(c) != U_NON_SPACING_MARK) {
            unmarked.append(c);
        }
    }
    icu::UnicodeString composed = compose->normalize(unmarked, status);
    if (U_FAILURE(status)) {
        failUnicode("composing", status);
    }
    return composed;
}

} // namespace

VendorRecord VendorRecord::create(std::string id, std::string entityId, std::string name,
                                  std::optional<std::string> country,
                                  std::optional<std::string> defaultCategoryId,
                                  std::optional<VATTreatment> defaultVatTreatment) {
    // Must come before the initializer below, which moves `name` away.
    std::string normalizedName = normalize(name);
    return VendorRecord{.id = std::move(id),
                        .entityId = std::move(entityId),
                        .name = std::move(name),
                        .normalizedName = std::move(normalizedName),
                        .vatNumber = std::nullopt,
                        .country = std::move(country),
                        .defaultCategoryId = std::move(defaultCategoryId),
                        .defaultVatTreatment = defaultVatTreatment,
                        .autoApprove = false,
                        .seenCount = 0,
                        .firstSeen = std::nullopt,
                        .lastSeen = std::nullopt};
}

std::string VendorRecord::fold(std::string_view text) {
    std::string result;
    folded(text).toUTF8String(result);
    return result;
}

std::string VendorRecord::normalize(std::string_view name) {
    const icu::UnicodeString text = folded(name);
    icu::UnicodeString joined;
    icu::UnicodeString piece;
    // Adds the space before a piece and never after one, and ignores an empty piece, so leading,
    // trailing and repeated white space leave no trace: "  Café  NOIR " becomes "cafe noir".
    const auto endPiece = [&] {
        if (piece.isEmpty()) {
            return;
        }
        if (!joined.isEmpty()) {
            joined.append(static_cast<UChar>(u' '));
        }
        joined.append(piece);
        piece.remove();
    };
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c)) {
            endPiece();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no white space after it to end it, so without this call it would be lost.
    endPiece();
    std::string result;
    joined.toUTF8String(result);
    return result;
}

} // namespace rz
