#include "mail/DesktopBrowser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace rz {

bool DesktopBrowser::isOpenable(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        return false;
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

bool DesktopBrowser::open(const std::string& url) noexcept {
    if (!isOpenable(url)) {
        return false;
    }
    try {
        std::string program = program_;
        std::string argument = url;
        std::vector<char*> arguments = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) !=
            0) {
            return false;
        }
        // The opener may stay until the browser it started ends; it is reaped
        // whenever that is, and the sign-in does not wait for it.
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace rz
