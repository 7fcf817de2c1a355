#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// A contact that the gate permitted but that failed on the way. `detail` is a
// diagnostic text from the transport (it may name the host), never shown as is.
class NetworkError : public Error {
public:
    // The log numbers cases from 1 in this order: add new ones at the end.
    enum class Case {
        invalidRequest,    // the request cannot be sent as given (a header with a line break)
        cannotResolve,     // the host name has no address
        cannotConnect,     // no address accepted the connection
        timedOut,          // nothing arrived within the time allowed
        tlsFailed,         // handshake or certificate verification failed
        connectionClosed,  // the peer closed the connection before it should have
        transferFailed,    // any other failure while sending or receiving
        badServerResponse, // the answer is not an HTTP response
        tooManyRedirects,  // more than ten redirects in a row
        insecureRedirect,  // a redirect from https to plain http
        responseTooLarge,  // the body passed the size cap
    };

    NetworkError(Case errorCase, std::string detail);

    Case errorCase() const { return case_; }
    const std::string& detail() const { return detail_; }

    std::string errorDomain() const override { return "Core.NetworkError"; }
    std::int64_t errorNumber() const override;
    std::optional<std::string> errorCaseName() const override;

private:
    Case case_;
    std::string detail_;
};

} // namespace rz
