#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace rz::testing {

// What a command run through the shell writes on its standard output, all
// of it; empty when it could not be started.
inline std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[65536];
    while (pipe) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
        if (n == 0) {
            break;
        }
        output.append(buffer, n);
    }
    return output;
}

} // namespace rz::testing
