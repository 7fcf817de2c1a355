/*
 * Signs a user in with the OAuth authorization code flow and PKCE, and later refreshes or revokes
 * the tokens. signIn() starts a loopback listener, opens the authorization URL, checks the answer
 * and hands the code to exchange(). exchange() and refresh() both end in token(), which posts a
 * form through the network gate and leaves the reading of the reply to parseToken(). The state and
 * verifier live only in the locals of one signIn() call, and the methods are const. Refusals are
 * thrown as OAuthError, and what the gate throws passes through, while revoke() turns every
 * failure into false.
 */
#include "mail/OAuthClient.h"

#include "core/HttpRequest.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "mail/LoopbackRedirect.h"
#include "mail/OAuthError.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

namespace rz {
namespace {

// Seconds assumed when "expires_in" is missing, unreadable or not finite.
constexpr double defaultLifetime = 3600;
// A lifetime beyond a century is no lifetime a provider means; it is cut
// there so that the expiry stays a representable instant.
constexpr double longestLifetime = 100.0 * 365 * 86400;

constexpr char upperHex[] = "0123456789ABCDEF";

// Tests ASCII ranges instead of calling isalnum, so the locale has no say and each byte of a
// non-ASCII UTF-8 character gets encoded.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// What a URL query may hold as it is: RFC 3986's query characters without
// "&", "=" and "+", which would change how the query reads.
bool staysInQuery(unsigned char c) {
    return isUnreserved(c) ||
           std::string_view("!$'()*,;:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

// Asks keep about each byte. Neither predicate used here keeps "%", so text that is already
// encoded is encoded again: "%20" becomes "%2520". A space becomes "%20", never "+".
template <typename Keep>
std::string percentEncoded(std::string_view text, Keep keep) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed, and a negative value would index outside upperHex. As
        // unsigned, 0xC3 gives 12 and 3, hence "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += upperHex[byte >> 4];
            encoded += upperHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string joinedScopes(const std::vector<std::string>& scopes) {
    std::string joined;
    for (const std::string& scope : scopes) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += scope;
    }
    return joined;
}

// A number written as text, read as the C library's strtod reads it in the C
// locale, but only when it reads the whole text and the text does not start
// with white space; absent otherwise.
std::optional<double> numberInText(const std::string& text) {
    // Empty text must be refused here: strtod would read nothing and leave end at the start, which
    // is also the end of the text, so it would pass as 0. White space is refused because strtod
    // skips it silently.
    if (text.empty() || text.find('\0') != std::string::npos ||
        std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) {
        return std::nullopt;
    }
    // Made once and kept for the life of the program. Under a locale with a decimal comma, strtod
    // would stop "3599.5" at the point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    // "3600s" stops at the "s" and is absent. "inf" and "nan" do read whole, so the caller has to
    // check for finite values.
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The token's lifetime in seconds from an answer's "expires_in".
double lifetimeOf(const nlohmann::json& answer) {
    const auto member = answer.find("expires_in");
    std::optional<double> seconds;
    if (member != answer.end() && member->is_number()) {
        seconds = member->get<double>();
    } else if (member != answer.end() && member->is_string()) {
        seconds = numberInText(member->get<std::string>());
    }
    // Must come before the clamp, which cannot bring a NaN into range.
    if (!seconds || !std::isfinite(*seconds)) {
        return defaultLifetime;
    }
    // A negative lifetime is kept, and gives an expiry before now.
    return std::clamp(*seconds, -longestLifetime, longestLifetime);
}

// A member of another type, such as null, counts as absent, so get() is never asked for a
// conversion that would throw.
std::optional<std::string> stringMember(const nlohmann::json& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides. Its time does not depend on where the bytes differ, unlike that of ==.
bool sameSecret(std::string_view given, std::string_view expected) {
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace

// Only the gate's address is kept, so the gate must outlive this client and its copies.
OAuthClient::OAuthClient(OAuthProvider provider, NetworkGate& gate, OAuthTiming timing)
    : provider_(std::move(provider)), gate_(&gate), timing_(timing) {}

// The provider's authorizeURL must have no query of its own, since the first parameter is joined
// with "?". Only the challenge goes into the URL; the verifier stays here until exchange().
std::string OAuthClient::authorizationURL(const std::string& redirectURI, const std::string& state,
                                          const PKCE& pkce,
                                          const std::optional<std::string>& loginHint) const {
    Fields parameters = {
        {"client_id", provider_.clientID},
        {"response_type", "code"},
        {"redirect_uri", redirectURI},
        {"scope", joinedScopes(provider_.scopes)},
        {"state", state},
        {"code_challenge", PKCE::challenge(pkce.verifier)},
        {"code_challenge_method", pkce.method},
    };
    if (loginHint && !loginHint->empty()) {
        parameters.emplace_back("login_hint", *loginHint);
    }
    // Appended, not merged: an extra parameter with a name used above would appear twice.
    parameters.insert(parameters.end(), provider_.extraParameters.begin(),
                      provider_.extraParameters.end());
    std::string url = provider_.authorizeURL;
    char separator = '?';
    for (const auto& [name, value] : parameters) {
        url += separator;
        url += percentEncoded(name, staysInQuery);
        url += '=';
        url += percentEncoded(value, staysInQuery);
        separator = '&';
    }
    return url;
}

// Blocks the calling thread until the browser's answer arrives or the wait ends, then for the
// token request.
OAuthGrant OAuthClient::signIn(std::optional<std::string> loginHint,
                               std::chrono::milliseconds timeout, Instant now, const Open& open,
                               std::stop_token stop) const {
    if (!provider_.isConfigured()) {
        throw OAuthError::notConfigured(provider_.name);
    }
    const std::string verifier = PKCE::random(32);
    const std::string state = PKCE::random(16);
    // The listener knows the state, so that another page's request to it
    // ends this sign-in instead of passing for its answer. Its destructor
    // stops it however the sign-in ends.
    LoopbackRedirect redirect(state);
    // The listener starts before the browser opens, as its URI is part of the authorization URL.
    // The same string goes to exchange(), because the server compares the two.
    const std::string redirectURI = redirect.start();
    const PKCE pkce(verifier);
    open(authorizationURL(redirectURI, state, pkce, loginHint));
    const LoopbackRedirect::Parameters answer = redirect.waitForAnswer(timeout, stop);
    // The listener is not needed during the token request, so it ends here and not at the end of
    // the scope.
    redirect.cancel();

    // The state first: nothing else of an answer that belongs to another
    // sign-in is looked at.
    const auto givenState = answer.find("state");
    if (givenState == answer.end() || !sameSecret(givenState->second, state)) {
        throw OAuthError::stateMismatch();
    }
    // An error wins over a code, should an answer carry both.
    if (const auto error = answer.find("error"); error != answer.end()) {
        const auto description = answer.find("error_description");
        throw OAuthError::fromAuthorization(
            error->second,
            description == answer.end() ? std::nullopt
                                        : std::optional<std::string_view>(description->second),
            provider_.name);
    }
    const auto code = answer.find("code");
    if (code == answer.end() || code->second.empty()) {
        throw OAuthError::server(L("no authorization code", {},
                                   "Shown after the sign-in server's answer when the browser "
                                   "came back without a sign-in code"));
    }
    // now is the caller's instant from before the wait for the browser. If the user takes 120
    // seconds and the token lasts 3600, the computed expiry comes about 3480 seconds after the
    // answer: early, not late.
    return exchange(code->second, redirectURI, pkce, now);
}

OAuthGrant OAuthClient::exchange(const std::string& code, const std::string& redirectURI,
                                 const PKCE& pkce, Instant now) const {
    Fields fields = {
        {"grant_type", "authorization_code"}, {"code", code},
        {"redirect_uri", redirectURI},        {"client_id", provider_.clientID},
        {"code_verifier", pkce.verifier},
    };
    // A provider without a secret gets no such field at all, rather than an empty one.
    if (provider_.clientSecret) {
        fields.emplace_back("client_secret", *provider_.clientSecret);
    }
    return token(fields, now);
}

OAuthGrant OAuthClient::refresh(const std::string& refreshToken, Instant now) const {
    Fields fields = {
        {"grant_type", "refresh_token"},
        {"refresh_token", refreshToken},
        {"client_id", provider_.clientID},
    };
    // Microsoft's endpoint gives a token for the scopes asked again.
    if (provider_.id == "outlook") {
        fields.emplace_back("scope", joinedScopes(provider_.scopes));
    }
    if (provider_.clientSecret) {
        fields.emplace_back("client_secret", *provider_.clientSecret);
    }
    OAuthGrant grant = token(fields, now);
    // A server may leave out the refresh token when the old one stays valid. Carrying it over lets
    // the caller replace its stored grant as a whole; a new token from the server takes
    // precedence.
    if (!grant.refreshToken) {
        grant.refreshToken = refreshToken;
    }
    return grant;
}

// Best effort: no revocation URL, a failed request and any status other than 200 all give false.
// The try block also covers building the request, as an exception leaving a noexcept function
// would end the program.
bool OAuthClient::revoke(const std::string& token, Instant now) const noexcept {
    if (!provider_.revokeURL) {
        return false;
    }
    try {
        HttpRequest request;
        request.url = *provider_.revokeURL;
        request.method = "POST";
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = form({{"token", token}});
        request.timeout = timing_.revokeTimeout;
        const HttpReply reply =
            gate_->data(request, NetworkPurpose::mailSignIn, std::nullopt, false, now);
        return reply.response.statusCode == 200;
    } catch (...) {
        return false;
    }
}

OAuthGrant OAuthClient::token(const Fields& fields, Instant now) const {
    HttpRequest request;
    request.url = provider_.tokenURL;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept", "application/json"}};
    request.body = form(fields);
    request.timeout = timing_.tokenTimeout;
    const HttpReply reply =
        gate_->data(request, NetworkPurpose::mailSignIn, std::nullopt, false, now);
    // The status is not checked before the body is read, since OAuth servers explain a refusal in
    // the JSON of an error reply.
    return parseToken(reply.body, reply.response.statusCode, provider_.name, now);
}

OAuthGrant OAuthClient::parseToken(std::string_view body, long status, const std::string& provider,
                                   Instant now) {
    nlohmann::json answer = nlohmann::json::object();
    // A body over the limit is not parsed. It counts as an empty object, as does malformed JSON or
    // an array, and so ends in the HTTP status error below.
    if (body.size() <= tokenAnswerLimit) {
        // With exceptions off, bad JSON gives a discarded value, for which is_object() is false.
        nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
        if (parsed.is_object()) {
            answer = std::move(parsed);
        }
    }
    if (const std::optional<std::string> error = stringMember(answer, "error")) {
        const std::optional<std::string> description = stringMember(answer, "error_description");
        // The error name alone does not tell a grant that no longer works from a consent only an
        // administrator can give, so the description is searched for the codes of the latter.
        if (*error == "invalid_grant") {
            const std::string text = description.value_or("");
            if (text.find("AADSTS65001") != std::string::npos ||
                text.find("AADSTS90094") != std::string::npos) {
                throw OAuthError::adminConsentRequired();
            }
            throw OAuthError::invalidGrant(provider);
        }
        throw OAuthError::fromAuthorization(
            *error, description ? std::optional<std::string_view>(*description) : std::nullopt,
            provider);
    }
    const std::optional<std::string> accessToken = stringMember(answer, "access_token");
    if (status >= 200 && status <= 299 && accessToken && !accessToken->empty()) {
        // The cast drops fractions of a nanosecond and does not check for overflow. It relies on
        // the bound in lifetimeOf(): a century is about 3.15e18 nanoseconds, within 64 signed
        // bits.
        const auto lifetime = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(lifetimeOf(answer)));
        return OAuthGrant{*accessToken, stringMember(answer, "refresh_token"), now + lifetime};
    }
    // Also reached by a successful status without a usable token, which then reads "HTTP 200".
    throw OAuthError::server(L("HTTP %lld", {LocalizedArgument::ungrouped(status)},
                               "The sign-in server's answer had no token; the value is its "
                               "HTTP status code"));
}

// Names are written as they are, so they must need no encoding. Values use the stricter set,
// because a bare "+" in a form reads as a space: the code "4/a+b" is sent as "code=4%2Fa%2Bb".
std::string OAuthClient::form(const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += name;
        body += '=';
        body += percentEncoded(value, isUnreserved);
    }
    return body;
}

} // namespace rz
