#pragma once

#include "core/Instant.h"
#include "feedback/FeedbackReport.h"

#include <chrono>
#include <string>

namespace rz {

class NetworkGate;

// Posts one report to the feedback service through the network gate: one
// attempt, no retry, no state kept between calls.
struct FeedbackSender {
    static constexpr std::chrono::seconds defaultTimeout{20};

    // The service's https address; the report goes to "v1/feedback" under it.
    // Empty when this build names no service: every send is then unreachable.
    std::string base;
    NetworkGate* gate = nullptr;
    std::chrono::milliseconds timeout = defaultTimeout;

    // The address a report is posted to: the base with "v1/feedback" appended
    // as path components; empty without a usable base.
    static std::string endpoint(std::string_view base);

    // Sends the report, blocking until the service answers or the timeout
    // passes: call it off the main thread. Gives the identifier the service
    // returned for the report (empty when its reply names none). Throws
    // FeedbackFailure only: a report with a problem is refused before anything
    // is sent; a refusal by the gate, a transport failure, or any status other
    // than 200, 201 and 429 is `unreachable`; 429 is `busy`.
    std::string send(const FeedbackReport& report, Instant now) const;
};

} // namespace rz
