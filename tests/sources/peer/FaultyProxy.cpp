/*
 * Relays bytes between a client and a server on loopback from a single worker thread, and brings
 * in the fault when the running count of client bursts reaches the chosen number. The constructor
 * binds, listens and opens the wake pipe before it starts the thread, so the port is known once
 * construction ends. serve() accepts a client, connects to the server and hands both sockets to
 * forward(), which returns when either side ends, when the fault closes the connection or when the
 * pipe is written. The burst count lives in the object, so it runs on across reconnects.
 */
#include "FaultyProxy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::testing {
namespace {

// The longest TLS alert record: 5 bytes of header, an 8-byte explicit nonce
// (TLS 1.2), 2 bytes of alert and a 16-byte tag. Every IMAP command is longer.
constexpr long longestAlertRecord = 31;

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// MSG_NOSIGNAL makes a send to a side that has closed fail with EPIPE; without it SIGPIPE could
// end the whole test process. A count of zero is a success.
bool writeAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::send(descriptor, bytes, count, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

int pollRetrying(pollfd* descriptors, nfds_t count) {
    int ready;
    do {
        ready = ::poll(descriptors, count, -1);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

} // namespace

FaultyProxy::FaultyProxy(int serverPort, Fault fault, int atBurst, std::size_t cutAfter)
    : serverPort_(serverPort), fault_(fault), atBurst_(atBurst), cutAfter_(cutAfter) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port; getsockname writes the choice back into this
    // address, from which port_ is taken.
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("the proxy could not listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The wake byte is never read, so the pipe stays readable: forward() returns on it, and serve()'s
// next poll sees it too. The join comes before the closes because the thread still polls these
// descriptors.
FaultyProxy::~FaultyProxy() {
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void FaultyProxy::serve() {
    for (;;) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (pollRetrying(waiting, 2) < 0 || waiting[1].revents != 0) {
            return;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = loopbackAddress(serverPort_);
        if (server >= 0 &&
            ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
            forward(client, server);
        }
        ::close(client);
        if (server >= 0) {
            ::close(server);
        }
    }
}

void FaultyProxy::forward(int client, int server) {
    bool stalled = false;
    bool cutting = false;
    std::size_t answerLeft = 0;
    char buffer[65'536];
    for (;;) {
        // A silent server's side is no longer looked at, not even for its end.
        pollfd waiting[3] = {
            {client, POLLIN, 0}, {stalled ? -1 : server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (pollRetrying(waiting, 3) < 0 || waiting[2].revents != 0) {
            return;
        }
        if (waiting[0].revents != 0) {
            const ssize_t count = ::read(client, buffer, sizeof buffer);
            if (count <= 0) {
                return;
            }
            // A read of 31 bytes passes as a possible alert; one of 32 counts as a command.
            if (stalled) {
                if (count > longestAlertRecord) {
                    ++commandsAfterFault_;
                }
                continue;
            }
            if (++bursts_ == atBurst_) {
                faulted_ = true;
                if (fault_ == Fault::close) {
                    return;
                }
                if (fault_ == Fault::stall) {
                    stalled = true;
                    continue;
                }
                cutting = true;
                answerLeft = cutAfter_;
            }
            if (!writeAll(server, buffer, static_cast<std::size_t>(count))) {
                return;
            }
        }
        if (!stalled && waiting[1].revents != 0) {
            const ssize_t count = ::read(server, buffer, sizeof buffer);
            if (count <= 0) {
                return;
            }
            std::size_t passed = static_cast<std::size_t>(count);
            // With cutAfter_ 10 and server reads of 4 and 100 bytes, the client gets 4, then 6,
            // and the connection ends. With 0 it gets nothing, and the connection ends at the
            // server's next bytes.
            if (cutting) {
                passed = std::min(passed, answerLeft);
                answerLeft -= passed;
            }
            if (!writeAll(client, buffer, passed) || (cutting && answerLeft == 0)) {
                return;
            }
        }
    }
}

} // namespace rz::testing
