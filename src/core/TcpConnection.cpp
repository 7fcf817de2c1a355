/*
 * Opens blocking TCP sockets with bounded waits and owns the descriptor until it is destroyed,
 * moved from or released. Opening resolves the host, then tries the addresses in turn with a
 * non-blocking connect; the socket is switched back to blocking, and kernel timeouts then limit
 * each receive and send. Failures surface as NetworkError, whose case tells a timeout from a
 * closed connection or another error.
 */
#include "core/TcpConnection.h"

#include "core/NetworkError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace rz {
namespace {

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// An entry for the host in settings.addresses replaces the name to look up, and AI_NUMERICHOST
// makes getaddrinfo accept it only as a literal address, without a DNS query. The host string
// itself stays unchanged, so the connection keeps the name it was asked for.
AddressList resolve(const std::string& host, std::uint16_t port,
                    const TransportSettings& settings) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    std::string name = host;
    if (auto mapped = settings.addresses.find(host); mapped != settings.addresses.end()) {
        name = mapped->second;
        hints.ai_flags = AI_NUMERICHOST;
    }
    // A bracketed IPv6 literal, as a URL writes it.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        // getaddrinfo takes no brackets: "[::1]" has 5 characters, and the 3 from index 1 give
        // "::1".
        name = name.substr(1, name.size() - 2);
    }
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    const int status = getaddrinfo(name.c_str(), service.c_str(), &hints, &list);
    if (status != 0) {
        throw NetworkError(NetworkError::Case::cannotResolve, gai_strerror(status));
    }
    return AddressList(list);
}

// poll takes an int and waits without end on a negative value, so the count is held between 0 and
// one day: -5 becomes 0, and 86,400,000 still fits.
int pollTimeout(std::chrono::milliseconds timeout) {
    return static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, 24 * 3600 * 1000));
}

// Connects within the timeout; -1 with errno set, or ETIMEDOUT, on failure.
int connectTo(const addrinfo& address, std::chrono::milliseconds timeout) {
    // Non-blocking, so that connect returns at once with EINPROGRESS and poll can limit the wait.
    const int descriptor = socket(
        address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (descriptor < 0) {
        return -1;
    }
    if (connect(descriptor, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            const int saved = errno;
            close(descriptor);
            errno = saved;
            return -1;
        }
        pollfd waiting{descriptor, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&waiting, 1, pollTimeout(timeout));
        } while (ready < 0 && errno == EINTR);
        // A socket also turns writable when its connection attempt fails, so a positive poll
        // result proves nothing yet; SO_ERROR holds the real outcome, with 0 for connected.
        int failure = 0;
        socklen_t length = sizeof failure;
        if (ready == 0) {
            failure = ETIMEDOUT;
        } else if (ready < 0) {
            failure = errno;
        } else if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) {
            failure = errno;
        }
        if (failure != 0) {
            close(descriptor);
            errno = failure;
            return -1;
        }
    }
    // Blocking again, because read and write take EAGAIN to mean that the timeout ran out; on a
    // non-blocking socket it would come whenever no data was waiting.
    const int flags = fcntl(descriptor, F_GETFL);
    fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    // A connection that waits long for its peer, as a mailbox's IDLE does,
    // learns from the system when the peer has gone without a word.
    const int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    return descriptor;
}

// A zero timeval would switch the limit off, so the least value is 1 ms. For example, 1500 ms
// becomes 1 s and 500,000 µs.
void applyTimeout(int descriptor, std::chrono::milliseconds timeout) {
    timeval value{};
    const auto milliseconds = std::max<std::chrono::milliseconds::rep>(timeout.count(), 1);
    value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

} // namespace

// The first address that connects wins. Each attempt gets the full timeout, so a host with three
// silent addresses can take three times as long, and the error thrown describes the last attempt
// alone.
TcpConnection TcpConnection::open(std::string host, std::uint16_t port,
                                  const TransportSettings& settings,
                                  std::chrono::milliseconds timeout) {
    AddressList addresses = resolve(host, port, settings);
    int lastError = ECONNREFUSED;
    for (const addrinfo* address = addresses.get(); address != nullptr;
         address = address->ai_next) {
        const int descriptor = connectTo(*address, timeout);
        if (descriptor >= 0) {
            return TcpConnection(descriptor, std::move(host), port, settings, timeout);
        }
        lastError = errno;
    }
    throw NetworkError(lastError == ETIMEDOUT ? NetworkError::Case::timedOut
                                              : NetworkError::Case::cannotConnect,
                       std::strerror(lastError));
}

TcpConnection::TcpConnection(int descriptor, std::string host, std::uint16_t port,
                             TransportSettings settings, std::chrono::milliseconds timeout)
    : descriptor_(descriptor), host_(std::move(host)), port_(port), settings_(std::move(settings)),
      timeout_(timeout) {
    applyTimeout(descriptor_, timeout_);
}

// Taking the descriptor through release leaves the other object with -1, so its destructor does
// not close the socket now owned here.
TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : descriptor_(other.release()), host_(std::move(other.host_)), port_(other.port_),
      settings_(std::move(other.settings_)), timeout_(other.timeout_) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = other.release();
        host_ = std::move(other.host_);
        port_ = other.port_;
        settings_ = std::move(other.settings_);
        timeout_ = other.timeout_;
    }
    return *this;
}

TcpConnection::~TcpConnection() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

// Ownership passes to the caller, who must close the descriptor. Afterwards read and write throw
// connectionClosed.
int TcpConnection::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

// Returns as soon as some bytes arrive, perhaps fewer than the buffer holds; 0 for a non-empty
// buffer means that the peer has ended its side.
std::size_t TcpConnection::read(std::span<char> buffer) {
    if (descriptor_ < 0) {
        throw NetworkError(NetworkError::Case::connectionClosed, "connection handed over");
    }
    for (;;) {
        const ssize_t count = recv(descriptor_, buffer.data(), buffer.size(), 0);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            throw NetworkError(NetworkError::Case::timedOut, "nothing to read");
        }
        throw NetworkError(NetworkError::Case::transferFailed, std::strerror(errno));
    }
}

void TcpConnection::write(std::string_view bytes) {
    if (descriptor_ < 0) {
        throw NetworkError(NetworkError::Case::connectionClosed, "connection handed over");
    }
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE, which
        // by default would end the process.
        const ssize_t count = send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                throw NetworkError(NetworkError::Case::timedOut, "cannot send");
            }
            if (errno == EPIPE || errno == ECONNRESET) {
                throw NetworkError(NetworkError::Case::connectionClosed, std::strerror(errno));
            }
            throw NetworkError(NetworkError::Case::transferFailed, std::strerror(errno));
        }
        // send may accept only a part, so the rest goes round again. The timeout limits each send,
        // not the whole text.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

bool TcpConnection::keepsAlive() const {
    int on = 0;
    socklen_t length = sizeof on;
    return descriptor_ >= 0 &&
           getsockopt(descriptor_, SOL_SOCKET, SO_KEEPALIVE, &on, &length) == 0 && on != 0;
}

void TcpConnection::setTimeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
    if (descriptor_ >= 0) {
        applyTimeout(descriptor_, timeout_);
    }
}

} // namespace rz
