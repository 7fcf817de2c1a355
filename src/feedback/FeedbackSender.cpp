#include "feedback/FeedbackSender.h"

#include "core/NetworkGate.h"

#include <nlohmann/json.hpp>

namespace rz {

std::string FeedbackSender::endpoint(std::string_view base) {
    // Only a plain https address: a query or fragment in the base would move
    // the path, and white space has no place in an address.
    if (!base.starts_with("https://") || base.size() <= 8 ||
        base.find_first_of("?# \t\r\n") != std::string_view::npos) {
        return {};
    }
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    if (base.size() <= 8) {
        return {};
    }
    return std::string(base) + "/v1/feedback";
}

std::string FeedbackSender::send(const FeedbackReport& report, Instant now) const {
    if (const auto problem = report.problem()) {
        throw FeedbackFailure(*problem);
    }
    const std::string address = endpoint(base);
    if (address.empty()) {
        throw FeedbackFailure(FeedbackError::notSetUp);
    }
    if (gate == nullptr) {
        throw FeedbackFailure(FeedbackError::unreachable);
    }
    HttpRequest request;
    request.url = address;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.timeout = timeout;
    request.totalTimeout = timeout;
    // The reply only names the report; anything large is no reply of the service.
    request.bodyLimit = 64 * 1024;
    try {
        request.body = report.body();
    } catch (const std::exception&) {
        throw FeedbackFailure(FeedbackError::unreachable);
    }

    HttpReply reply;
    try {
        reply = gate->data(request, NetworkPurpose::feedback, std::nullopt, true, now);
    } catch (const std::exception&) {
        // A refusal, a transport failure and a timeout read the same to the person.
        throw FeedbackFailure(FeedbackError::unreachable);
    }
    const long status = reply.response.statusCode;
    if (status == 429) {
        throw FeedbackFailure(FeedbackError::busy);
    }
    if (status != 200 && status != 201) {
        throw FeedbackFailure(FeedbackError::unreachable);
    }
    // The report arrived: a reply that cannot be read only leaves it unnamed.
    const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (answer.is_object()) {
        if (const auto id = answer.find("id"); id != answer.end() && id->is_string()) {
            return id->get<std::string>();
        }
    }
    return {};
}

} // namespace rz
