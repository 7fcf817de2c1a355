/*
 * Creates the three kinds of render failure and words each twice, as a fixed English diagnostic
 * for the base class and as a sentence in the interface language.
 */
#include "mail/EmailRenderError.h"

#include "core/Localized.h"

namespace rz {
namespace {

std::string diagnostic(EmailRenderError::Case errorCase, const std::string& message) {
    switch (errorCase) {
    case EmailRenderError::Case::loadFailed:
        return "QX-RENDER-0100 load failed: " + message;
    case EmailRenderError::Case::timedOut:
        return "QX-RENDER-0120 timed out";
    case EmailRenderError::Case::empty:
        break;
    }
    return "QX-RENDER-0130 empty";
}

} // namespace

// The base class is initialised before the members, so the diagnostic reads the message before it
// is moved into `message_`.
EmailRenderError::EmailRenderError(Case errorCase, std::string message)
    : Error(diagnostic(errorCase, message)), case_(errorCase), message_(std::move(message)) {}

EmailRenderError EmailRenderError::loadFailed(std::string message) {
    return EmailRenderError(Case::loadFailed, std::move(message));
}
EmailRenderError EmailRenderError::timedOut() {
    return EmailRenderError(Case::timedOut, {});
}
EmailRenderError EmailRenderError::empty() {
    return EmailRenderError(Case::empty, {});
}

std::optional<std::string> EmailRenderError::errorCaseName() const {
    // Only the case that carries a message reports its name; the other two give no value.
    if (case_ == Case::loadFailed) {
        return "loadFailed";
    }
    return std::nullopt;
}

std::string EmailRenderError::description() const {
    // The sentence is looked up at each call, and the stored message fills the "%@" of the first
    // one.
    switch (case_) {
    case Case::loadFailed:
        return L("QX-RENDER-0100: couldn't lay out this email (%@).", {message_});
    case Case::timedOut:
        return L("QX-RENDER-0120: laying out this email took too long.");
    case Case::empty:
        break;
    }
    return L("QX-RENDER-0130: this email has nothing to show.");
}

} // namespace rz
