#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// Why an e-mail could not be rendered.
class EmailRenderError : public Error {
public:
    enum class Case {
        loadFailed, // the page could not be laid out; carries a message
        timedOut,   // a stage of the render ran out of time
        empty,      // the e-mail gave nothing to show, or no page was made
    };

    static EmailRenderError loadFailed(std::string message);
    static EmailRenderError timedOut();
    static EmailRenderError empty();

    Case errorCase() const { return case_; }
    // The message of `loadFailed`; empty for the other cases.
    const std::string& message() const { return message_; }

    // "QX-RENDER-0100: couldn't lay out this email (message)." and its
    // siblings, in the interface language.
    std::string description() const;

    bool operator==(const EmailRenderError& other) const {
        return case_ == other.case_ && message_ == other.message_;
    }

    std::string errorDomain() const override { return "MailRender.EmailRenderError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    EmailRenderError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

} // namespace rz
