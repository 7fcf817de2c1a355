#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace rz::testing {

// A TCP proxy on 127.0.0.1 in front of a server on another loopback port,
// which forwards both ways, one connection at a time, until its fault. The
// fault comes with the client's n-th burst of bytes on a connection (counted
// from 1 over all its connections). Over TLS the proxy sees no commands, but
// an IMAP client waits for each answer, so once the handshake is done one
// burst is one command.
//  - close: the burst is dropped and both sides are closed at once;
//  - stall: the burst and all that follows is swallowed, nothing more reaches
//    the client, and both sides stay open: the server has gone silent;
//  - cutAnswer: the burst goes through, and of what the server answers only
//    `cutAfter` bytes reach the client before both sides are closed.
class FaultyProxy {
public:
    enum class Fault { close, stall, cutAnswer };

    FaultyProxy(int serverPort, Fault fault, int atBurst, std::size_t cutAfter = 0);
    ~FaultyProxy();
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;

    int port() const { return port_; }
    // Whether the fault has come.
    bool faulted() const { return faulted_; }
    // Of the client's bursts after a stall, those longer than a TLS alert
    // record (31 bytes at most, the closing notice among them): commands the
    // client sent into the silence.
    int commandsAfterFault() const { return commandsAfterFault_; }

private:
    void serve();
    void forward(int client, int server);

    const int serverPort_;
    const Fault fault_;
    const int atBurst_;
    const std::size_t cutAfter_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2]{-1, -1};
    int bursts_ = 0;
    std::atomic<bool> faulted_ = false;
    std::atomic<int> commandsAfterFault_ = 0;
    std::thread thread_;
};

} // namespace rz::testing
