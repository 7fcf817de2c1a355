#pragma once

#include "core/EngineLog.h"
#include "ledger/LedgerBooks.h"
#include "sources/CloudFiles.h"
#include "support/LoggedLines.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <vector>

// Real folders under a temporary folder, a store with one business, and a
// sync client whose answers the test sets.
namespace rz::sources_fixture {

// 2026-11-02 09:15:00 UTC.
inline Instant now(std::int64_t seconds = 0) {
    return ledger_books::now(seconds);
}

inline void writeFile(const std::filesystem::path& file, std::string_view content = "%PDF-1.4") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Sets the file's modification time.
inline void setModified(const std::filesystem::path& file, Instant at) {
    const auto since = at.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(seconds.count()), static_cast<long>((since - seconds).count())}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::system_error(errno, std::generic_category(), "utimensat");
    }
}

// A file written `secondsBefore` seconds before now().
inline void writeOldFile(const std::filesystem::path& file, std::string_view content = "%PDF-1.4",
                         std::int64_t secondsBefore = 60) {
    writeFile(file, content);
    setModified(file, now(-secondsBefore));
}

// States by path; files not listed are on this computer. Download requests
// are recorded and refused for the paths listed in `refusing`.
class ScriptedCloud : public CloudFiles {
public:
    CloudFileState state(const std::filesystem::path& file) const override {
        if (beforeAnswer) {
            beforeAnswer(file);
        }
        const std::lock_guard guard(lock_);
        ++asked_[file.string()];
        const auto found = states.find(file.string());
        return found == states.end() ? CloudFileState::onThisComputer() : found->second;
    }
    void requestDownload(const std::filesystem::path& file) const override {
        const std::lock_guard guard(lock_);
        requested.push_back(file.string());
        if (refusing.contains(file.string())) {
            throw CloudFilesError(CloudFilesError::Case::refused, file.filename().string());
        }
    }
    int asked(const std::filesystem::path& file) const {
        const std::lock_guard guard(lock_);
        return asked_[file.string()];
    }

    std::map<std::string, CloudFileState> states;
    // Runs before each state is told: the moment between listing and reading.
    std::function<void(const std::filesystem::path&)> beforeAnswer;
    std::set<std::string> refusing;
    mutable std::vector<std::string> requested;

private:
    mutable std::mutex lock_;
    mutable std::map<std::string, int> asked_;
};

// The engine log's lines written while `work` runs.
template <class Work>
std::vector<std::string> loggedLines(Work&& work) {
    return testing::loggedLinesAt(now(), std::forward<Work>(work));
}

inline bool anyLineHas(const std::vector<std::string>& lines, std::string_view text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace rz::sources_fixture
