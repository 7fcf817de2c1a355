#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rz {

// The proof key of one authorization-code exchange (RFC 7636): a secret
// verifier that stays in this program, sent only with the code, and the S256
// challenge of it that goes into the authorization request.
struct PKCE {
    std::string verifier;
    std::string method = "S256";

    // A fresh verifier of 32 random bytes (43 characters).
    PKCE();
    explicit PKCE(std::string verifier);

    std::string challenge() const { return challenge(verifier); }

    // Base64url without "=" of the SHA-256 digest of the verifier's bytes.
    static std::string challenge(std::string_view verifier);
    // Base64url without "=" of `bytes` bytes from the system's secure random
    // generator: letters, digits, "-" and "_", all allowed in a verifier and in
    // a state value. 32 bytes give 43 characters, 16 give 22.
    static std::string random(std::size_t bytes);

    bool operator==(const PKCE&) const = default;
};

} // namespace rz
