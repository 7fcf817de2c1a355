/*
 * Sorts incoming files by name into archives, e-mail messages and plain files, and gathers what
 * became of each in a report. A file on disk takes a detour that can settle a plain file by size
 * and digest before it is loaded, then joins the same path. Many files at once are shared out
 * among threads that all call that path, each result landing in the slot of its input.
 */
#include "intake/FileIntake.h"

#include "core/EngineLog.h"
#include "core/UTF8.h"
#include "intake/Triage.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace rz {

IntakeReport FileIntake::ingest(const IngestItem& item, const std::optional<std::string>& sourceID,
                                Instant now) const {
    IntakeReport report;
    // The report is read by people: the name as text, whatever its bytes.
    const std::string name = UTF8::lossy(item.fileName);
    // Goes by the file name, not the bytes. Containers start at depth 0, and a message handed in
    // directly is not inside an archive.
    switch (StageA::fileType(item.fileName)) {
    case StageA::FileType::zip:
        zip(item, item.data, name, sourceID, 0, report, now);
        break;
    case StageA::FileType::email:
        email(item, item.data, name, sourceID, 0, false, report, now);
        break;
    default:
        report.entries.push_back({name, pipeline_.ingest(item, now)});
        break;
    }
    return report;
}

IntakeReport FileIntake::ingestFile(IngestItem item, const std::filesystem::path& file,
                                    LocalFile::Links links,
                                    const std::optional<std::string>& sourceID, Instant now) const {
    const StageA::FileType type = StageA::fileType(item.fileName);
    // Containers skip the screening and are always loaded, as their contents have to be opened.
    if (type != StageA::FileType::zip && type != StageA::FileType::email) {
        const LocalFile::Digested digested = LocalFile::digest(file, Pipeline::maxBytes, links);
        if (auto outcome = pipeline_.screen(item, digested.size, digested.sha256, now)) {
            IntakeReport report;
            report.entries.push_back({UTF8::lossy(item.fileName), std::move(*outcome)});
            return report;
        }
    }
    item.data = LocalFile::read(file, Pipeline::maxBytes, links);
    return ingest(item, sourceID, now);
}

std::vector<FileIntake::Handed> FileIntake::ingestAll(const std::vector<IngestItem>& items,
                                                      const std::optional<std::string>& sourceID,
                                                      Instant now) const {
    std::vector<Handed> handed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        handed[i].name = UTF8::lossy(items[i].fileName);
    }
    std::atomic<std::size_t> next{0};
    auto work = EngineLog::carryingCurrent([&] {
        // Each increment hands an index to exactly one worker, so the slots, allocated beforehand,
        // need no lock.
        for (std::size_t i = next++; i < items.size(); i = next++) {
            try {
                handed[i].report = ingest(items[i], sourceID, now);
            } catch (const IntakeStopped& stopped) {
                // Must stand before the catch-all, which would lose the partial report.
                handed[i].report = stopped.report();
                handed[i].error = std::current_exception();
            } catch (...) {
                handed[i].error = std::current_exception();
            }
        }
    });
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min(cores, items.size());
    std::vector<std::thread> threads;
    threads.reserve(workers);
    // Starts at 1 because the calling thread works too: three files on eight cores make two new
    // threads.
    for (std::size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    if (workers > 0) {
        work();
    }
    // The workers refer to locals of this call, so all must end before it returns.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return handed;
}

std::string FileIntake::lastComponent(std::string_view path) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find_first_of("/\\", start);
        const auto piece = path.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                            : end - start);
        // Empty pieces never replace the last one found, so "in\\box//a.eml/" still gives "a.eml".
        if (!piece.empty()) {
            last = piece;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return std::string(last);
}

} // namespace rz
