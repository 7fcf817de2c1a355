/*
 * Draws an e-mail by sending it over a socket to a child process and reading back a length
 * followed by a message of that size. The child is started on the first render and reused while
 * its answers can be read; any broken exchange drops it, so a late reply cannot be mistaken for
 * the answer to the next e-mail. One lock covers the whole exchange, since requests and answers on
 * the socket are matched only by their order.
 */
#include "mail/ProcessEmailRenderer.h"

#include "core/Localized.h"
#include "core/WorkerSocket.h"
#include "mail/EmailRenderError.h"
#include "mail/EmailRendererWire.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {

using Clock = WorkerSocket::Clock;
using WorkerSocket::Transfer;

struct ProcessEmailRenderer::Process {
    pid_t pid = -1;
    int socket = -1;

    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Ends the child and collects its exit status, without which it would remain as a zombie. The
    // pid test matters because kill with -1 or 0 would signal many processes, not one. waitpid is
    // repeated when a signal interrupts it.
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

} // namespace

ProcessEmailRenderer::ProcessEmailRenderer(std::filesystem::path program)
    : program_(std::move(program)) {}

// Defined here, where Process is complete, because unique_ptr needs the full type to delete it.
ProcessEmailRenderer::~ProcessEmailRenderer() = default;

std::vector<std::uint8_t> ProcessEmailRenderer::render(const RenderableEmail& email) const {
    const std::lock_guard guard(lock_);
    if (!process_) {
        const auto started = WorkerSocket::start(program_);
        if (!started) {
            throw notStarted();
        }
        process_ = std::make_unique<Process>();
        process_->pid = started->pid;
        process_->socket = started->socket;
    }
    // Starting the engine and each stage of the render have their limits in
    // the renderer; past all of them together it is stuck, not busy.
    const auto deadline = Clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeout * 6000)) +
                          std::chrono::seconds(10);
    // One deadline covers the sending and both receives. With the default timeout of 15 it lies 15
    // * 6000 ms + 10 s = 100 s ahead.
    const std::string question =
        EmailRendererWire::framed(EmailRendererWire::request({email, viewWidth, timeout}));
    std::string length;
    std::string message;
    Transfer transfer = WorkerSocket::send(process_->socket, question, deadline);
    if (transfer == Transfer::done) {
        transfer = WorkerSocket::receive(process_->socket, length, EmailRendererWire::lengthSize,
                                         deadline);
    }
    const std::uint64_t announced = EmailRendererWire::announcedLength(length);
    // The announced length is checked before the message is read, so a garbled length cannot ask
    // for an enormous one. It then counts as a closed connection.
    if (transfer == Transfer::done && announced > EmailRendererWire::longestMessage) {
        transfer = Transfer::closed;
    }
    if (transfer == Transfer::done) {
        transfer = WorkerSocket::receive(process_->socket, message, announced, deadline);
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
    // A failure the child reported itself is a proper answer: it is thrown on, but the process
    // stays for the next e-mail.
    if (auto* failure = std::get_if<EmailRenderError>(&*answer)) {
        throw *failure;
    }
    return std::move(std::get<std::vector<std::uint8_t>>(*answer));
}

} // namespace rz
