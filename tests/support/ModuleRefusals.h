#pragma once

#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz::testing {

// What a module's loader must refuse without crashing: no file, a file of the
// module's name that is no library, and a library that is not the module
// (none of its entry points). `load(path)` answers whether it loaded.
template <typename Load>
void expectRefusesWhatIsNotTheModule(const std::string& moduleFileName, Load load) {
    const TemporaryFolder folder;
    std::ofstream(folder.path() / moduleFileName) << "not a library";
    struct Case {
        const char* what;
        std::filesystem::path path;
    };
    const std::vector<Case> cases = {
        {"missing", folder.path() / "absent.so"},
        {"damaged", folder.path() / moduleFileName},
        {"another library", "libz.so.1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.path)) << c.what;
    }
}

} // namespace rz::testing
