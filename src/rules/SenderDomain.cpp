/*
 * Fetches the from address of a document's mail and takes the domain from its lower-cased text,
 * giving up at the first step that finds nothing.
 */
#include "rules/SenderDomain.h"

#include "rules/RuleText.h"

namespace rz {

// Stands in for the ledger's count of corrections, which knows the same
// domain, until that lands.
std::optional<std::string> correctedSenderDomain(const DocumentRecord& document,
                                                 Connection& connection) {
    if (!document.messageId) {
        return std::nullopt;
    }
    const auto address = connection.fetchValue<std::string>(
        "SELECT from_addr FROM message WHERE id = ?", {*document.messageId});
    if (!address) {
        return std::nullopt;
    }
    const std::string lowered = RuleText::lowerCased(*address);
    if (lowered.find('@') == std::string::npos) {
        return std::nullopt;
    }
    std::optional<std::string> last;
    std::size_t start = 0;
    while (start <= lowered.size()) {
        const std::size_t end = std::min(lowered.find('@', start), lowered.size());
        if (end > start) {
            last = lowered.substr(start, end - start);
        }
        start = end + 1;
    }
    return last;
}

} // namespace rz
