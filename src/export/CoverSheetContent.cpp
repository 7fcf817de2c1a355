/*
 * Ties each cover sheet language to its stored text, so encoding and decoding share one table.
 */
#include "export/CoverSheetContent.h"

namespace rz {
namespace {

constexpr auto coverSheetLanguages = rawTextCases<CoverSheetContent::Language>({
    {CoverSheetContent::Language::en, "en"},
    {CoverSheetContent::Language::fr, "fr"},
});

} // namespace

RZ_RAW_TEXT_CASES(CoverSheetContent::Language, coverSheetLanguages);

} // namespace rz
