#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

class IMAPError;
class NetworkError;

// The byte stream between an IMAP session and its server. The session calls
// `open` once, then `send` and `receive` as the conversation needs, `startTLS`
// once right after the server accepted STARTTLS, and `close` at the end. All
// calls come from the session's one thread. Failures throw IMAPError
// (`connection`, `tls` or `timeout`). Tests supply their own implementations.
class IMAPTransport {
public:
    // The most one `receive` hands over.
    static constexpr std::size_t maximumChunk = 1'048'576;

    virtual ~IMAPTransport() = default;

    virtual void open() = 0;
    // Writes all the bytes, in order.
    virtual void send(std::string_view bytes) = 0;
    // The next 1 to maximumChunk bytes the server sent, waiting at most `wait`
    // for them: absent when nothing arrived in that time (the stream stays
    // usable), an empty text once the server has closed the stream.
    virtual std::optional<std::string> receive(std::chrono::milliseconds wait) = 0;
    // Ends the connection. Never fails.
    virtual void close() noexcept = 0;
    // Switches the open stream to TLS in place. By default the stream cannot:
    // throws IMAPError::tls with the text "STARTTLS".
    virtual void startTLS();
};

// The IMAPError for a failure of the network layer: `tls` for a failed
// handshake or certificate (and for every failure once `secured` is true, as
// after a STARTTLS upgrade was asked for), `timeout` for silence when
// `silenceIsTimeout`, `connection` otherwise. Its text says what happened in
// the interface language; the network layer's detail, which may name the host,
// is not passed on.
IMAPError imapErrorOf(const NetworkError& failure, bool secured, bool silenceIsTimeout);

} // namespace rz
