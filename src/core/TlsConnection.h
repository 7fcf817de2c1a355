#pragma once

#include "core/TcpConnection.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

typedef struct ssl_st SSL;

namespace rz {

// A TLS client connection to a host that the network gate permitted: TLS 1.2
// or later, the server's certificate verified against the system's trust store
// (plus a test's extra anchors) and checked for the host name; there is no
// way to turn verification off. Made through `NetworkPermit::connection`, or
// by upgrading a plain connection after STARTTLS. Failures throw NetworkError.
class TlsConnection {
public:
    // Runs the handshake on the plain connection, which the caller has brought
    // to the point where the server expects it. Whatever the caller read ahead
    // of the handshake must be discarded, since it was not protected.
    static TlsConnection startTls(TcpConnection&& plain);

    TlsConnection(TlsConnection&& other) noexcept;
    TlsConnection& operator=(TlsConnection&& other) noexcept;
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;
    // Sends the closing notice when the connection is still sound.
    ~TlsConnection();

    // What has arrived, up to the buffer's size; 0 once the peer has closed the
    // TLS session properly. A connection cut without the closing notice throws
    // `connectionClosed`.
    std::size_t read(std::span<char> buffer);
    void write(std::string_view bytes);
    void setTimeout(std::chrono::milliseconds timeout);

    // Whether the connection beneath is probed while idle (SO_KEEPALIVE).
    bool keepsAlive() const { return socket_.keepsAlive(); }
    const std::string& host() const { return socket_.host(); }
    std::uint16_t port() const { return socket_.port(); }
    // The negotiated protocol, such as "TLSv1.3".
    std::string protocolVersion() const;

private:
    friend class NetworkPermit;

    explicit TlsConnection(TcpConnection&& socket);
    void handshake();
    void release();

    TcpConnection socket_;
    SSL* ssl_ = nullptr;
    bool sound_ = false;
};

} // namespace rz
