#pragma once

#include "mail/ServerAddress.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// The client identifiers this build signs in with, set when the program is
// configured (the CMake cache variables RZ_OAUTH_GOOGLE_CLIENT_ID,
// RZ_OAUTH_GOOGLE_CLIENT_SECRET and RZ_OAUTH_MICROSOFT_CLIENT_ID). They are
// empty unless a build sets them, and then signing in with that provider is
// not offered. They are never kept in the source tree.
namespace OAuthClientIDs {
std::string_view google();
std::string_view googleSecret();
std::string_view microsoft();
} // namespace OAuthClientIDs

// An identity provider that mailboxes of one mail provider sign in with.
struct OAuthProvider {
    std::string id;   // the mail provider it serves: "gmail", "outlook"
    std::string name; // shown in sentences: "Google", "Microsoft"
    std::string clientID;
    std::optional<std::string> clientSecret; // sent with token requests when present
    std::string authorizeURL;
    std::string tokenURL;
    std::optional<std::string> revokeURL;
    std::vector<std::string> scopes; // sent joined by one space
    // Added, in order, to the authorization request.
    std::vector<std::pair<std::string, std::string>> extraParameters;
    ServerAddress server; // the provider's IMAP server

    // Google for "gmail"; built once, safely from any thread.
    static const OAuthProvider& google();
    // Microsoft for "outlook".
    static const OAuthProvider& microsoft();
    // The provider of exactly "gmail" or "outlook" (no case folding); none otherwise.
    static std::optional<OAuthProvider> forMailProvider(std::optional<std::string_view> id);

    // Whether the client identifier is set: not empty and not beginning with
    // "PLACEHOLDER".
    bool isConfigured() const;

    // Providers are the same when they serve the same mail provider with the
    // same client at the same token endpoint.
    bool operator==(const OAuthProvider& other) const {
        return id == other.id && clientID == other.clientID && tokenURL == other.tokenURL;
    }
};

} // namespace rz
