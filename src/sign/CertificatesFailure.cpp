#include "sign/CertificatesFailure.h"

#include "core/Localized.h"

#include <chrono>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

CertificatesFailure::CertificatesFailure(Case errorCase, std::optional<Instant> date,
                                         std::string text)
    : Error("signing certificate failure " + std::to_string(static_cast<int>(errorCase) + 1)),
      case_(errorCase), date_(date), text_(std::move(text)) {}

CertificatesFailure CertificatesFailure::expired(Instant notAfter) {
    return CertificatesFailure(Case::expired, notAfter, {});
}
CertificatesFailure CertificatesFailure::keyMissing(std::string label) {
    return CertificatesFailure(Case::keyMissing, std::nullopt, std::move(label));
}
CertificatesFailure CertificatesFailure::keychain(std::string text) {
    return CertificatesFailure(Case::keychain, std::nullopt, std::move(text));
}
CertificatesFailure CertificatesFailure::unreadable() {
    return CertificatesFailure(Case::unreadable, std::nullopt, {});
}
CertificatesFailure CertificatesFailure::noBusiness() {
    return CertificatesFailure(Case::noBusiness, std::nullopt, {});
}
CertificatesFailure CertificatesFailure::wrongPassword() {
    return CertificatesFailure(Case::wrongPassword, std::nullopt, {});
}
CertificatesFailure CertificatesFailure::noPrivateKey() {
    return CertificatesFailure(Case::noPrivateKey, std::nullopt, {});
}
CertificatesFailure CertificatesFailure::unsupportedKey() {
    return CertificatesFailure(Case::unsupportedKey, std::nullopt, {});
}

std::optional<std::string> CertificatesFailure::errorCaseName() const {
    switch (case_) {
    case Case::expired:
        return "expired";
    case Case::keyMissing:
        return "keyMissing";
    case Case::keychain:
        return "keychain";
    default:
        return std::nullopt;
    }
}

std::string CertificatesFailure::description() const {
    switch (case_) {
    case Case::expired:
        return L("This certificate expired on %@; you can still verify old signatures but not "
                 "sign.",
                 {day(date_.value_or(Instant{}))});
    case Case::keyMissing:
        return L("The key for “%@” isn't in this computer's keyring. Make a new certificate, or "
                 "import the .p12 again.",
                 {text_});
    case Case::keychain:
        return L("This computer's keyring refused: %@.", {text_});
    case Case::unreadable:
        return L("That isn't a certificate Rizozazez Zudur can read.");
    case Case::noBusiness:
        return L("Set up your business first: the certificate is made in its name.");
    case Case::wrongPassword:
        return L("That password doesn't open the file. It's the one your provider gave you with "
                 "it.");
    case Case::noPrivateKey:
        return L("This file contains a certificate but no private key; you need the file your "
                 "provider issued with the key.");
    case Case::unsupportedKey:
        break;
    }
    return L("This certificate's key type isn't supported; Rizozazez Zudur signs with ECDSA "
             "P-256 or RSA keys.");
}

std::string CertificatesFailure::day(Instant instant) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("d MMM yyyy"), icu::Locale("en_GB"),
                                 status);
    if (U_FAILURE(status)) {
        return {};
    }
    format.adoptTimeZone(icu::TimeZone::createDefault());
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace rz
