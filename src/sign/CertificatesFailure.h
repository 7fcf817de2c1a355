#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// Why a signing certificate cannot be made, imported or used; reached as
// `Certificates::Failure`. Every case has a sentence for the user.
class CertificatesFailure : public Error {
public:
    enum class Case {
        expired,    // the date the certificate stopped being valid
        keyMissing, // the certificate's label
        keychain,   // the keyring's or the key's own explanation
        unreadable,
        noBusiness,
        wrongPassword,
        noPrivateKey,
        unsupportedKey,
    };

    static CertificatesFailure expired(Instant notAfter);
    static CertificatesFailure keyMissing(std::string label);
    static CertificatesFailure keychain(std::string text);
    static CertificatesFailure unreadable();
    static CertificatesFailure noBusiness();
    static CertificatesFailure wrongPassword();
    static CertificatesFailure noPrivateKey();
    static CertificatesFailure unsupportedKey();

    Case errorCase() const { return case_; }
    // The end of validity of `expired`.
    const std::optional<Instant>& date() const { return date_; }
    // The label of `keyMissing`, the explanation of `keychain`.
    const std::string& text() const { return text_; }

    // The sentence shown to the user, in the interface language.
    std::string description() const;
    // A day as "5 Mar 2029": British English abbreviations, this computer's zone.
    static std::string day(Instant instant);

    bool operator==(const CertificatesFailure& other) const {
        return case_ == other.case_ && date_ == other.date_ && text_ == other.text_;
    }
    std::string errorDomain() const override { return "Sign.Certificates.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }
    std::optional<std::string> errorCaseName() const override;

private:
    CertificatesFailure(Case errorCase, std::optional<Instant> date, std::string text);

    Case case_;
    std::optional<Instant> date_;
    std::string text_;
};

} // namespace rz
