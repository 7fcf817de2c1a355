/*
 * Runs the work with a log of its own in a throwaway folder, then reads the log's files back into
 * memory before that folder is removed.
 */
#pragma once

#include "core/EngineLog.h"
#include "core/Instant.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <string>
#include <vector>

namespace rz::testing {

// The engine log's lines written while `work` runs, every line stamped `at`.
template <class Work>
std::vector<std::string> loggedLinesAt(Instant at, Work&& work) {
    // Declared before the log so that it is destroyed after it.
    TemporaryFolder logFolder;
    EngineLog log(
        logFolder.path(), nullptr, EngineLog::maxBytes, EngineLog::keepMonths, [at] { return at; },
        "UTC");
    {
        const EngineLog::Scope scope(log);
        work();
    }
    // The log is still open here, so its lines must reach the files before the loop reads them.
    log.flush();
    std::vector<std::string> lines;
    for (const auto& file : log.files()) {
        std::ifstream stream(file);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace rz::testing
