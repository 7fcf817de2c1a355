#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace rz::fuzz {

// A fresh folder under the temporary folder for one run of a target,
// removed with what it holds when the run ends (a crash leaves it, beside
// the crash's own input). Held in a function's static, so that it is made at
// the first input and goes as the process exits.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace rz::fuzz
