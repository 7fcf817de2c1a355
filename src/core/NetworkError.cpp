/*
 * Turns a transport failure into an exception that carries its case as a number, a stable code and
 * a readable text. One table, indexed by the case's value, supplies both names, so its rows must
 * follow the enumeration.
 */
#include "core/NetworkError.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace rz {
namespace {

struct NetworkErrorNames {
    std::string_view code;  // stable: the diagnostic log identifies the failure by it
    std::string_view words; // for the diagnostic text
};

// In the order of NetworkError::Case.
constexpr NetworkErrorNames networkErrorNames[] = {
    {"invalidRequest", "invalid request"},
    {"cannotResolve", "cannot resolve"},
    {"cannotConnect", "cannot connect"},
    {"timedOut", "timed out"},
    {"tlsFailed", "TLS failed"},
    {"connectionClosed", "connection closed"},
    {"transferFailed", "transfer failed"},
    {"badServerResponse", "bad server response"},
    {"tooManyRedirects", "too many redirects"},
    {"insecureRedirect", "insecure redirect"},
    {"responseTooLarge", "response too large"},
};
// Eleven rows match responseTooLarge's value 10 plus 1; when another case becomes the last, it
// must be named here instead.
static_assert(std::size(networkErrorNames) ==
              static_cast<std::size_t>(NetworkError::Case::responseTooLarge) + 1);

// A value past the table takes the last row instead of reading out of bounds.
const NetworkErrorNames& namesOf(NetworkError::Case errorCase) {
    return networkErrorNames[std::min(static_cast<std::size_t>(errorCase),
                                      std::size(networkErrorNames) - 1)];
}

} // namespace

std::int64_t NetworkError::errorNumber() const {
    return static_cast<std::int64_t>(case_) + 1;
}

std::optional<std::string> NetworkError::errorCaseName() const {
    return std::string(namesOf(case_).code);
}

// The base is built first, so the text reads `detail` before it is moved: timedOut with "x" gives
// "timed out: x", with an empty detail just "timed out".
NetworkError::NetworkError(Case errorCase, std::string detail)
    : Error(std::string(namesOf(errorCase).words) + (detail.empty() ? "" : ": " + detail)),
      case_(errorCase), detail_(std::move(detail)) {}

} // namespace rz
