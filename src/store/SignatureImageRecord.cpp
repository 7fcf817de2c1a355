/*
 * Maps the kinds of signature image to their raw text and back through one compile-time table,
 * whose order is also the order allCases gives.
 */
#include "store/SignatureImageRecord.h"

namespace rz {
namespace {

using Kind = SignatureImageRecord::Kind;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::signature, "signature"},
    {Kind::initials, "initials"},
});

} // namespace

std::string_view toRaw(SignatureImageRecord::Kind kind) {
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
