#pragma once

#include "core/Error.h"
#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Why the feedback form was opened, written as its raw text.
enum class FeedbackMoment {
    menu, // "menu": the person asked for the form from a feedback command
};

std::string_view toRaw(FeedbackMoment moment);
template <>
std::optional<FeedbackMoment> fromRaw<FeedbackMoment>(std::string_view raw);
template <>
std::span<const FeedbackMoment> allCases<FeedbackMoment>();

// One anonymous line sent with a report: a short lower-case name and the text
// shown and sent (a count, a version). Identified by its name.
struct FeedbackDetail {
    std::string name;
    std::string value;

    bool operator==(const FeedbackDetail&) const = default;
};

// What stops a report, or its sending, in the order the cases are checked.
enum class FeedbackError {
    empty,
    tooLong,
    badRating,
    badEmail,
    unreachable,
    busy,
    // The program was built without the address feedback goes to: no
    // connection would help.
    notSetUp,
};

// The sentence shown for an error, localized.
std::string description(FeedbackError error);

// A feedback error thrown by the sender; the log names it by its case.
class FeedbackFailure : public Error {
public:
    explicit FeedbackFailure(FeedbackError error);
    FeedbackError error() const { return error_; }
    std::string description() const { return rz::description(error_); }
    std::string errorDomain() const override { return "Feedback.FeedbackError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(error_); }

private:
    FeedbackError error_;
};

// One message to the maker: what the person wrote, an optional rating and
// reply address, and the anonymous details they saw before sending.
struct FeedbackReport {
    // The longest message, in user-perceived characters after trimming.
    static constexpr std::size_t maxMessage = 5000;

    std::string message;              // as typed; trimmed when checked and encoded
    std::optional<std::int64_t> rating; // 1 to 5 when present
    std::optional<std::string> email;   // as typed
    FeedbackMoment moment = FeedbackMoment::menu;
    std::string appVersion;
    std::string language; // the interface language code
    std::vector<FeedbackDetail> details;

    bool operator==(const FeedbackReport&) const = default;

    // The first error that stops the report from being sent; none when it may go.
    std::optional<FeedbackError> problem() const;
    // The reply address trimmed of white space at both ends; none when absent
    // or empty after trimming.
    std::optional<std::string> trimmedEmail() const;
    // Whether a text has the form of an e-mail address: at most 254
    // characters, one "@" with something before it, a domain with a full stop
    // that has a character before it and two after it, and no white space or
    // any of <>()",;: anywhere. Nothing more is checked.
    static bool looksLikeEmail(std::string_view text);

    // The compact JSON object sent, its keys sorted: "app_version", "details"
    // (an array of [name, value] pairs), "email" when given, "language",
    // "message" (trimmed), "moment", "rating" when given. Throws the JSON
    // writer's error when a text is not UTF-8.
    std::string body() const;
};

// Text with Unicode white space and line breaks removed at both ends.
std::string trimmedFeedbackText(std::string_view text);
// The number of user-perceived characters (grapheme clusters) of UTF-8 text.
std::size_t feedbackCharacterCount(std::string_view text);

} // namespace rz
