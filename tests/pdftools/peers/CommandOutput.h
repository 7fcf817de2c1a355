#pragma once

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace rz::pdf_tools_peers {

// The command's standard output; the test fails when it does not exit with 0.
inline std::string commandOutput(const std::string& command) {
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.append(buffer.data(), read);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return result;
}

} // namespace rz::pdf_tools_peers
