/*
 * Hands a mail draft to a mail program by running it as a child process with the draft spelled out
 * in its command line. compose() has arguments() build and check the words, starts the program,
 * then polls it until it ends or the patience runs out. An exit status of 0, or still running at
 * the deadline, counts as handed over. Failures reach the caller as a Failure, whose description()
 * gives the localized text to show.
 */
#include "bundle/MailProgram.h"

#include "core/Localized.h"
#include "core/Log.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace rz {
namespace {

bool addressCanBeHanded(std::string_view address) {
    if (address.empty() || address.front() == '-' || address.find('@') == std::string_view::npos) {
        return false;
    }
    for (const char c : address) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the test
        // below; as unsigned it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

MailProgram::Failure::Failure(Case failureCase, int exitStatus, std::string address)
    : Error("mail program failure"), case_(failureCase), exitStatus_(exitStatus),
      address_(std::move(address)) {}

MailProgram::Failure MailProgram::Failure::unavailable() {
    return Failure(Case::unavailable, 0, {});
}

MailProgram::Failure MailProgram::Failure::refused(int exitStatus) {
    return Failure(Case::refused, exitStatus, {});
}

MailProgram::Failure MailProgram::Failure::unusableAddress(std::string address) {
    return Failure(Case::unusableAddress, 0, std::move(address));
}

std::string MailProgram::Failure::description() const {
    switch (case_) {
    case Case::unavailable:
        return L("No mail program could be opened. Set a default mail program on this computer and "
                 "try again.",
                 {}, "Shown when handing an e-mail to the mail program found none to start");
    case Case::refused:
        return L("The mail program didn't take the message. Set a default mail program on this "
                 "computer and try again.",
                 {}, "Shown when the mail program was started but refused the e-mail");
    case Case::unusableAddress:
        return L("“%@” isn't an e-mail address the mail program can take. Correct it in the "
                 "contact and try again.",
                 {address_},
                 "Shown when a recipient's address cannot be handed to the mail program; the "
                 "placeholder is the address");
    }
    return {};
}

DesktopMailProgram::DesktopMailProgram(std::filesystem::path program,
                                       std::chrono::milliseconds patience)
    : program_(std::move(program)), patience_(patience) {}

// Throws at the first unusable recipient, which compose() meets before any process exists.
std::vector<std::string> DesktopMailProgram::arguments(const MailDraft& draft) {
    std::vector<std::string> arguments{"--utf8"};
    if (!draft.subject.empty()) {
        arguments.insert(arguments.end(), {"--subject", draft.subject});
    }
    if (!draft.body.empty()) {
        arguments.insert(arguments.end(), {"--body", draft.body});
    }
    for (const auto& attachment : draft.attachments) {
        // A relative path is resolved against this process's working directory, so its meaning
        // doesn't depend on the program's.
        arguments.insert(arguments.end(),
                         {"--attach", std::filesystem::absolute(attachment).string()});
    }
    for (const auto& recipient : draft.recipients) {
        if (!addressCanBeHanded(recipient)) {
            throw Failure::unusableAddress(recipient);
        }
        arguments.push_back(recipient);
    }
    return arguments;
}

void DesktopMailProgram::compose(const MailDraft& draft) {
    std::vector<std::string> words = arguments(draft);
    // Inserted before the pointers are taken: argv points into these strings, so `words` must not
    // change afterwards.
    words.insert(words.begin(), program_.string());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    // A program given with a directory is started from that path; a bare name is looked up in
    // PATH. Both calls return the error number instead of setting errno.
    const int spawned = program_.has_parent_path()
                            ? posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ)
                            : posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        Log::note("Mail program not started", LogField::count("errno", spawned));
        throw Failure::unavailable();
    }

    const auto until = std::chrono::steady_clock::now() + patience_;
    while (true) {
        int status = 0;
        // WNOHANG makes this return 0 at once while the child still runs.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                return;
            }
            // Death by a signal becomes 128 plus its number, so signal 9 gives 137.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            Log::note("Mail program refused the message", LogField::count("status", code));
            throw Failure::refused(code);
        }
        if (done < 0 && errno != EINTR) {
            // The child is someone else's to reap; it was started.
            return;
        }
        if (std::chrono::steady_clock::now() >= until) {
            // Still open: the mail program has the message. Reap it when it ends.
            std::thread([child] {
                int ignored = 0;
                // Without this wait the ended child would stay a zombie while this process lives.
                while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return;
        }
        // compose() blocks its caller meanwhile, for about the patience plus one such pause at the
        // longest.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace rz
