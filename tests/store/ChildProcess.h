#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rz::testing {

// A forked child that runs `body` and exits with its result, with a pipe each
// way for one-byte signals. The child never returns into the test framework.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<int(ChildProcess&)>& body) {
        if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            ::close(toParent_[0]);
            ::close(toChild_[1]);
            int code = 120;
            try {
                code = body(*this);
            } catch (...) {
                code = 121;
            }
            ::_exit(code);
        }
        ::close(toParent_[1]);
        ::close(toChild_[0]);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(toParent_[0]);
        ::close(toChild_[1]);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // In the child: tell the parent; wait for the parent's word.
    void tellParent() { (void)!::write(toParent_[1], "x", 1); }
    bool awaitParent() {
        char byte = 0;
        return ::read(toChild_[0], &byte, 1) == 1;
    }
    // In the parent: wait for the child's word (false when it exited
    // without one); tell the child.
    bool awaitChild() {
        char byte = 0;
        return ::read(toParent_[0], &byte, 1) == 1;
    }
    void tellChild() { (void)!::write(toChild_[1], "x", 1); }

    // The exit status once the child ended, or -signal when a signal ended it.
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    int kill() {
        ::kill(pid_, SIGKILL);
        return wait();
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int toParent_[2]{-1, -1};
    int toChild_[2]{-1, -1};
};

} // namespace rz::testing
