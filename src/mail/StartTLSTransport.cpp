/*
 * Carries IMAP bytes over plain TCP until startTLS() moves the same connection into TLS. The order
 * is open(), the session's STARTTLS exchange through send() and receive(), startTLS(), then
 * further traffic, and finally close(). At most one of the two streams is set after the upgrade,
 * and `upgraded_` marks later failures as TLS failures.
 */
#include "mail/StartTLSTransport.h"

#include "core/NetworkError.h"
#include "mail/IMAPError.h"

#include <algorithm>

namespace rz {

StartTLSTransport::StartTLSTransport(ServerAddress address, NetworkPermit permit)
    : address_(std::move(address)), permit_(std::move(permit)) {}

void StartTLSTransport::open() {
    try {
        plain_.emplace(permit_.stream(connectTimeout));
    } catch (const NetworkError& failure) {
        throw imapErrorOf(failure, false, false);
    }
}

void StartTLSTransport::send(std::string_view bytes) {
    try {
        if (secure_) {
            // Set before each write because receive() leaves its own, often shorter, timeout on
            // the same stream.
            secure_->setTimeout(writeTimeout);
            secure_->write(bytes);
        } else if (plain_) {
            plain_->setTimeout(writeTimeout);
            plain_->write(bytes);
        } else {
            throw IMAPError::notConnected();
        }
    } catch (const NetworkError& failure) {
        throw imapErrorOf(failure, upgraded_, true);
    }
}

// Three outcomes besides an exception: bytes that arrived, an empty string when the server has
// closed, and nothing when the wait ran out.
std::optional<std::string> StartTLSTransport::receive(std::chrono::milliseconds wait) {
    if (!secure_ && !plain_) {
        throw IMAPError::notConnected();
    }
    chunk_.resize(maximumChunk);
    const auto timeout = std::max(wait, std::chrono::milliseconds(1));
    try {
        std::size_t count = 0;
        if (secure_) {
            secure_->setTimeout(timeout);
            count = secure_->read(chunk_);
        } else {
            plain_->setTimeout(timeout);
            count = plain_->read(chunk_);
        }
        return std::string(chunk_.data(), count);
    } catch (const NetworkError& failure) {
        if (failure.errorCase() == NetworkError::Case::timedOut) {
            return std::nullopt;
        }
        if (failure.errorCase() == NetworkError::Case::connectionClosed) {
            return std::string();
        }
        throw imapErrorOf(failure, upgraded_, true);
    }
}

void StartTLSTransport::startTLS() {
    if (!plain_) {
        throw IMAPError::notConnected();
    }
    // Set before the handshake, so that a failure during it counts as a TLS failure too.
    upgraded_ = true;
    try {
        TcpConnection plain = std::move(*plain_);
        // Emptied before the handshake: if that throws, neither stream is left, and later calls
        // report notConnected instead of going on in plain text.
        plain_.reset();
        secure_.emplace(TlsConnection::startTls(std::move(plain)));
    } catch (const NetworkError& failure) {
        throw imapErrorOf(failure, true, true);
    }
}

void StartTLSTransport::close() noexcept {
    secure_.reset();
    plain_.reset();
}

} // namespace rz
