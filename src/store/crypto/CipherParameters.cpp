#include "store/crypto/CipherParameters.h"

#include <array>

namespace rz {
namespace {

constexpr std::array<CipherCompatibility, 2> compatibilities = {
    CipherCompatibility::sqlcipher3,
    CipherCompatibility::sqlcipher4,
};

// 16 IV + 20 HMAC bytes rounded up to 48; 16 + 64 is already a whole block.
const CipherParameters sqlcipher3{CipherCompatibility::sqlcipher3, 1024, 48, 20, "SHA1"};
const CipherParameters sqlcipher4{CipherCompatibility::sqlcipher4, 4096, 80, 64, "SHA512"};

} // namespace

std::string_view toRaw(CipherCompatibility compatibility) {
    return compatibility == CipherCompatibility::sqlcipher3 ? "3" : "4";
}

template <>
std::optional<CipherCompatibility> fromRaw<CipherCompatibility>(std::string_view raw) {
    for (const CipherCompatibility compatibility : compatibilities) {
        if (toRaw(compatibility) == raw) {
            return compatibility;
        }
    }
    return std::nullopt;
}

template <>
std::span<const CipherCompatibility> allCases<CipherCompatibility>() {
    return compatibilities;
}

const CipherParameters& CipherParameters::of(CipherCompatibility compatibility) {
    return compatibility == CipherCompatibility::sqlcipher3 ? sqlcipher3 : sqlcipher4;
}

} // namespace rz
