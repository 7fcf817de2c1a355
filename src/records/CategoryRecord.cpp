/*
 * Ties the three category kinds to the raw texts that toRaw and fromRaw convert between.
 */
#include "records/CategoryRecord.h"

namespace rz {
namespace {

constexpr auto categoryKinds = rawTextCases<CategoryRecord::Kind>({
    {CategoryRecord::Kind::expense, "expense"},
    {CategoryRecord::Kind::income, "income"},
    {CategoryRecord::Kind::neutral, "neutral"},
});

} // namespace

RZ_RAW_TEXT_CASES(CategoryRecord::Kind, categoryKinds);

} // namespace rz
