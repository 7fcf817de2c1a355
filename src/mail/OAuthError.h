#pragma once

#include "core/Error.h"
#include "core/Log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The failures of an OAuth sign-in, refresh or revocation, each with a
// "QX-IMAP-04xx" code (its log code) and a sentence for the user. No case ever
// carries a token: the payload is a provider's display name or the text an
// identity provider sent with its error.
class OAuthError : public Error, public LogCoded {
public:
    // In the order the log numbers them.
    enum class Case {
        notConfigured,        // this build has no client identifier for the provider
        denied,               // the user did not allow access
        invalidGrant,         // the provider no longer accepts the refresh token or code
        server,               // any other answer of the provider; carries its message
        cancelled,            // the sign-in was cancelled
        timedOut,             // the browser step was not finished in time
        adminConsentRequired, // an organisation's administrator must allow the application
        stateMismatch,        // the browser's answer does not belong to this sign-in
    };

    static OAuthError notConfigured(std::string provider);
    static OAuthError denied(std::string provider);
    static OAuthError invalidGrant(std::string provider);
    static OAuthError server(std::string message);
    static OAuthError cancelled();
    static OAuthError timedOut();
    static OAuthError adminConsentRequired();
    static OAuthError stateMismatch();

    // The error for a provider's error code and description, whether they came
    // back through the browser or from the token endpoint: an administrator's
    // consent when the description names one of the directory's consent
    // errors or the code is "consent_required", a denial for "access_denied",
    // else the provider's answer as a server message.
    static OAuthError fromAuthorization(std::string_view error,
                                        std::optional<std::string_view> description,
                                        std::string_view provider);

    Case errorCase() const { return case_; }
    // The provider's display name, or the server message; empty for the plain cases.
    const std::string& payload() const { return payload_; }

    std::string code() const;
    std::string logCode() const override { return code(); }
    // The sentence shown to the user, in the interface language.
    std::string description() const;

    std::string errorDomain() const override { return "MailEngine.OAuthError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }

    bool operator==(const OAuthError& other) const {
        return case_ == other.case_ && payload_ == other.payload_;
    }

private:
    OAuthError(Case errorCase, std::string payload);

    Case case_;
    std::string payload_;
};

} // namespace rz
