#pragma once

#include "core/Error.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rz {

// A message handed to this computer's mail program, which opens it for the
// person to check and send.
struct MailDraft {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    std::vector<std::filesystem::path> attachments;

    bool operator==(const MailDraft&) const = default;
};

// This computer's mail program, as the outbox hands messages to it. Tests
// put their own in its place.
class MailProgram {
public:
    // Why the mail program did not take a message.
    class Failure : public Error {
    public:
        enum class Case {
            // No mail program could be started.
            unavailable,
            // It was started but refused the message.
            refused,
            // A recipient that cannot be handed over as an address.
            unusableAddress,
        };

        static Failure unavailable();
        static Failure refused(int exitStatus);
        static Failure unusableAddress(std::string address);

        Case failureCase() const { return case_; }
        int exitStatus() const { return exitStatus_; }
        const std::string& address() const { return address_; }
        // The sentence shown to the person.
        std::string description() const;

        std::string errorDomain() const override { return "Export.MailProgram.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case failureCase, int exitStatus, std::string address);
        Case case_;
        int exitStatus_;
        std::string address_;
    };

    virtual ~MailProgram() = default;
    // Opens a new message with the draft in the mail program. Throws Failure.
    virtual void compose(const MailDraft& draft) = 0;
};

// The desktop's mail program reached through xdg-email, started without a
// shell so that no text of the draft is ever read as a command.
class DesktopMailProgram : public MailProgram {
public:
    // `program` is looked up on PATH when it has no slash. Some mail
    // programs keep xdg-email running while their window is open: after
    // `patience` without an answer the message counts as handed over.
    explicit DesktopMailProgram(std::filesystem::path program = "xdg-email",
                                std::chrono::milliseconds patience = std::chrono::seconds(10));

    // The arguments after the program's name. Throws Failure unusableAddress
    // for a recipient that is empty, holds white space or control characters,
    // lacks an "@" or begins with "-" (which would read as an option).
    static std::vector<std::string> arguments(const MailDraft& draft);

    void compose(const MailDraft& draft) override;

private:
    std::filesystem::path program_;
    std::chrono::milliseconds patience_;
};

} // namespace rz
