/*
 * Supplies the default refusal of a TLS upgrade and turns network failures into the one error type
 * a session handles, choosing the case from what failed and whether encryption had already been
 * asked for.
 */
#include "mail/IMAPTransport.h"

#include "core/Localized.h"
#include "core/NetworkError.h"
#include "mail/IMAPError.h"

namespace rz {

void IMAPTransport::startTLS() {
    throw IMAPError::tls("STARTTLS");
}

IMAPError imapErrorOf(const NetworkError& failure, bool secured, bool silenceIsTimeout) {
    std::string text;
    switch (failure.errorCase()) {
    case NetworkError::Case::cannotResolve:
        text = L("the server's name was not found");
        break;
    case NetworkError::Case::cannotConnect:
        text = L("the server did not accept the connection");
        break;
    case NetworkError::Case::timedOut:
        // Silence becomes a timeout only on an unsecured stream; with `secured` true it goes on to
        // the last line and is reported as `tls`.
        if (silenceIsTimeout && !secured) {
            return IMAPError::timeout();
        }
        text = L("the server did not answer in time");
        break;
    case NetworkError::Case::tlsFailed:
        return IMAPError::tls(
            L("the server's certificate was not trusted or the encryption failed"));
    case NetworkError::Case::connectionClosed:
        text = L("the connection was cut");
        break;
    default:
        text = L("the connection failed");
        break;
    }
    return secured ? IMAPError::tls(text) : IMAPError::connection(text);
}

} // namespace rz
