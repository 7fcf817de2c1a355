/*
 * Gives each sign-in failure its fixed code, a diagnostic text for the Error base and a sentence
 * for the user. The constructor is private, so the named factories decide what the payload holds:
 * a provider's name, a server's message or nothing. fromAuthorization chooses among those
 * factories from a provider's raw answer. The codes stand both in oauthCodeOf and at the head of
 * the sentences in description, so a changed code has to be changed in both places.
 */
#include "mail/OAuthError.h"

#include "core/Localized.h"

#include <array>

namespace rz {
namespace {

// The switch has no default, so a compiler can warn when a new case is left out. stateMismatch
// leaves through the return at the end, which also gives the function a value on every path.
std::string_view oauthCodeOf(OAuthError::Case errorCase) {
    switch (errorCase) {
    case OAuthError::Case::notConfigured:
        return "QX-IMAP-0422";
    case OAuthError::Case::denied:
        return "QX-IMAP-0421";
    case OAuthError::Case::invalidGrant:
        return "QX-IMAP-0426";
    case OAuthError::Case::server:
        return "QX-IMAP-0427";
    case OAuthError::Case::cancelled:
        return "QX-IMAP-0423";
    case OAuthError::Case::timedOut:
        return "QX-IMAP-0424";
    case OAuthError::Case::adminConsentRequired:
        return "QX-IMAP-0420";
    case OAuthError::Case::stateMismatch:
        break;
    }
    return "QX-IMAP-0425";
}

// Joins code and payload for the Error base: denied with "Google" gives "QX-IMAP-0421: Google",
// while an empty payload leaves the bare code without a colon.
std::string oauthDiagnostic(OAuthError::Case errorCase, const std::string& payload) {
    std::string diagnostic(oauthCodeOf(errorCase));
    if (!payload.empty()) {
        diagnostic += ": " + payload;
    }
    return diagnostic;
}

// The directory errors that mean an administrator must consent first.
constexpr std::array<std::string_view, 4> adminConsentMarks = {"AADSTS65001", "AADSTS90094",
                                                               "AADSTS90099", "AADSTS900941"};

} // namespace

// The base is initialised before the members, so the diagnostic is built while the payload is
// still intact and only then is it moved into payload_.
OAuthError::OAuthError(Case errorCase, std::string payload)
    : Error(oauthDiagnostic(errorCase, payload)), case_(errorCase), payload_(std::move(payload)) {}

OAuthError OAuthError::notConfigured(std::string provider) {
    return OAuthError(Case::notConfigured, std::move(provider));
}
OAuthError OAuthError::denied(std::string provider) {
    return OAuthError(Case::denied, std::move(provider));
}
OAuthError OAuthError::invalidGrant(std::string provider) {
    return OAuthError(Case::invalidGrant, std::move(provider));
}
OAuthError OAuthError::server(std::string message) {
    return OAuthError(Case::server, std::move(message));
}
// An empty payload makes two errors of this case equal, since the comparison looks at both case
// and payload.
OAuthError OAuthError::cancelled() {
    return OAuthError(Case::cancelled, {});
}
OAuthError OAuthError::timedOut() {
    return OAuthError(Case::timedOut, {});
}
OAuthError OAuthError::adminConsentRequired() {
    return OAuthError(Case::adminConsentRequired, {});
}
OAuthError OAuthError::stateMismatch() {
    return OAuthError(Case::stateMismatch, {});
}

// The order of the tests decides the result, with the consent marks first: "access_denied" with a
// description that contains AADSTS65001 becomes adminConsentRequired, not denied. "invalid_grant"
// has no test here and would end as a server message, so a caller that wants invalidGrant must
// sort it out beforehand.
OAuthError OAuthError::fromAuthorization(std::string_view error,
                                         std::optional<std::string_view> description,
                                         std::string_view provider) {
    const std::string_view text = description.value_or(std::string_view());
    for (std::string_view mark : adminConsentMarks) {
        // The mark may stand anywhere in the description, as it comes inside a longer sentence. An
        // absent description was turned into an empty text, which matches none.
        if (text.find(mark) != std::string_view::npos) {
            return adminConsentRequired();
        }
    }
    if (error == "consent_required") {
        return adminConsentRequired();
    }
    if (error == "access_denied") {
        return denied(std::string(provider));
    }
    // The colon appears only between two non-empty parts: "invalid_scope" and "Bad scope" give
    // "invalid_scope: Bad scope", and an empty code gives the description alone.
    std::string message(error);
    if (!text.empty()) {
        if (!message.empty()) {
            message += ": ";
        }
        message += text;
    }
    return server(std::move(message));
}

std::string OAuthError::code() const {
    return std::string(oauthCodeOf(case_));
}

// The payload fills the %@ of the first four sentences; the others stand without it. For server it
// is the provider's own text, shown untranslated.
std::string OAuthError::description() const {
    switch (case_) {
    case Case::notConfigured:
        return L("QX-IMAP-0422: signing in with %@ isn't configured in this build. Use an app "
                 "password instead.",
                 {payload_}, "The value is the sign-in provider's name (Google, Microsoft)");
    case Case::denied:
        return L("QX-IMAP-0421: %@ didn't give Rizozazez Zudur access to your mail. Try again and "
                 "choose Allow.",
                 {payload_}, "The value is the sign-in provider's name (Google, Microsoft)");
    case Case::invalidGrant:
        return L("QX-IMAP-0426: %@ no longer accepts the sign-in from Rizozazez Zudur. Sign in "
                 "again.",
                 {payload_}, "The value is the sign-in provider's name (Google, Microsoft)");
    case Case::server:
        return L("QX-IMAP-0427: the sign-in server answered: %@", {payload_},
                 "The value is the sign-in server's own message, often in English");
    case Case::cancelled:
        return L("QX-IMAP-0423: sign-in cancelled.");
    case Case::timedOut:
        return L("QX-IMAP-0424: the sign-in wasn't finished in the browser. Try again.");
    case Case::adminConsentRequired:
        return L("QX-IMAP-0420: your Microsoft 365 administrator has to allow Rizozazez Zudur "
                 "before it can read mail. Send them this message.");
    case Case::stateMismatch:
        break;
    }
    return L("QX-IMAP-0425: the browser's answer didn't match this sign-in. Try again.");
}

} // namespace rz
