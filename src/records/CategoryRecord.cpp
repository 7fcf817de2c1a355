#include "records/CategoryRecord.h"

namespace rz {
namespace {

using Kind = CategoryRecord::Kind;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::expense, "expense"},
    {Kind::income, "income"},
    {Kind::neutral, "neutral"},
});

} // namespace

RZ_RAW_TEXT_CASES(Kind, kinds);

} // namespace rz
