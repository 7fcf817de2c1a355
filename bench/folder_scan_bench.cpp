// How long a watched folder of many files takes to list, and to scan again
// when nothing changed (the scan every watcher wake-up pays).
#include "core/Currency.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "sources/WatchedFolders.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Owns a new temporary folder for as long as the object lives, and the destructor removes it with
// all its files. The files go round twelve subfolders by i % 12: with 10,000 files, month-0 to
// month-3 hold 834 each and the other eight 833.
struct ManyFiles {
    fs::path folder;
    explicit ManyFiles(int count) {
        // mkdtemp replaces the X's in this very string, so it has to be a writable copy and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "rz-scan-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        for (int i = 0; i < count; ++i) {
            const auto sub = folder / ("month-" + std::to_string(i % 12));
            // Called again for every file; a folder that already exists is not an error.
            fs::create_directories(sub);
            const auto file = sub / ("scan-" + std::to_string(i) + ".pdf");
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            (void)!::write(fd, "%PDF", 4);
            ::close(fd);
        }
    }
    ~ManyFiles() { fs::remove_all(folder); }
};

void folderListing(benchmark::State& state) {
    const ManyFiles files(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rz::FolderSource::candidates(files.folder, true, true));
    }
    // Counts files, not listings: each iteration adds the whole folder, so the reported rate is
    // files per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(folderListing)->Arg(10'000)->Unit(benchmark::kMillisecond);

void unchangedRescan(benchmark::State& state) {
    const ManyFiles files(static_cast<int>(state.range(0)));
    const auto store = rz::Store::inMemory();
    // Ten seconds ahead of the clock, so later than the modification time of every file just
    // written. The same instant serves for the entity, the folder and each scan.
    const auto when =
        std::chrono::time_point_cast<rz::Instant::duration>(std::chrono::system_clock::now()) +
        std::chrono::seconds(10);
    store->writer().write([&](rz::Connection& connection) {
        rz::Record::insert(connection,
                           rz::EntityRecord::create("bench-entity", "Bench", std::nullopt, "FR",
                                                    rz::Currency::eur(), std::nullopt, 1,
                                                    std::nullopt, std::nullopt, when));
    });
    // The callback answers every file with an ignored entry and reads nothing, so no document
    // intake enters the measured time.
    const rz::FolderSource source(
        *store,
        [](const rz::IngestItem& item, const std::filesystem::path&,
           const std::optional<std::string>&, rz::Instant) {
            rz::IntakeReport report;
            report.entries.push_back({item.fileName, rz::IngestOutcome::ignored("LOW_SCORE")});
            return report;
        },
        std::make_shared<rz::LocalFiles>());
    const auto watched = source.add(files.folder, true, when);
    // This first scan meets all the files as new. It stays outside the timed loop, which would
    // otherwise count that work in its first iteration.
    source.scan(watched, when);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.scan(watched, when));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(unchangedRescan)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
