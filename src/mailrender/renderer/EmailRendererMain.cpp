// The e-mail renderer process: answers each e-mail that arrives on its
// standard input, a socket to the program that started it, with the PDF or
// the render's failure, until that program closes its end. It holds the web
// engine, so that the program does not have to.

#include "mail/EmailRendererWire.h"
#include "mailrender/WebEmailRenderer.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

bool readAll(std::string& into, std::size_t count) {
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const auto read = ::read(STDIN_FILENO, into.data() + got, count - got);
        if (read > 0) {
            got += static_cast<std::size_t>(read);
        } else if (read < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto wrote = ::write(STDIN_FILENO, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main() {
    using namespace rz;
    // The program may close its end while an answer is on its way: the write
    // then fails and the loop ends, rather than the signal ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    WebEmailRenderer renderer;
    std::string length;
    std::string message;
    while (readAll(length, EmailRendererWire::lengthSize)) {
        const std::uint64_t announced = EmailRendererWire::announcedLength(length);
        if (announced > EmailRendererWire::longestMessage || !readAll(message, announced)) {
            return 2;
        }
        const auto request = EmailRendererWire::readRequest(message);
        if (!request) {
            return 2;
        }
        renderer.viewWidth = request->viewWidth;
        renderer.timeout = request->timeout;
        EmailRendererWire::Answer answer;
        try {
            answer = renderer.render(request->email);
        } catch (const EmailRenderError& failure) {
            answer = failure;
        } catch (const std::exception& failure) {
            answer = EmailRenderError::loadFailed(failure.what());
        }
        if (!writeAll(EmailRendererWire::framed(EmailRendererWire::answer(answer)))) {
            return 0;
        }
    }
    return 0;
}
