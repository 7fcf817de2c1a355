#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace rz::peer_command {

struct Outcome {
    int status;         // the exit status, -1 when the command did not end normally
    std::string output; // standard output and error together
};

// Runs a shell command to its end and collects what it printed.
inline Outcome run(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {-1, {}};
    }
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// `text` between single quotes for the shell.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

} // namespace rz::peer_command
