#include "mail/ProcessEmailRenderer.h"

#include "core/Localized.h"
#include "mail/EmailRenderError.h"
#include "mail/EmailRendererWire.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rz {

using Clock = std::chrono::steady_clock;

struct ProcessEmailRenderer::Process {
    pid_t pid = -1;
    int socket = -1;

    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (socket >= 0) {
            ::close(socket);
        }
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
};

namespace {

EmailRenderError notStarted() {
    return EmailRenderError::loadFailed(L("the web engine did not start"));
}

std::unique_ptr<ProcessEmailRenderer::Process> startRenderer(const std::filesystem::path& program) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw notStarted();
    }
    auto process = std::make_unique<ProcessEmailRenderer::Process>();
    process->socket = ends[0];
    // The renderer's end becomes its standard input, which dup2 leaves open
    // across exec only when it moves.
    int theirs = ends[1];
    if (theirs == STDIN_FILENO) {
        theirs = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        ::close(ends[1]);
    }
    const std::string path = program.string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const int failed = theirs < 0 ? EBADF
                                  : ::posix_spawn(&process->pid, path.c_str(), &actions, nullptr,
                                                  arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (theirs >= 0) {
        ::close(theirs);
    }
    if (failed != 0) {
        process->pid = -1;
        throw notStarted();
    }
    ::fcntl(process->socket, F_SETFL, ::fcntl(process->socket, F_GETFL) | O_NONBLOCK);
    return process;
}

// Whether the socket became ready for `events` before the deadline.
bool awaitSocket(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd waiting{socket, events, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

enum class Transfer { done, closed, late };

Transfer sendAll(int socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const auto sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!awaitSocket(socket, POLLOUT, deadline)) {
                return Transfer::late;
            }
        } else {
            return Transfer::closed;
        }
    }
    return Transfer::done;
}

Transfer receiveAll(int socket, std::string& into, std::size_t count, Clock::time_point deadline) {
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const auto read = ::recv(socket, into.data() + got, count - got, 0);
        if (read > 0) {
            got += static_cast<std::size_t>(read);
        } else if (read < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!awaitSocket(socket, POLLIN, deadline)) {
                return Transfer::late;
            }
        } else {
            return Transfer::closed;
        }
    }
    return Transfer::done;
}

} // namespace

ProcessEmailRenderer::ProcessEmailRenderer(std::filesystem::path program)
    : program_(std::move(program)) {}

ProcessEmailRenderer::~ProcessEmailRenderer() = default;

std::filesystem::path ProcessEmailRenderer::besideThisProgram(const std::filesystem::path& built) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto beside = self.parent_path() / "rizozazez-email-renderer";
        if (std::filesystem::exists(beside, error)) {
            return beside;
        }
    }
    return built;
}

std::vector<std::uint8_t> ProcessEmailRenderer::render(const RenderableEmail& email) const {
    const std::lock_guard guard(lock_);
    if (!process_) {
        process_ = startRenderer(program_);
    }
    // Starting the engine and each stage of the render have their limits in
    // the renderer; past all of them together it is stuck, not busy.
    const auto deadline = Clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeout * 6000)) +
                          std::chrono::seconds(10);
    const std::string question =
        EmailRendererWire::framed(EmailRendererWire::request({email, viewWidth, timeout}));
    std::string length;
    std::string message;
    Transfer transfer = sendAll(process_->socket, question, deadline);
    if (transfer == Transfer::done) {
        transfer = receiveAll(process_->socket, length, EmailRendererWire::lengthSize, deadline);
    }
    const std::uint64_t announced = EmailRendererWire::announcedLength(length);
    if (transfer == Transfer::done && announced > EmailRendererWire::longestMessage) {
        transfer = Transfer::closed;
    }
    if (transfer == Transfer::done) {
        transfer = receiveAll(process_->socket, message, announced, deadline);
    }
    std::optional<EmailRendererWire::Answer> answer;
    if (transfer == Transfer::done) {
        answer = EmailRendererWire::readAnswer(message);
    }
    if (!answer) {
        // Late, gone or garbled: this process is done with; the next e-mail
        // starts another.
        process_.reset();
        if (transfer == Transfer::late) {
            throw EmailRenderError::timedOut();
        }
        throw notStarted();
    }
    if (auto* failure = std::get_if<EmailRenderError>(&*answer)) {
        throw *failure;
    }
    return std::move(std::get<std::vector<std::uint8_t>>(*answer));
}

} // namespace rz
