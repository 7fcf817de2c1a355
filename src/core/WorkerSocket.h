#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace rz {

// The engine's helper processes (the PDF worker, the e-mail renderer) and
// the socket they are spoken to over: the helper gets one end as its
// standard input, its output and errors go nowhere, and every transfer on
// the other end has a deadline, so that a helper that hangs never holds its
// caller past it.
namespace WorkerSocket {

using Clock = std::chrono::steady_clock;

struct Started {
    pid_t pid = -1;
    // This end, non-blocking and closed on exec.
    int socket = -1;
};

// The helper program `name` of this installation: beside the running
// program, else `built` (the one in the build folder).
std::filesystem::path besideThisProgram(std::string_view name, const std::filesystem::path& built);

// Starts `program` without arguments; none when it could not be started.
std::optional<Started> start(const std::filesystem::path& program);

// Whether the socket became ready for `events` (poll's) before the deadline.
bool await(int socket, short events, Clock::time_point deadline);

enum class Transfer { done, closed, late };

// All of `bytes`, or why not.
Transfer send(int socket, std::string_view bytes, Clock::time_point deadline);
// Exactly `count` bytes into `into`, or why not.
Transfer receive(int socket, std::string& into, std::size_t count, Clock::time_point deadline);

} // namespace WorkerSocket

} // namespace rz
