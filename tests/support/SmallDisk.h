#pragma once

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz::testing {

// Runs `body` in a child process that sees a memory file system of
// `megabytes` mounted on `folder` (an empty folder): a disk that fills up
// within a test. The mount lives in a mount namespace of the child's own, so
// nothing outside it ever sees the small disk, and it goes with the child.
// Root mounts it directly; anyone else through a user namespace of their
// own. The child's result: 0 when `body` returned with no failed
// expectation; absent when this system allows neither way to mount (the
// caller skips, saying so).
inline std::optional<int> onSmallDisk(const std::filesystem::path& folder, int megabytes,
                                      const std::function<void()>& body) {
    constexpr int cannotMount = 77;
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return 1;
    }
    if (child == 0) {
        const auto writeText = [](const char* file, const std::string& text) {
            const int descriptor = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool written = descriptor >= 0 && ::write(descriptor, text.data(), text.size()) ==
                                                        static_cast<ssize_t>(text.size());
            if (descriptor >= 0) {
                ::close(descriptor);
            }
            return written;
        };
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0) {
                ::_exit(cannotMount);
            }
        } else {
            const uid_t uid = ::getuid();
            const gid_t gid = ::getgid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
                !writeText("/proc/self/setgroups", "deny") ||
                !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
                ::_exit(cannotMount);
            }
        }
        // Nothing mounted here may reach the mounts outside.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + std::to_string(megabytes) + "m").c_str()) != 0) {
            ::_exit(cannotMount);
        }
        int code = 0;
        try {
            body();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "thrown: " << error.what();
            code = 2;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannotMount) {
        return std::nullopt;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes `file` until its file system refuses for lack of space, down to
// the last byte.
inline void fillUp(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    const std::string block(1 << 16, 'f');
    std::size_t size = block.size();
    while (size > 0) {
        const ssize_t written = ::write(descriptor, block.data(), size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            size /= 2; // the last blocks, down to the byte
        }
    }
    ::close(descriptor);
}

} // namespace rz::testing
