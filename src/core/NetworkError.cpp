#include "core/NetworkError.h"

#include <string_view>

namespace rz {
namespace {

// Stable names: the diagnostic log identifies the failure by them.
std::string_view caseName(NetworkError::Case errorCase) {
    switch (errorCase) {
    case NetworkError::Case::invalidRequest:
        return "invalidRequest";
    case NetworkError::Case::cannotResolve:
        return "cannotResolve";
    case NetworkError::Case::cannotConnect:
        return "cannotConnect";
    case NetworkError::Case::timedOut:
        return "timedOut";
    case NetworkError::Case::tlsFailed:
        return "tlsFailed";
    case NetworkError::Case::connectionClosed:
        return "connectionClosed";
    case NetworkError::Case::transferFailed:
        return "transferFailed";
    case NetworkError::Case::badServerResponse:
        return "badServerResponse";
    case NetworkError::Case::tooManyRedirects:
        return "tooManyRedirects";
    case NetworkError::Case::insecureRedirect:
        return "insecureRedirect";
    case NetworkError::Case::responseTooLarge:
        break;
    }
    return "responseTooLarge";
}

std::string_view nameOf(NetworkError::Case errorCase) {
    switch (errorCase) {
    case NetworkError::Case::invalidRequest:
        return "invalid request";
    case NetworkError::Case::cannotResolve:
        return "cannot resolve";
    case NetworkError::Case::cannotConnect:
        return "cannot connect";
    case NetworkError::Case::timedOut:
        return "timed out";
    case NetworkError::Case::tlsFailed:
        return "TLS failed";
    case NetworkError::Case::connectionClosed:
        return "connection closed";
    case NetworkError::Case::transferFailed:
        return "transfer failed";
    case NetworkError::Case::badServerResponse:
        return "bad server response";
    case NetworkError::Case::tooManyRedirects:
        return "too many redirects";
    case NetworkError::Case::insecureRedirect:
        return "insecure redirect";
    case NetworkError::Case::responseTooLarge:
        break;
    }
    return "response too large";
}

} // namespace

std::int64_t NetworkError::errorNumber() const {
    return static_cast<std::int64_t>(case_) + 1;
}

std::optional<std::string> NetworkError::errorCaseName() const {
    return std::string(caseName(case_));
}

NetworkError::NetworkError(Case errorCase, std::string detail)
    : Error(std::string(nameOf(errorCase)) + (detail.empty() ? "" : ": " + detail)),
      case_(errorCase), detail_(std::move(detail)) {}

} // namespace rz
