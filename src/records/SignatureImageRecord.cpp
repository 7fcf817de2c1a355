#include "records/SignatureImageRecord.h"

namespace rz {
namespace {

using Kind = SignatureImageRecord::Kind;

constexpr auto kinds = rawTextCases<Kind>({
    {Kind::signature, "signature"},
    {Kind::initials, "initials"},
});

} // namespace

RZ_RAW_TEXT_CASES(Kind, kinds);

} // namespace rz
