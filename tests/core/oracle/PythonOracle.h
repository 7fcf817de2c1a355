/*
 * Runs the oracle script as a child process and hands back what it prints, split into lines. The
 * cases reach it through a temporary file on its standard input, because a popen pipe carries data
 * one way only and is needed for the answers.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace rz::testing {

// Feeds `cases` (one a line) to tests/core/oracle/decimal_oracle.py and
// returns its answers, one for each case.
inline std::vector<std::string> askDecimalOracle(const std::vector<std::string>& cases) {
    std::string inputPath =
        (std::filesystem::temp_directory_path() / "rz-decimal-oracle-XXXXXX").string();
    int fd = mkstemp(inputPath.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create the oracle's input file");
    }
    close(fd);
    {
        // The stream's own block closes and flushes the file before the child starts to read it.
        std::ofstream input(inputPath);
        for (const auto& line : cases) {
            input << line << '\n';
        }
    }
    std::string command = std::string("'") + RZ_PYTHON3 + "' '" + RZ_SOURCE_DIR +
                          "/tests/core/oracle/decimal_oracle.py' < '" + inputPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        std::filesystem::remove(inputPath);
        throw std::runtime_error("cannot start python3");
    }
    std::string output;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    int status = pclose(pipe);
    std::filesystem::remove(inputPath);
    if (status != 0) {
        throw std::runtime_error("the decimal oracle failed");
    }
    std::vector<std::string> answers;
    std::size_t start = 0;
    // A last line without its newline still counts, and an empty line gives an empty answer:
    // "1\n\n2" becomes "1", "" and "2".
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        answers.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return answers;
}

} // namespace rz::testing
