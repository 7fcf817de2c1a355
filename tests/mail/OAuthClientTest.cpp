/*
 * Drives OAuthClient through whole sign-ins, refreshes and revocations against a fake identity
 * provider, then checks its request building and answer parsing without a network. In a sign-in
 * the client hands an authorization URL to an opener; the fake provider follows it to the client's
 * local listener, and the code that arrives there is exchanged for a grant. The fixture keeps the
 * opened URLs and the last page, while the provider keeps the forms it received, so tests can look
 * at both ends. Time is passed in as a fixed instant, which makes expiry dates exact. Several
 * tests also check that the listener's port is closed afterwards, whether the sign-in succeeded or
 * failed.
 */
#include "mail/OAuthClient.h"

#include "FakeIdentityProvider.h"
#include "OAuthErrorPrinter.h"
#include "core/NetworkError.h"
#include "mail/OAuthError.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace o_auth_client_test {

using fake_identity_provider::FakeIdentityProvider;
using fake_identity_provider::Form;
using fake_identity_provider::listening;
using fake_identity_provider::parameters;
using fake_identity_provider::statusLine;
using fake_identity_provider::valueOf;
using Redirect = FakeIdentityProvider::Redirect;
using namespace std::chrono_literals;

// Handed to the client wherever it asks for the current time, so expiry can be compared for
// equality rather than within a margin.
const Instant now{std::chrono::seconds(1'750'000'000)};

// Catches OAuthError alone; another exception, such as NetworkError, passes through and fails the
// test. If nothing is thrown, the failure is recorded here and a placeholder error is returned so
// that the caller's comparison can still run.
OAuthError failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const OAuthError& error) {
        return error;
    }
    ADD_FAILURE() << "no OAuthError";
    return OAuthError::server("none");
}

// Keeps order and duplicates, so comparing the result pins down the exact sequence of fields in a
// request.
std::vector<std::string> namesOf(const Form& form) {
    std::vector<std::string> names;
    for (const auto& [name, value] : form) {
        names.push_back(name);
    }
    return names;
}

// A sign-in against the fake provider; its browser follows the authorization
// URL at once and keeps the page the listener showed.
class SignIn : public ::testing::Test {
protected:
    // Builds a new client on each call, so changes a test makes to timing_ or idp_ apply to the
    // next sign-in.
    OAuthGrant signIn(std::chrono::milliseconds timeout = 10s, std::stop_token stop = {}) {
        const OAuthClient client(idp_.provider(), *gate_, timing_);
        return client.signIn(
            "me+receipts@example.com", timeout, now,
            [&](const std::string& url) {
                // Noted before the provider follows the URL, so redirectPort() can still find the
                // port when the sign-in then fails.
                opened_.push_back(url);
                page_ = idp_.authorize(url);
            },
            stop);
    }
    // The redirect URI's port of the last sign-in.
    int redirectPort() const {
        const Form query = parameters(opened_.back().substr(opened_.back().find('?') + 1));
        return std::stoi(valueOf(query, "redirect_uri")->substr(17));
    }

    // Must stay above gate_, whose initializer calls idp_.gate(): members are initialized in the
    // order they are declared.
    FakeIdentityProvider idp_;
    std::unique_ptr<NetworkGate> gate_ = idp_.gate();
    OAuthTiming timing_{.tokenTimeout = 5s, .revokeTimeout = 5s};
    std::vector<std::string> opened_;
    std::string page_;
};

TEST_F(SignIn, exchanges_the_code_with_its_PKCE_verifier_for_a_grant) {
    const OAuthGrant grant = signIn();
    EXPECT_EQ(statusLine(page_), "HTTP/1.1 200 OK");
    EXPECT_EQ(grant.accessToken, idp_.lastAccessToken());
    ASSERT_TRUE(grant.refreshToken);
    EXPECT_TRUE(grant.refreshToken->starts_with("1//refresh-"));
    // The lifetime counts from the instant passed in, not from the system clock.
    EXPECT_EQ(grant.expiresAt, now + 3599s);

    const Form exchange = idp_.tokenForms().at(0);
    EXPECT_EQ(namesOf(exchange), (std::vector<std::string>{"grant_type", "code", "redirect_uri",
                                                           "client_id", "code_verifier"}));
    const std::string verifier = *valueOf(exchange, "code_verifier");
    // 32 bytes in base64url without padding come to 43 characters, which is also the shortest
    // verifier that RFC 7636 allows.
    EXPECT_EQ(verifier.size(), 43U);
    // The slash, plus and space show that the code survives being unescaped from the redirect and
    // escaped again in the token form.
    EXPECT_EQ(valueOf(exchange, "code"), "code-1/+ x");
    // The listener is gone once the sign-in is over.
    EXPECT_FALSE(listening(redirectPort()));

    // Each sign-in has its own verifier and state.
    signIn();
    const Form again = idp_.tokenForms().at(1);
    EXPECT_NE(valueOf(again, "code_verifier"), verifier);
    const auto stateOf = [](const std::string& url) {
        return valueOf(parameters(url.substr(url.find('?') + 1)), "state");
    };
    EXPECT_NE(stateOf(opened_[0]), stateOf(opened_[1]));
    // 22 characters is the length of 16 bytes in base64url without padding.
    EXPECT_EQ(stateOf(opened_[0])->size(), 22U);
}

TEST_F(SignIn, a_browser_that_comes_back_later_is_waited_for) {
    const OAuthClient client(idp_.provider(), *gate_, timing_);
    std::thread browser;
    const OAuthGrant grant = client.signIn(std::nullopt, 10s, now, [&](const std::string& url) {
        // The URL is captured by value because this thread may use it after the opener has
        // returned and its reference has ended.
        browser = std::thread([this, url] {
            std::this_thread::sleep_for(200ms);
            page_ = idp_.authorize(url);
        });
    });
    // The join has to come before page_ is read, since the other thread writes it.
    browser.join();
    EXPECT_EQ(statusLine(page_), "HTTP/1.1 200 OK");
    EXPECT_EQ(grant.accessToken, idp_.lastAccessToken());
}

TEST_F(SignIn, a_wrong_or_missing_state_fails_before_anything_else_is_read) {
    for (Redirect redirect : {Redirect::wrongState, Redirect::noState}) {
        idp_.redirect = redirect;
        EXPECT_EQ(failureOf([&] { signIn(); }), OAuthError::stateMismatch());
        EXPECT_EQ(statusLine(page_), "HTTP/1.1 400 Bad Request");
    }
    // No token request was made in either round, so the code in a redirect with a bad state is
    // never exchanged.
    EXPECT_TRUE(idp_.tokenForms().empty());
}

TEST_F(SignIn, the_providers_answer_without_a_code_fails_as_it_says) {
    // Each row sets what the provider sends back and the error expected from it. The description
    // can outweigh the error code: access_denied alone means denied, but with AADSTS65001 it means
    // that an administrator must consent. Other errors are passed on as "error: description", and
    // a missing code counts the same as an empty one.
    const struct {
        Redirect redirect;
        std::string error;
        std::string description;
        OAuthError expected;
    } cases[] = {
        {Redirect::error, "access_denied", "", OAuthError::denied("Test Identity")},
        {Redirect::error, "access_denied", "AADSTS65001: consent",
         OAuthError::adminConsentRequired()},
        {Redirect::error, "invalid_scope", "bad scope",
         OAuthError::server("invalid_scope: bad scope")},
        {Redirect::noCode, "", "", OAuthError::server("no authorization code")},
        {Redirect::emptyCode, "", "", OAuthError::server("no authorization code")},
    };
    for (const auto& c : cases) {
        idp_.redirect = c.redirect;
        idp_.error = c.error;
        idp_.errorDescription = c.description;
        EXPECT_EQ(failureOf([&] { signIn(); }), c.expected) << c.error << c.description;
        // The page is a 200 even though the sign-in fails, because the state matched; the 400 page
        // belongs to a state that doesn't.
        EXPECT_EQ(statusLine(page_), "HTTP/1.1 200 OK");
    }
    EXPECT_TRUE(idp_.tokenForms().empty());
}

TEST_F(SignIn, an_unfinished_browser_step_times_out_or_is_cancelled) {
    const OAuthClient client(idp_.provider(), *gate_, timing_);
    int port = 0;
    // Stands in for a user who never finishes: it notes the listener's port and doesn't visit the
    // URL.
    const auto remember = [&](const std::string& url) {
        const Form query = parameters(url.substr(url.find('?') + 1));
        port = std::stoi(valueOf(query, "redirect_uri")->substr(17));
    };
    EXPECT_EQ(failureOf([&] { client.signIn(std::nullopt, 200ms, now, remember); }),
              OAuthError::timedOut());
    EXPECT_FALSE(listening(port));

    // The stop comes from another thread after 100 ms, far below the limit of 30 s, so the
    // expected result can't be confused with a time-out.
    std::stop_source stop;
    std::thread user([&] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    EXPECT_EQ(failureOf([&] { client.signIn(std::nullopt, 30s, now, remember, stop.get_token()); }),
              OAuthError::cancelled());
    user.join();
    EXPECT_FALSE(listening(port));
}

TEST_F(SignIn, an_unconfigured_provider_fails_before_anything_is_opened) {
    for (const char* id : {"", "PLACEHOLDER_CLIENT_ID"}) {
        OAuthProvider provider = idp_.provider();
        provider.clientID = id;
        const OAuthClient client(provider, *gate_, timing_);
        bool opened = false;
        EXPECT_EQ(failureOf([&] {
                      client.signIn(std::nullopt, 1s, now,
                                    [&](const std::string&) { opened = true; });
                  }),
                  OAuthError::notConfigured("Test Identity"));
        // The check on the client ID has to come before the opener is called, or the user would be
        // sent to a page that can't work.
        EXPECT_FALSE(opened);
    }
    // The opener does nothing here, so a sign-in that got past the configuration check would end
    // in a time-out after one second and fail the comparison.
    EXPECT_EQ(failureOf([&] {
                  OAuthClient(OAuthProvider::google(), *gate_)
                      .signIn(std::nullopt, 1s, now, [](const std::string&) {});
              }),
              OAuthError::notConfigured("Google"));
}

TEST_F(SignIn, a_slow_token_endpoint_ends_in_the_transport_time_out) {
    // Slow but within the limit is fine.
    idp_.tokenDelayMs = 300;
    const OAuthGrant grant = signIn();
    EXPECT_EQ(grant.accessToken, idp_.lastAccessToken());

    // An endpoint that stays silent is given up once it has stalled for the
    // limit (measured by the transport over a few seconds' window).
    idp_.tokenDelayMs = 30'000;
    // Takes effect because signIn() builds its client from timing_ anew.
    timing_.tokenTimeout = 1s;
    const auto started = std::chrono::steady_clock::now();
    // A stalled transport surfaces as NetworkError rather than OAuthError, so failureOf can't be
    // used here.
    try {
        signIn();
        ADD_FAILURE() << "the sign-in did not fail";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.errorCase(), NetworkError::Case::timedOut);
    }
    // The bound lies between the limit of 1 s and the provider's delay of 30 s: it leaves room for
    // the transport's window, yet shows that the client didn't wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_FALSE(listening(redirectPort()));
}

TEST_F(SignIn, refreshes_keep_or_replace_the_refresh_token_and_end_when_it_is_revoked) {
    const OAuthGrant first = signIn();
    const OAuthClient client(idp_.provider(), *gate_, timing_);

    // A later instant is passed on purpose: the new expiry must be 3600 + 3599 = 7199 seconds
    // after now, so it can't have been copied from the first grant.
    const OAuthGrant kept = client.refresh(*first.refreshToken, now + 1h);
    EXPECT_NE(kept.accessToken, first.accessToken);
    // Without rotation the grant still carries the refresh token that was used, so it can replace
    // the earlier grant as a whole.
    EXPECT_EQ(kept.refreshToken, first.refreshToken);
    EXPECT_EQ(kept.expiresAt, now + 1h + 3599s);
    EXPECT_EQ(namesOf(idp_.tokenForms().back()),
              (std::vector<std::string>{"grant_type", "refresh_token", "client_id"}));

    idp_.rotateRefreshTokens = true;
    // The first refresh token is still good at this point, since the refresh above did not use it
    // up.
    const OAuthGrant rotated = client.refresh(*first.refreshToken, now);
    ASSERT_TRUE(rotated.refreshToken);
    EXPECT_NE(rotated.refreshToken, first.refreshToken);
    // The old one went with the rotation.
    EXPECT_EQ(failureOf([&] { client.refresh(*first.refreshToken, now); }),
              OAuthError::invalidGrant("Test Identity"));

    idp_.revokeRefreshToken(*rotated.refreshToken);
    EXPECT_EQ(failureOf([&] { client.refresh(*rotated.refreshToken, now); }),
              OAuthError::invalidGrant("Test Identity"));
}

TEST_F(SignIn, a_refresh_for_outlook_asks_for_the_scopes_again) {
    const OAuthGrant grant = signIn();
    // Talks to the same fake provider, which is why a refresh token from the default sign-in is
    // accepted here.
    const OAuthClient outlook(idp_.provider("outlook"), *gate_, timing_);
    outlook.refresh(*grant.refreshToken, now);
    const Form form = idp_.tokenForms().back();
    EXPECT_EQ(namesOf(form),
              (std::vector<std::string>{"grant_type", "refresh_token", "client_id", "scope"}));
    // Both scopes travel in a single field, separated by a space.
    EXPECT_EQ(valueOf(form, "scope"), "https://mail.test/ offline_access");
}

TEST_F(SignIn, requests_go_through_the_gate_for_the_sign_in_purpose) {
    const OAuthGrant grant = signIn();
    const auto attempts = gate_->attempts();
    ASSERT_FALSE(attempts.empty());
    // Each attempt the gate recorded must carry the sign-in purpose and the provider's host, and
    // must not be marked as started by the user.
    for (const auto& attempt : attempts) {
        EXPECT_EQ(attempt.destination.purpose, NetworkPurpose::mailSignIn);
        EXPECT_EQ(attempt.destination.host, FakeIdentityProvider::host);
        EXPECT_FALSE(attempt.destination.userInitiated);
    }
    const OAuthClient client(idp_.provider(), *gate_, timing_);
    // The purpose is switched off only after a sign-in, because the calls below need a refresh
    // token to work with.
    gate_->update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::mailSignIn, false); });
    EXPECT_THROW(client.refresh(*grant.refreshToken, now), NetworkRefused);
    // A refusal by the gate throws from refresh but is reported as plain false by revoke, and no
    // revocation form reaches the provider.
    EXPECT_FALSE(client.revoke(*grant.refreshToken, now));
    EXPECT_TRUE(idp_.revokeForms().empty());
    EXPECT_THROW(signIn(), NetworkRefused);
    EXPECT_FALSE(listening(redirectPort()));
}

TEST_F(SignIn, revocation_reports_whether_the_provider_accepted) {
    const OAuthGrant grant = signIn();
    const OAuthClient client(idp_.provider(), *gate_, timing_);
    EXPECT_TRUE(client.revoke(*grant.refreshToken, now));
    // The form holds the token and nothing else, not even the client ID.
    EXPECT_EQ(idp_.revokeForms().back(), (Form{{"token", *grant.refreshToken}}));
    EXPECT_FALSE(client.revoke(*grant.refreshToken, now)); // 400: no longer known
    EXPECT_EQ(failureOf([&] { client.refresh(*grant.refreshToken, now); }),
              OAuthError::invalidGrant("Test Identity"));

    const OAuthClient without(idp_.provider("outlook", false), *gate_, timing_);
    EXPECT_FALSE(without.revoke("anything", now));
    // The two revocations above are the only ones sent, the rejected one included; the provider
    // without revocation returned false without making a request.
    EXPECT_EQ(idp_.revokeForms().size(), 2U);
}

TEST(OAuthClientRequests, the_authorization_URL_lists_its_parameters_in_order) {
    NetworkGate gate;
    OAuthProvider google = OAuthProvider::google();
    google.clientID = "1234-abc.apps.googleusercontent.com";
    const OAuthClient client(google, gate);
    // A fixed verifier makes the challenge predictable. This is the example pair of RFC 7636, so
    // the S256 step is checked against a known result.
    const PKCE pkce("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    const std::string url = client.authorizationURL("http://127.0.0.1:51234/", "st-1", pkce,
                                                    std::string("me+receipts@example.com"));
    // Pins order and escaping together. In the query the colon, slash and at sign stay as they
    // are, while the plus in the address becomes %2B, as it could otherwise be read as a space.
    EXPECT_EQ(url, "https://accounts.google.com/o/oauth2/v2/auth"
                   "?client_id=1234-abc.apps.googleusercontent.com&response_type=code"
                   "&redirect_uri=http://127.0.0.1:51234/&scope=https://mail.google.com/"
                   "&state=st-1&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                   "&code_challenge_method=S256&login_hint=me%2Breceipts@example.com"
                   "&access_type=offline&prompt=consent");
    // An absent hint and an empty one must both leave the parameter out altogether, not send it
    // without a value.
    for (const std::optional<std::string>& hint :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        const std::string without =
            client.authorizationURL("http://127.0.0.1:51234/", "st-1", pkce, hint);
        EXPECT_EQ(without.find("login_hint"), std::string::npos);
        EXPECT_NE(without.find("&code_challenge_method=S256&access_type=offline"),
                  std::string::npos);
    }

    const OAuthClient microsoft(OAuthProvider::microsoft(), gate);
    const std::string other =
        microsoft.authorizationURL("http://127.0.0.1:1/", "s", pkce, std::string("a b&c=d\u00E9"));
    EXPECT_NE(
        other.find("&scope=https://outlook.office.com/IMAP.AccessAsUser.All%20offline_access&"),
        std::string::npos);
    // The space, ampersand, equals sign and the two UTF-8 bytes of é are all escaped, so a hint
    // can't add parameters of its own. No access_type comes between the hint and the prompt for
    // this provider.
    EXPECT_NE(other.find("&login_hint=a%20b%26c%3Dd%C3%A9&prompt=select_account"),
              std::string::npos);
}

// Stricter than the authorization URL: here the slash is escaped too, and a space becomes %20
// rather than a plus.
TEST(OAuthClientRequests, form_values_escape_all_but_the_unreserved_characters) {
    EXPECT_EQ(
        OAuthClient::form(
            {{"a", "AZaz09-._~"}, {"b", "x y/z+w=&?\u00E9%"}, {"grant_type", "refresh_token"}}),
        "a=AZaz09-._~&b=x%20y%2Fz%2Bw%3D%26%3F%C3%A9%25&grant_type=refresh_token");
    EXPECT_EQ(OAuthClient::form({}), "");
}

TEST(OAuthClientRequests, token_answers_become_grants_or_errors) {
    // Appears in the denied and invalidGrant errors, so those rows also check that the name is
    // passed through.
    const std::string name = "Microsoft";
    const struct {
        const char* label;
        // A lifetime may be a number or text that is a number from end to end: "3599" counts,
        // while " 3599", "3599s" and "nan" fall back to 3600 seconds. Huge values are capped at
        // 100 years of 365 days, 3,153,600,000 seconds, as 1e300 would not fit into a duration.
        std::string body;
        // A token is accepted with 200 and 201 but not with 500. An error given as text wins even
        // over a 200 that also holds a token, whereas an error that isn't text is ignored.
        long status;
        // Exactly one of grant and error is set in each row; the loop uses that to tell which
        // outcome is expected.
        std::optional<OAuthGrant> grant;
        std::optional<OAuthError> error;
    } cases[] = {
        {"full", R"({"access_token":"a1","refresh_token":"r1","expires_in":1800})", 200,
         OAuthGrant{"a1", "r1", now + 1800s}, std::nullopt},
        {"no lifetime", R"({"access_token":"a1"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"fraction", R"({"access_token":"a1","expires_in":0.5})", 201,
         OAuthGrant{"a1", std::nullopt, now + 500ms}, std::nullopt},
        {"lifetime as text", R"({"access_token":"a1","expires_in":"3599"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3599s}, std::nullopt},
        {"unreadable text", R"({"access_token":"a1","expires_in":" 3599"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"trailing text", R"({"access_token":"a1","expires_in":"3599s"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"not a number", R"({"access_token":"a1","expires_in":"nan"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"refresh not text", R"({"access_token":"a1","refresh_token":7,"expires_in":null})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"beyond a century", R"({"access_token":"a1","expires_in":1e300})", 200,
         OAuthGrant{"a1", std::nullopt,
                    now + std::chrono::seconds(static_cast<long long>(100.0 * 365 * 86400))},
         std::nullopt},
        {"error with 200", R"({"error":"access_denied","access_token":"a1"})", 200, std::nullopt,
         OAuthError::denied(name)},
        {"invalid grant", R"({"error":"invalid_grant","error_description":"expired"})", 400,
         std::nullopt, OAuthError::invalidGrant(name)},
        {"consent 90094", R"({"error":"invalid_grant","error_description":"AADSTS90094: admin"})",
         400, std::nullopt, OAuthError::adminConsentRequired()},
        {"consent 65001", R"({"error":"invalid_grant","error_description":"AADSTS65001"})", 400,
         std::nullopt, OAuthError::adminConsentRequired()},
        {"other error", R"({"error":"invalid_client","error_description":"unknown client"})", 401,
         std::nullopt, OAuthError::server("invalid_client: unknown client")},
        {"error not text", R"({"error":{"code":1},"access_token":"a1"})", 200,
         OAuthGrant{"a1", std::nullopt, now + 3600s}, std::nullopt},
        {"empty token", R"({"access_token":""})", 200, std::nullopt,
         OAuthError::server("HTTP 200")},
        {"no JSON", "<html>Bad gateway</html>", 502, std::nullopt, OAuthError::server("HTTP 502")},
        {"array", R"([{"access_token":"a1"}])", 200, std::nullopt, OAuthError::server("HTTP 200")},
        {"token with 500", R"({"access_token":"a1"})", 500, std::nullopt,
         OAuthError::server("HTTP 500")},
    };
    for (const auto& c : cases) {
        try {
            const OAuthGrant grant = OAuthClient::parseToken(c.body, c.status, name, now);
            // Fails when a grant came back where an error was expected. It must be an ASSERT, as
            // the next line dereferences the optional.
            ASSERT_TRUE(c.grant) << c.label;
            EXPECT_EQ(grant, *c.grant) << c.label;
        } catch (const OAuthError& error) {
            // The mirror case: an error where a grant was expected ends the test and prints what
            // the error said.
            ASSERT_TRUE(c.error) << c.label << ": " << error.what();
            EXPECT_EQ(error, *c.error) << c.label;
        }
    }
}

} // namespace o_auth_client_test
} // namespace rz
