#pragma once

#include "mail/EmailRenderer.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace rz {

// The EmailRenderer that draws in a process of its own (the program
// "rizozazez-email-renderer", which holds the web engine): the program that
// uses it never loads the web engine, and starts it only when a first
// e-mail is drawn. A page that hangs or brings the engine down ends only that
// process, which is started again for the next e-mail. The process is kept
// while it answers; e-mails are drawn one at a time, from any thread.
class ProcessEmailRenderer final : public EmailRenderer {
public:
    explicit ProcessEmailRenderer(std::filesystem::path program);
    ~ProcessEmailRenderer() override;

    // The width the e-mail is laid out at, in points, and the longest wait
    // of each stage of a render, in seconds, as the web renderer has them.
    double viewWidth = 680;
    double timeout = 15;

    // Throws EmailRenderError: loadFailed when the process cannot be started
    // or ends without an answer, timedOut when its answer is late.
    std::vector<std::uint8_t> render(const RenderableEmail& email) const override;

    struct Process;

private:
    std::filesystem::path program_;
    mutable std::mutex lock_;
    mutable std::unique_ptr<Process> process_;
};

} // namespace rz
