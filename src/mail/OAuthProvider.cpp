/*
 * Describes the two identity providers as constant records and finds one by mail provider id. The
 * client identifiers come from macros fixed at compile time, so each record is built once, on
 * first use, and stays the same for the whole run. A build that sets no identifier still has both
 * records; isConfigured tells them apart from usable ones.
 */
#include "mail/OAuthProvider.h"

#ifndef RZ_OAUTH_GOOGLE_CLIENT_ID
// The fallback is an empty text, so the file compiles without any setting and isConfigured then
// answers false.
#define RZ_OAUTH_GOOGLE_CLIENT_ID ""
#endif
#ifndef RZ_OAUTH_GOOGLE_CLIENT_SECRET
#define RZ_OAUTH_GOOGLE_CLIENT_SECRET ""
#endif
#ifndef RZ_OAUTH_MICROSOFT_CLIENT_ID
#define RZ_OAUTH_MICROSOFT_CLIENT_ID ""
#endif

namespace rz {

std::string_view OAuthClientIDs::google() {
    return RZ_OAUTH_GOOGLE_CLIENT_ID;
}

std::string_view OAuthClientIDs::googleSecret() {
    return RZ_OAUTH_GOOGLE_CLIENT_SECRET;
}

std::string_view OAuthClientIDs::microsoft() {
    return RZ_OAUTH_MICROSOFT_CLIENT_ID;
}

// An empty secret becomes an absent one, so token requests carry no empty secret field. "offline"
// asks Google for a refresh token, and "consent" has it shown the consent page again, so that a
// repeated sign-in yields one too. The server address is dereferenced unchecked: ServerAddress
// must know "gmail".
const OAuthProvider& OAuthProvider::google() {
    static const OAuthProvider provider{
        .id = "gmail",
        .name = "Google",
        .clientID = std::string(OAuthClientIDs::google()),
        .clientSecret = OAuthClientIDs::googleSecret().empty()
                            ? std::nullopt
                            : std::optional<std::string>(OAuthClientIDs::googleSecret()),
        .authorizeURL = "https://accounts.google.com/o/oauth2/v2/auth",
        .tokenURL = "https://oauth2.googleapis.com/token",
        .revokeURL = "https://oauth2.googleapis.com/revoke",
        .scopes = {"https://mail.google.com/"},
        .extraParameters = {{"access_type", "offline"}, {"prompt", "consent"}},
        .server = *ServerAddress::provider("gmail"),
    };
    return provider;
}

// Here the "offline_access" scope asks for the refresh token. With no revocation address,
// OAuthClient::revoke returns false without sending anything.
const OAuthProvider& OAuthProvider::microsoft() {
    static const OAuthProvider provider{
        .id = "outlook",
        .name = "Microsoft",
        .clientID = std::string(OAuthClientIDs::microsoft()),
        .clientSecret = std::nullopt,
        .authorizeURL = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize",
        .tokenURL = "https://login.microsoftonline.com/common/oauth2/v2.0/token",
        .revokeURL = std::nullopt,
        .scopes = {"https://outlook.office.com/IMAP.AccessAsUser.All", "offline_access"},
        .extraParameters = {{"prompt", "select_account"}},
        .server = *ServerAddress::provider("outlook"),
    };
    return provider;
}

std::optional<OAuthProvider> OAuthProvider::forMailProvider(std::optional<std::string_view> id) {
    // An absent id equals neither text and falls through to the empty result. Callers get a copy
    // of the shared record.
    if (id == "gmail") {
        return google();
    }
    if (id == "outlook") {
        return microsoft();
    }
    return std::nullopt;
}

bool OAuthProvider::isConfigured() const {
    return !clientID.empty() && !clientID.starts_with("PLACEHOLDER");
}

} // namespace rz
