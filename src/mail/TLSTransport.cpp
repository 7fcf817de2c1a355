/*
 * Carries IMAP bytes over a connection that is in TLS from the start. open() must succeed before
 * send() or receive(), which otherwise throw notConnected, as they do again after close(); network
 * failures are turned into IMAP errors.
 */
#include "mail/TLSTransport.h"

#include "core/Localized.h"
#include "core/NetworkError.h"
#include "mail/IMAPError.h"

#include <algorithm>

namespace rz {

TLSTransport::TLSTransport(ServerAddress address, NetworkPermit permit)
    : address_(std::move(address)), permit_(std::move(permit)) {}

void TLSTransport::open() {
    try {
        // The new connection is made before an earlier one is replaced, so a failed attempt leaves
        // `connection_` as it was.
        connection_.emplace(permit_.connection(connectTimeout));
    } catch (const NetworkError& failure) {
        throw imapErrorOf(failure, false, false);
    }
}

void TLSTransport::send(std::string_view bytes) {
    if (!connection_) {
        throw IMAPError::notConnected();
    }
    try {
        connection_->setTimeout(writeTimeout);
        connection_->write(bytes);
    } catch (const NetworkError& failure) {
        throw imapErrorOf(failure, false, true);
    }
}

std::optional<std::string> TLSTransport::receive(std::chrono::milliseconds wait) {
    if (!connection_) {
        throw IMAPError::notConnected();
    }
    chunk_.resize(maximumChunk);
    try {
        // A wait of zero or less is raised to 1 ms, so the timeout is always positive. It stays on
        // the connection, which is why send() sets its own each time.
        connection_->setTimeout(std::max(wait, std::chrono::milliseconds(1)));
        const std::size_t count = connection_->read(chunk_);
        // Only the first `count` bytes of the reused buffer belong to this read.
        return std::string(chunk_.data(), count);
    } catch (const NetworkError& failure) {
        if (failure.errorCase() == NetworkError::Case::timedOut) {
            return std::nullopt;
        }
        // A server that goes without closing TLS properly has still closed.
        if (failure.errorCase() == NetworkError::Case::connectionClosed) {
            return std::string();
        }
        throw imapErrorOf(failure, false, true);
    }
}

void TLSTransport::close() noexcept {
    connection_.reset();
}

} // namespace rz
