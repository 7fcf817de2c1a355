/*
 * Holds the raw text of each category kind in one constexpr table that toRaw, fromRaw and allCases
 * share, so the three cannot disagree.
 */
#include "store/CategoryRecord.h"

namespace rz {
namespace {

using Kind = CategoryRecord::Kind;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::expense, "expense"},
    {Kind::income, "income"},
    {Kind::neutral, "neutral"},
});

} // namespace

std::string_view toRaw(CategoryRecord::Kind kind) {
    return kinds.raw(kind);
}

template <>
std::optional<Kind> fromRaw<Kind>(std::string_view raw) {
    return kinds.find(raw);
}

template <>
std::span<const Kind> allCases<Kind>() {
    return kinds.cases();
}

} // namespace rz
