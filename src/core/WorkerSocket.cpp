/*
 * Starts a helper program with one end of a socket pair as its standard input and exchanges bytes
 * with it under a deadline. `start` makes the parent's end non-blocking; `send` and `receive` rely
 * on that, trying the transfer first and calling `await` only when the socket is not ready.
 */
#include "core/WorkerSocket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace rz::WorkerSocket {

std::filesystem::path besideThisProgram(std::string_view name, const std::filesystem::path& built) {
    std::error_code error;
    // The link gives the running program's real location, whatever the current directory or the
    // way it was called. If it cannot be read, `built` is used.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto beside = self.parent_path() / name;
        if (std::filesystem::exists(beside, error)) {
            return beside;
        }
    }
    return built;
}

std::optional<Started> start(const std::filesystem::path& program) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::nullopt;
    }
    // The helper's end becomes its standard input, which dup2 leaves open
    // across exec only when it moves.
    int theirs = ends[1];
    if (theirs == STDIN_FILENO) {
        // The lower bound of 3 keeps the copy clear of the three standard descriptors. On failure
        // `theirs` is -1, which is handled below as a failed spawn.
        theirs = fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        close(ends[1]);
    }
    const std::string path = program.string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child. The duplicate must come first, because the later
    // ones may replace or close `theirs`.
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    Started started;
    const int failed =
        theirs < 0 ? EBADF
                   : posix_spawn(&started.pid, path.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (theirs >= 0) {
        // If the parent kept this copy, the helper's exit would not show as end of stream on the
        // other end.
        close(theirs);
    }
    if (failed != 0) {
        close(ends[0]);
        return std::nullopt;
    }
    started.socket = ends[0];
    fcntl(started.socket, F_SETFL, fcntl(started.socket, F_GETFL) | O_NONBLOCK);
    return started;
}

bool await(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Less than a whole millisecond left rounds down to 0 and counts as expired.
        if (left <= 0) {
            return false;
        }
        pollfd waiting{socket, events, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        // This includes an error or hang-up on the socket, which the caller's next transfer then
        // reports.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

Transfer send(int socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // A send may take only part of the bytes, so the rest is tried again. MSG_NOSIGNAL turns a
        // vanished helper into an error instead of a SIGPIPE.
        const auto sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!await(socket, POLLOUT, deadline)) {
                return Transfer::late;
            }
        } else {
            return Transfer::closed;
        }
    }
    return Transfer::done;
}

Transfer receive(int socket, std::string& into, std::size_t count, Clock::time_point deadline) {
    // The string has its full size from the start, so its content is complete only when the result
    // is `done`.
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const auto read = recv(socket, into.data() + got, count - got, 0);
        if (read > 0) {
            got += static_cast<std::size_t>(read);
        } else if (read < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!await(socket, POLLIN, deadline)) {
                return Transfer::late;
            }
        } else {
            return Transfer::closed;
        }
    }
    return Transfer::done;
}

} // namespace rz::WorkerSocket
