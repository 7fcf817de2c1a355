#include "export/ZipNames.h"

#include <algorithm>
#include <cstdint>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace rz {

std::string composedZipName(std::string_view name) {
    // ASCII text is its own composed form: no ASCII character composes with
    // another, and an archive's names are mostly ASCII.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(name);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::string(name);
    }
    const auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_FAILURE(status)) {
        return std::string(name);
    }
    std::string result;
    composed.toUTF8String(result);
    return result;
}

} // namespace rz
