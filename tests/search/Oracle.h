#pragma once

#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// Python's decimal and datetime modules as the independent reckoning of
// amounts in minor units and of calendar days (oracle.py).
namespace rz::search_oracle {

inline nlohmann::json ask(const nlohmann::json& request) {
    testing::TemporaryFolder folder;
    const std::string path = folder.file("request.json");
    std::ofstream(path, std::ios::binary) << request.dump();
    const std::string command =
        std::string(RZ_PYTHON3) + " '" RZ_SOURCE_DIR "/tests/search/oracle.py' < '" + path + "'";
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

} // namespace rz::search_oracle
