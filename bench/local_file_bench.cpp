// The memory a file handed to the intake by its path costs (a file dropped
// on the window, chosen in the add panel, or found in a watched folder):
// - a file larger than the intake's limit (1.2 GB, sparse) is refused
//   before any of it is read;
// - a file within the limit is read into one buffer of its size, never a
//   buffer grown by doubling.
// Prints the time and the growth of the peak resident memory of each case
// (the peak is reset between cases through /proc/self/clear_refs).
// Goals: the refused file costs under 16 MiB of peak memory; the file
// read peaks under 1.1 times its size.
// Argument: the size in MB of the file read (400).

#include "intake/IngestItem.h"
#include "intake/LocalFile.h"
#include "intake/Pipeline.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The peak resident memory of this process, in kB (VmHWM).
std::int64_t peakKB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Starts the peak anew from the memory in use now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Measured {
    double seconds;
    double peakGrowthMiB;
    std::string outcome;
};

Measured handOver(const fs::path& file) {
    resetPeak();
    const auto before = peakKB();
    const auto start = Clock::now();
    std::string outcome;
    try {
        const auto bytes = rz::LocalFile::read(file, rz::Pipeline::maxBytes);
        outcome = "read " + std::to_string(bytes.size() / 1'000'000) + " MB";
    } catch (const rz::IngestError& error) {
        outcome = "refused: " + error.description();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {seconds, static_cast<double>(peakKB() - before) / 1024.0, outcome};
}

fs::path sparseFile(const fs::path& folder, const char* name, std::uintmax_t bytes) {
    const auto file = folder / name;
    std::ofstream(file, std::ios::binary) << "%PDF-1.7\n";
    fs::resize_file(file, bytes);
    return file;
}

} // namespace

int main(int argc, char** argv) {
    const std::uintmax_t readMB = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 400;
    std::string pattern = (fs::temp_directory_path() / "rz-local-file-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());

    const auto huge = sparseFile(folder, "huge.pdf", 1'200'000'000);
    const auto large = sparseFile(folder, "large.pdf", readMB * 1'000'000);
    const Measured refused = handOver(huge);
    const Measured read = handOver(large);
    fs::remove_all(folder);

    const double sizeMiB = static_cast<double>(readMB) * 1e6 / (1024.0 * 1024.0);
    std::printf("1200 MB file: %s\n  %.3f ms, peak memory grew %.1f MiB (goal: under 16)\n",
                refused.outcome.c_str(), refused.seconds * 1000, refused.peakGrowthMiB);
    std::printf("%ju MB file: %s\n  %.3f s, peak memory grew %.1f MiB, %.2f times its size "
                "(goal: under 1.1)\n",
                readMB, read.outcome.c_str(), read.seconds, read.peakGrowthMiB,
                read.peakGrowthMiB / sizeMiB);
    return 0;
}
