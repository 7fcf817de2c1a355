#pragma once

#include "bundle/MailProgram.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QThreadPool;

namespace rz {

// The mail program may take seconds to answer each message, so it is run on
// this one thread, one hand-off after another in the order they were asked
// for: never on the main thread, and never on the workers that read dropped
// files. Owned by the application, which waits for a hand-off still running
// before the program's objects go. Only reached on the main thread.
QThreadPool& mailHandOffThread();

// How e-mails leave for this computer's mail program, and what stands in
// when it takes no attachments. The application never sends mail itself.
// Tests put their own in its place.
class MailHandOff {
public:
    virtual ~MailHandOff() = default;
    // Opens one new message with recipients, subject, text and files in the
    // mail program. Throws MailProgram::Failure when none could be opened or
    // it refused, or a recipient cannot be handed over.
    virtual void compose(const MailDraft& message) = 0;
    // Opens a "mailto:" address with the desktop's mail handler; whether a
    // handler took it.
    virtual bool openAddress(const std::string& mailto) = 0;
    // Shows the files, selected, in the file manager; whether the file
    // manager (or at least the files' folders) could be opened.
    virtual bool reveal(const std::vector<std::filesystem::path>& files) = 0;
};

// The desktop's: xdg-email with an argument list (never a shell), the
// desktop's handler for "mailto:" addresses, and the file manager's
// ShowItems call (the files' folder opened where that is missing).
class DesktopMailHandOff : public MailHandOff {
public:
    explicit DesktopMailHandOff(std::unique_ptr<MailProgram> program = nullptr);
    void compose(const MailDraft& message) override;
    bool openAddress(const std::string& mailto) override;
    bool reveal(const std::vector<std::filesystem::path>& files) override;

private:
    std::unique_ptr<MailProgram> program_;
};

} // namespace rz
