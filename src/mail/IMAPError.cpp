/*
 * Builds the IMAP client's errors, each made of a case and up to two texts. The named factories
 * fill in the texts their case uses, and the constructor derives the diagnostic handed to the
 * Error base. code and description work from the stored case later, the latter putting the texts
 * into a localized message for the user. A new case needs a code, a factory and a description, and
 * a decision in endsConnection.
 */
#include "mail/IMAPError.h"

#include "core/Localized.h"

namespace rz {
namespace {

// These codes also stand at the start of the messages in description, so a change here has to be
// made there too.
std::string_view imapCodeOf(IMAPError::Case errorCase) {
    switch (errorCase) {
    case IMAPError::Case::forbidden:
        return "QX-IMAP-0900";
    case IMAPError::Case::connection:
        return "QX-IMAP-0100";
    case IMAPError::Case::tls:
        return "QX-IMAP-0110";
    case IMAPError::Case::authentication:
        return "QX-IMAP-0412";
    case IMAPError::Case::server:
        return "QX-IMAP-0500";
    case IMAPError::Case::protocolError:
        return "QX-IMAP-0600";
    case IMAPError::Case::unsafeArgument:
        return "QX-IMAP-0901";
    case IMAPError::Case::timeout:
        return "QX-IMAP-0120";
    case IMAPError::Case::notConnected:
        break;
    }
    return "QX-IMAP-0130";
}

// The diagnostic text: the code and the case's values, which never hold a
// secret (a refused line is redacted before it gets here).
std::string imapDiagnostic(IMAPError::Case errorCase, const std::string& first,
                           const std::string& text) {
    // Empty parts are left out with their separators: server("NO", "no such mailbox") gives
    // "QX-IMAP-0500 NO: no such mailbox", connection("refused") gives "QX-IMAP-0100: refused", and
    // timeout() gives the bare code.
    std::string diagnostic(imapCodeOf(errorCase));
    if (!first.empty()) {
        diagnostic += " " + first;
    }
    if (!text.empty()) {
        diagnostic += ": " + text;
    }
    return diagnostic;
}

} // namespace

// The base is initialized before the members, so imapDiagnostic reads first and text while they
// are still whole; the moves come after.
IMAPError::IMAPError(Case errorCase, std::string first, std::string text)
    : Error(imapDiagnostic(errorCase, first, text)), case_(errorCase), first_(std::move(first)),
      text_(std::move(text)) {}

// A server's refusal, failed authentication, a protocol error and the two refusals to send give
// false.
bool IMAPError::endsConnection() const {
    return case_ == Case::connection || case_ == Case::tls || case_ == Case::timeout ||
           case_ == Case::notConnected;
}

IMAPError IMAPError::forbidden(std::string line) {
    return IMAPError(Case::forbidden, std::move(line), {});
}
IMAPError IMAPError::connection(std::string text) {
    return IMAPError(Case::connection, {}, std::move(text));
}
IMAPError IMAPError::tls(std::string text) {
    return IMAPError(Case::tls, {}, std::move(text));
}
IMAPError IMAPError::authentication(std::string text) {
    return IMAPError(Case::authentication, {}, std::move(text));
}
// code is the status word of the answer, such as the one idleOnce passes from a tagged response,
// and is kept in first_.
IMAPError IMAPError::server(std::string code, std::string text) {
    return IMAPError(Case::server, std::move(code), std::move(text));
}
IMAPError IMAPError::protocolError(std::string text) {
    return IMAPError(Case::protocolError, {}, std::move(text));
}
// Takes no text, so the refused argument appears neither in the diagnostic nor in the message.
IMAPError IMAPError::unsafeArgument() {
    return IMAPError(Case::unsafeArgument, {}, {});
}
IMAPError IMAPError::timeout() {
    return IMAPError(Case::timeout, {}, {});
}
IMAPError IMAPError::notConnected() {
    return IMAPError(Case::notConnected, {}, {});
}

std::string IMAPError::code() const {
    return std::string(imapCodeOf(case_));
}

std::string IMAPError::description() const {
    // The values in braces fill the %@ marks in order, so for a server error first_ comes before
    // text_. Their number has to match the marks in the text.
    switch (case_) {
    case Case::forbidden:
        return L("QX-IMAP-0900: refused to send a command that could change your mailbox (%@).",
                 {first_});
    case Case::connection:
        return L("QX-IMAP-0100: couldn't reach the mail server (%@). Check your connection and "
                 "try again.",
                 {text_});
    case Case::tls:
        return L("QX-IMAP-0110: the secure connection to the mail server failed (%@).", {text_});
    case Case::authentication:
        return L("QX-IMAP-0412: the mail server refused the password (%@). If your account uses "
                 "two-step verification, create an app password.",
                 {text_});
    case Case::server:
        return L("QX-IMAP-0500: the mail server answered %@: %@", {first_, text_});
    case Case::protocolError:
        return L("QX-IMAP-0600: the mail server sent something Rizozazez Zudur didn't understand "
                 "(%@).",
                 {text_});
    case Case::unsafeArgument:
        return L("QX-IMAP-0901: a folder name or search had characters that can't be sent safely.");
    case Case::timeout:
        return L("QX-IMAP-0120: the mail server stopped answering.");
    case Case::notConnected:
        break;
    }
    return L("QX-IMAP-0130: not connected.");
}

} // namespace rz
