/*
 * Builds signing errors through factories that pair a case with its text, which stays empty unless
 * the case is structure or locked. The description puts that text into a localized sentence.
 */
#include "sign/PAdESFailure.h"

#include "core/Localized.h"

namespace rz::PAdES {

// The base message carries just the case's position plus one, as errorNumber does, so locked gives
// 2 and reordering the enum changes both. The detail or signer stays out of it.
Failure::Failure(Case errorCase, std::string text)
    : Error("PDF signing failure " + std::to_string(static_cast<int>(errorCase) + 1)),
      case_(errorCase), text_(std::move(text)) {}

Failure Failure::structure(std::string detail) {
    return Failure(Case::structure, std::move(detail));
}
Failure Failure::locked(std::string signer) {
    return Failure(Case::locked, std::move(signer));
}
Failure Failure::notAPDF() {
    return Failure(Case::notAPDF, {});
}
Failure Failure::tooBig() {
    return Failure(Case::tooBig, {});
}
Failure Failure::timedOut() {
    return Failure(Case::timedOut, {});
}

std::optional<std::string> Failure::errorCaseName() const {
    switch (case_) {
    case Case::structure:
        return "structure";
    case Case::locked:
        return "locked";
    default:
        return std::nullopt;
    }
}

std::string Failure::description() const {
    switch (case_) {
    case Case::structure:
        return L("This PDF's structure couldn't be read (%@); a signed copy can't be made from it.",
                 {text_});
    case Case::locked:
        return L("This document is locked by a certification signature from %@. Signing it again "
                 "would invalidate that signature.",
                 {text_});
    case Case::notAPDF:
        return L("That file isn't a PDF.");
    case Case::tooBig:
        return L("The signature didn't fit in the space reserved for it.");
    // Leaves the switch for the sentence below it, so every path returns a text.
    case Case::timedOut:
        break;
    }
    return L("Signing took too long and was stopped. Try again in a moment.");
}

} // namespace rz::PAdES
