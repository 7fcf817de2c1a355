#pragma once

#include "core/TransportSettings.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// A plain TCP connection to a host that the network gate permitted; made only
// through `NetworkPermit::stream`, or beneath a TLS connection. It can be
// upgraded in place to TLS (STARTTLS) with `TlsConnection::startTls`. The
// system probes it while it is idle, so that a peer that vanished without a
// word is noticed. Failures throw NetworkError.
class TcpConnection {
public:
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    ~TcpConnection();

    // What has arrived, up to the buffer's size, waiting at most the timeout for
    // the first byte; 0 once the peer has closed its side.
    std::size_t read(std::span<char> buffer);
    void write(std::string_view bytes);
    // Applies to every later read and write.
    void setTimeout(std::chrono::milliseconds timeout);
    // Whether the system probes the idle connection (SO_KEEPALIVE), as it
    // does for every connection made here.
    bool keepsAlive() const;

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }

private:
    friend class NetworkPermit;
    friend class TlsConnection;

    static TcpConnection open(std::string host, std::uint16_t port,
                              const TransportSettings& settings, std::chrono::milliseconds timeout);
    TcpConnection(int descriptor, std::string host, std::uint16_t port, TransportSettings settings,
                  std::chrono::milliseconds timeout);
    int release();

    int descriptor_;
    std::string host_;
    std::uint16_t port_;
    TransportSettings settings_;
    std::chrono::milliseconds timeout_;
};

} // namespace rz
