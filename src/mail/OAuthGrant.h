#pragma once

#include "core/Instant.h"

#include <optional>
#include <string>

namespace rz {

// What a sign-in or a refresh yields. The mail engine hands it to its caller
// and keeps nothing of it: the access token lives in memory, the refresh
// token in this computer's keyring (PasswordStore), never in the database or
// the log.
struct OAuthGrant {
    std::string accessToken; // the bearer token for IMAP XOAUTH2
    // Absent unless the provider returned one; a refresh keeps the one it sent.
    std::optional<std::string> refreshToken;
    Instant expiresAt;

    // Whether strictly more than `margin` seconds remain from `at` until the expiry.
    bool isFresh(Instant at, double margin) const;

    bool operator==(const OAuthGrant&) const = default;
};

} // namespace rz
