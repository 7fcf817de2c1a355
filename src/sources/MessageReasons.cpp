/*
 * Words caught errors as reasons, and packs reason codes into one text and back. The two
 * rethrowing checks are meant to run before `failed`, so that failures which say nothing about the
 * message are not worded as its own. Escaping and unescaping mirror each other, so a change to one
 * must be matched in the other.
 */
#include "sources/MessageReasons.h"

#include "core/NetworkRefused.h"
#include "intake/IngestItem.h"
#include "mail/EmailRenderError.h"
#include "mail/IMAPError.h"

#include <system_error>

namespace rz {

namespace {

// The percent sign has to be escaped as well: a detail that already holds the text "%2C" is
// written "%252C" and comes back as "%2C", not as a comma.
std::string escapedReason(std::string_view reason) {
    std::string text;
    text.reserve(reason.size());
    for (const char c : reason) {
        if (c == ',') {
            text += "%2C";
        } else if (c == '%') {
            text += "%25";
        } else {
            text += c;
        }
    }
    return text;
}

std::string unescapedReason(std::string_view text) {
    std::string reason;
    reason.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Near the end `substr` yields fewer than three characters, which match no escape and are
        // copied. A restored percent sign is not looked at again, so "%252C" gives "%" and then
        // "2C".
        const std::string_view escape = text.substr(i, 3);
        if (escape == "%2C" || escape == "%25") {
            reason += escape == "%2C" ? ',' : '%';
            i += 2;
        } else {
            reason += text[i];
        }
    }
    return reason;
}

} // namespace

std::string MessageReasons::failed(const std::exception& failure) {
    std::string description;
    if (const auto* imap = dynamic_cast<const IMAPError*>(&failure)) {
        description = imap->description();
    } else if (const auto* render = dynamic_cast<const EmailRenderError*>(&failure)) {
        description = render->description();
    } else if (const auto* ingest = dynamic_cast<const IngestError*>(&failure)) {
        description = ingest->description();
    } else if (const auto* refused = dynamic_cast<const NetworkRefused*>(&failure)) {
        description = refused->description();
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        description = system->code().message();
    } else {
        description = failure.what();
    }
    return "FAILED:" + description;
}

void MessageReasons::throwIfConnectionEnded(const std::exception& failure) {
    if (const auto* imap = dynamic_cast<const IMAPError*>(&failure);
        imap != nullptr && imap->endsConnection()) {
        // A bare throw passes on the exception in flight with its full type; `failure` only
        // decides whether to. With none in flight it ends the process.
        throw;
    }
}

void MessageReasons::throwIfWaitingForSpace(const std::exception& failure) {
    if (const auto* ingest = dynamic_cast<const IngestError*>(&failure);
        ingest != nullptr && ingest->errorCase() == IngestError::Case::diskNearlyFull) {
        throw;
    }
}

std::string MessageReasons::joined(const std::vector<std::string>& reasons) {
    std::string list;
    for (const auto& reason : reasons) {
        if (!list.empty()) {
            list += ',';
        }
        list += escapedReason(reason);
    }
    return list;
}

std::vector<std::string> MessageReasons::split(std::string_view list) {
    std::vector<std::string> reasons;
    if (list.empty()) {
        return reasons;
    }
    std::size_t start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        // For the last entry `comma` is npos, and the oversized count makes `substr` run to the
        // end.
        reasons.push_back(unescapedReason(list.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return reasons;
}

} // namespace rz
