#pragma once

#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Python's json module as an independent reader and writer of the rules'
// JSON (json_oracle.py says what it gives for each text).
namespace rz::python_json {

inline nlohmann::json readings(const std::vector<std::string>& texts) {
    testing::TemporaryFolder folder;
    std::string command =
        std::string(RZ_PYTHON3) + " '" RZ_SOURCE_DIR "/tests/rules/json_oracle.py'";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = folder.file("text-" + std::to_string(i) + ".json");
        std::ofstream(path, std::ios::binary) << texts[i];
        command += " '" + path + "'";
    }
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
    return nlohmann::json::parse(output);
}

} // namespace rz::python_json
