/*
 * Gives the kinds of a signature image their raw texts, from one table that serves conversion in
 * both directions.
 */
#include "records/SignatureImageRecord.h"

namespace rz {
namespace {

constexpr auto signatureImageKinds = rawTextCases<SignatureImageRecord::Kind>({
    {SignatureImageRecord::Kind::signature, "signature"},
    {SignatureImageRecord::Kind::initials, "initials"},
});

} // namespace

RZ_RAW_TEXT_CASES(SignatureImageRecord::Kind, signatureImageKinds);

} // namespace rz
