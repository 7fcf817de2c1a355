/*
 * Pins down the value types behind an OAuth sign-in: the provider table, the PKCE proof, the
 * freshness of a grant and the errors that a provider's answer turns into. The tests build values,
 * or copy a built-in one and change it, and compare the results without any network traffic.
 * OAuthErrorPrinter.h comes in so that a failed comparison of two errors prints their text;
 * GoogleTest finds its PrintTo through the namespace of OAuthError.
 */
#include "OAuthErrorPrinter.h"
#include "mail/OAuthError.h"
#include "mail/OAuthGrant.h"
#include "mail/OAuthProvider.h"
#include "mail/PKCE.h"

#include <gtest/gtest.h>
#include <set>

namespace rz {
namespace o_auth_values_test {

using namespace std::chrono_literals;
using Case = OAuthError::Case;

// A fixed instant, so the freshness checks give the same result whenever they run.
const Instant now{std::chrono::seconds(1'750'000'000)};

TEST(OAuthProvider, only_the_exact_lower_case_ids_find_a_provider) {
    EXPECT_EQ(OAuthProvider::forMailProvider("gmail"), OAuthProvider::google());
    EXPECT_EQ(OAuthProvider::forMailProvider("outlook"), OAuthProvider::microsoft());
    // Ids are compared exactly, without folding case or trimming: "GMAIL" and " gmail" both miss.
    // A caller holding an id in another form must normalise it first.
    for (const char* other : {"Gmail", "GMAIL", "Outlook", "icloud", "", " gmail"}) {
        EXPECT_FALSE(OAuthProvider::forMailProvider(other)) << other;
    }
    EXPECT_FALSE(OAuthProvider::forMailProvider(std::nullopt));
}

TEST(OAuthProvider, the_built_in_providers_reach_their_published_endpoints) {
    const OAuthProvider& google = OAuthProvider::google();
    EXPECT_EQ(google.name, "Google");
    EXPECT_EQ(google.authorizeURL, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(google.tokenURL, "https://oauth2.googleapis.com/token");
    EXPECT_EQ(google.revokeURL, "https://oauth2.googleapis.com/revoke");
    EXPECT_EQ(google.scopes, std::vector<std::string>{"https://mail.google.com/"});
    EXPECT_EQ(google.server, ServerAddress("imap.gmail.com", 993, ServerAddress::Security::tls));

    const OAuthProvider& microsoft = OAuthProvider::microsoft();
    EXPECT_EQ(microsoft.name, "Microsoft");
    EXPECT_EQ(microsoft.tokenURL, "https://login.microsoftonline.com/common/oauth2/v2.0/token");
    // revokeURL and clientSecret are optional, and Microsoft has neither. Code that revokes a
    // grant or sends a secret must cope with their absence.
    EXPECT_FALSE(microsoft.revokeURL);
    EXPECT_FALSE(microsoft.clientSecret);
    EXPECT_EQ(microsoft.scopes,
              (std::vector<std::string>{"https://outlook.office.com/IMAP.AccessAsUser.All",
                                        "offline_access"}));
    EXPECT_EQ(microsoft.server.host, "outlook.office365.com");
}

TEST(OAuthProvider, the_client_identifiers_are_build_settings_left_empty_here) {
    // This tree never holds an identifier; a build sets its own.
    EXPECT_EQ(OAuthClientIDs::google(), "");
    EXPECT_EQ(OAuthClientIDs::googleSecret(), "");
    EXPECT_EQ(OAuthClientIDs::microsoft(), "");
    EXPECT_FALSE(OAuthProvider::google().isConfigured());
    EXPECT_FALSE(OAuthProvider::google().clientSecret);
    EXPECT_FALSE(OAuthProvider::microsoft().isConfigured());
}

TEST(OAuthProvider, a_placeholder_or_empty_identifier_is_not_configured) {
    // The placeholder check is case-sensitive: "PLACEHOLDER_GOOGLE_CLIENT_ID" counts as unset,
    // while "placeholder-123" passes as a real identifier.
    const struct {
        const char* clientID;
        bool configured;
    } cases[] = {
        {"", false},
        {"PLACEHOLDER", false},
        {"PLACEHOLDER_GOOGLE_CLIENT_ID", false},
        {"placeholder-123", true},
        {"1234-abc.apps.googleusercontent.com", true},
    };
    for (const auto& c : cases) {
        // Works on a copy, because google() returns a reference to a constant that the other tests
        // share.
        OAuthProvider provider = OAuthProvider::google();
        provider.clientID = c.clientID;
        EXPECT_EQ(provider.isConfigured(), c.configured) << c.clientID;
    }
}

TEST(OAuthProvider, equality_looks_at_id_client_and_token_endpoint_only) {
    OAuthProvider other = OAuthProvider::google();
    other.scopes = {"x"};
    other.name = "Else";
    other.server = ServerAddress("elsewhere.test", 143);
    // Scopes, name and server all differ by now, yet the two are still equal. Equality therefore
    // can't tell whether a provider's scopes or mail server have changed.
    EXPECT_EQ(other, OAuthProvider::google());
    other.tokenURL = "https://elsewhere.test/token";
    EXPECT_NE(other, OAuthProvider::google());
}

TEST(PKCE, the_challenge_is_the_S256_of_RFC_7636) {
    // RFC 7636, Appendix B.
    EXPECT_EQ(PKCE::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // A default-constructed PKCE makes its own random verifier. The member challenge() must agree
    // with the static function for that verifier, or the token request would carry a verifier that
    // doesn't fit the challenge sent earlier.
    const PKCE made;
    EXPECT_EQ(made.method, "S256");
    EXPECT_EQ(made.challenge(), PKCE::challenge(made.verifier));
    EXPECT_EQ(PKCE("abc"), PKCE("abc"));
    EXPECT_NE(PKCE("abc"), PKCE("abd"));
}

TEST(PKCE, random_texts_are_base64url_without_padding_and_never_repeat) {
    EXPECT_EQ(PKCE::random(0), "");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string verifier = PKCE::random(32);
        // Base64 carries 6 bits per character, so 32 bytes (256 bits) need 43 characters and 16
        // bytes (128 bits) need 22. With padding the lengths would be 44 and 24.
        ASSERT_EQ(verifier.size(), 43U);
        EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                             "0123456789-_"),
                  std::string::npos)
            << verifier;
        seen.insert(verifier);
        EXPECT_EQ(PKCE::random(16).size(), 22U);
        EXPECT_EQ(PKCE().verifier.size(), 43U);
    }
    // A set drops duplicates, so 200 entries mean that no verifier came twice. With 256 random
    // bits a chance repeat is out of the question, and a failure points at the random source.
    EXPECT_EQ(seen.size(), 200U);
}

TEST(OAuthGrant, is_fresh_only_with_strictly_more_than_the_margin_left) {
    const OAuthGrant grant{"access", std::nullopt, now + 600s};
    // Exactly 600 s are left and the margin is 600, so the grant is already stale. One second
    // earlier 601 s are left and it is fresh.
    EXPECT_FALSE(grant.isFresh(now, 600));
    EXPECT_TRUE(grant.isFresh(now - 1s, 600));
    // The margin may be a fraction: 600 s left is more than 599.5. Rounding the margin up to whole
    // seconds would break this.
    EXPECT_TRUE(grant.isFresh(now, 599.5));
    const OAuthGrant expired{"access", "refresh", now - 1s};
    // One second past expiry leaves -1 s, which isn't more than a margin of 0. Holding a refresh
    // token doesn't make the access token count as fresh.
    EXPECT_FALSE(expired.isFresh(now, 0));
    EXPECT_FALSE(expired.isFresh(now, 60));
}

TEST(OAuthError, provider_errors_map_to_consent_denial_or_the_server_answer) {
    // The order of the checks matters. An AADSTS consent code in the description, even in mid-text
    // as in "see AADSTS90099", has to be looked for before the error name; otherwise the first
    // row's "access_denied" would be reported as a plain denial.
    const struct {
        const char* error;
        std::optional<std::string_view> description;
        OAuthError expected;
    } cases[] = {
        {"access_denied", "AADSTS65001: The user or administrator has not consented",
         OAuthError::adminConsentRequired()},
        {"invalid_request", "AADSTS900941: Administrator consent is required",
         OAuthError::adminConsentRequired()},
        {"server_error", "see AADSTS90099", OAuthError::adminConsentRequired()},
        {"consent_required", std::nullopt, OAuthError::adminConsentRequired()},
        {"access_denied", std::nullopt, OAuthError::denied("Google")},
        {"access_denied", "The user said no", OAuthError::denied("Google")},
        {"temporarily_unavailable", std::nullopt, OAuthError::server("temporarily_unavailable")},
        {"invalid_scope", "", OAuthError::server("invalid_scope")},
        {"", "Something went wrong", OAuthError::server("Something went wrong")},
        {"server_error", "Try later", OAuthError::server("server_error: Try later")},
    };
    for (const auto& c : cases) {
        // Other errors become a server answer made of the parts that aren't empty. "server_error"
        // and "Try later" give "server_error: Try later", an empty description adds no colon, and
        // an empty error name leaves the description alone.
        EXPECT_EQ(OAuthError::fromAuthorization(c.error, c.description, "Google"), c.expected)
            << c.error << " " << c.description.value_or("(none)");
    }
}

TEST(OAuthError, every_case_has_its_code_and_sentence) {
    // The provider's name goes into the sentences for notConfigured, denied and invalidGrant, and
    // the server case ends with the text it was given, such as "HTTP 502". The other cases take no
    // argument and have fixed sentences.
    const struct {
        OAuthError error;
        const char* code;
        const char* sentence;
    } cases[] = {
        {OAuthError::notConfigured("Microsoft"), "QX-IMAP-0422",
         "QX-IMAP-0422: signing in with Microsoft isn't configured in this build. Use an app "
         "password instead."},
        {OAuthError::denied("Google"), "QX-IMAP-0421",
         "QX-IMAP-0421: Google didn't give Rizozazez Zudur access to your mail. Try again and "
         "choose Allow."},
        {OAuthError::invalidGrant("Google"), "QX-IMAP-0426",
         "QX-IMAP-0426: Google no longer accepts the sign-in from Rizozazez Zudur. Sign in again."},
        {OAuthError::server("HTTP 502"), "QX-IMAP-0427",
         "QX-IMAP-0427: the sign-in server answered: HTTP 502"},
        {OAuthError::cancelled(), "QX-IMAP-0423", "QX-IMAP-0423: sign-in cancelled."},
        {OAuthError::timedOut(), "QX-IMAP-0424",
         "QX-IMAP-0424: the sign-in wasn't finished in the browser. Try again."},
        {OAuthError::adminConsentRequired(), "QX-IMAP-0420",
         "QX-IMAP-0420: your Microsoft 365 administrator has to allow Rizozazez Zudur before it "
         "can read mail. Send them this message."},
        {OAuthError::stateMismatch(), "QX-IMAP-0425",
         "QX-IMAP-0425: the browser's answer didn't match this sign-in. Try again."},
    };
    for (const auto& c : cases) {
        // The code appears in three places that have to agree: code(), logCode() and the start of
        // the sentence. Changing a code means changing both columns of the table.
        EXPECT_EQ(c.error.code(), c.code);
        EXPECT_EQ(c.error.logCode(), c.code);
        EXPECT_EQ(c.error.description(), c.sentence);
    }
}

} // namespace o_auth_values_test
} // namespace rz
