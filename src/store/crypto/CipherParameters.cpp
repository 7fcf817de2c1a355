#include "store/crypto/CipherParameters.h"

namespace rz {
namespace {

constexpr auto compatibilities = rawTextCases<CipherCompatibility>({
    {CipherCompatibility::sqlcipher3, "3"},
    {CipherCompatibility::sqlcipher4, "4"},
});

// 16 IV + 20 HMAC bytes rounded up to 48; 16 + 64 is already a whole block.
const CipherParameters sqlcipher3{CipherCompatibility::sqlcipher3, 1024, 48, 20, "SHA1"};
const CipherParameters sqlcipher4{CipherCompatibility::sqlcipher4, 4096, 80, 64, "SHA512"};

} // namespace

RZ_RAW_TEXT_CASES(CipherCompatibility, compatibilities);

const CipherParameters& CipherParameters::of(CipherCompatibility compatibility) {
    return compatibility == CipherCompatibility::sqlcipher3 ? sqlcipher3 : sqlcipher4;
}

} // namespace rz
