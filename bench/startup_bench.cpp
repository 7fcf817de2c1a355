// The program's start against the floor of a bare Qt Quick window: each run
// starts a fresh process of each (the program as `startup_one`, linked as the
// program is), in turns, offscreen on the software
// renderer, and reads from it the time from its start to the first drawn
// frame and its peak resident memory. The program also tells when the frame
// with the store's content was drawn and, over the large store, its memory
// after the library was scrolled through several windows of rows, and the
// longest stretch its main thread did not turn its event loop between the
// first frame and the store's. Medians of the runs and their ratios to the
// bare window are printed.
//
// Usage: startup_bench sample [runs, default 7]
//        startup_bench library [document count, default 100000] [runs, default 5] [folder]
// The store exists before the first start, as on every start but the first:
// the sample seeded, or the large library written.

#include "model/AppModel.h"
#include "store/StoreLock.h"
#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/StartupProbe.h"
#include "support/StartupStore.h"

#include <QApplication>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace rz::bench_app;
using namespace rz::startup_store;
namespace probe = rz::startup_probe;

struct Start {
    double frame = 0;
    double data = 0;
    double peak = 0;
    double scrolled = 0;
    double stall = 0;
};

// Starts `program` with `arguments` and the parent's clock reading last,
// and reads its one line.
std::optional<Start> started(const std::string& program, std::vector<std::string> arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto now = probe::Clock::now().time_since_epoch();
    arguments.insert(arguments.begin(), program);
    arguments.push_back(
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d after: %s\n", program.c_str(), status,
                     output.c_str());
        return std::nullopt;
    }
    // The child's one line: "frame F data D peak P scrolled S stall T".
    Start start;
    std::string_view rest = output;
    for (const auto& [word, field] :
         {std::pair{"frame ", &Start::frame}, std::pair{"data ", &Start::data},
          std::pair{"peak ", &Start::peak}, std::pair{"scrolled ", &Start::scrolled},
          std::pair{"stall ", &Start::stall}}) {
        const auto at = rest.find(word);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(at + std::string_view(word).size());
        start.*field = leadingNumber(rest);
    }
    return start;
}

double medianOf(std::vector<Start> starts, double Start::*field) {
    std::vector<double> values;
    for (const Start& start : starts) {
        values.push_back(start.*field);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s sample [runs] | library [document count] [runs] [folder]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (argc < 2) {
        return usage(argv[0]);
    }
    const std::string which = argv[1];
    const bool library = which == "library";
    if (!library && which != "sample") {
        return usage(argv[0]);
    }
    const int count = library && argc > 2 ? std::atoi(argv[2]) : 100000;
    const int runsArgument = library ? 3 : 2;
    const int runs = argc > runsArgument ? std::atoi(argv[runsArgument]) : library ? 5 : 7;
    const fs::path base = library && argc > 4 ? fs::path(argv[4]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-startup-bench-XXXXXX").string();
    if (count <= 0 || runs <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        return usage(argv[0]);
    }
    const fs::path root = pattern;
    {
        int argcQt = 1;
        QApplication application(argcQt, argv);
        const Setting setting;
        installInterface(setting);
        std::string storeID;
        if (library) {
            auto store = openStore(setting, root, benchNow());
            const auto filling = Clock::now();
            fillLibrary(*store, count);
            storeID = store->storeID();
            fmt::print("{} documents stored in {:.1f} s\n", count,
                       millisecondsSince(filling) / 1000);
        } else {
            rz::AppModel seeding(benchServices(setting, root));
            seeding.openSample(false);
            storeID = seeding.store()->storeID();
            seeding.forgetStore();
            // The started programs open it as the only program that has it.
            rz::StoreLock::release(storeFolder(root, false));
        }
        QThreadPool::globalInstance()->waitForDone();
        keepKey(root, storeID);
    }

    std::vector<Start> bare;
    std::vector<Start> program;
    for (int run = 0; run < runs; ++run) {
        // In turns, the first of each run alternating, so that neither gains
        // from what the other left in the caches.
        for (int turn = 0; turn < 2; ++turn) {
            const bool bareTurn = (run + turn) % 2 == 0;
            const auto start =
                bareTurn ? started(RZ_BARE_WINDOW, {})
                         : started(RZ_STARTUP_ONE, {root.string(), library ? "library" : "sample"});
            if (!start) {
                std::fprintf(stderr, "a %s start failed\n", bareTurn ? "bare window" : "program");
                std::error_code ignored;
                fs::remove_all(root, ignored);
                return 1;
            }
            (bareTurn ? bare : program).push_back(*start);
        }
    }

    const double bareFrame = medianOf(bare, &Start::frame);
    const double barePeak = medianOf(bare, &Start::peak);
    const double frame = medianOf(program, &Start::frame);
    const double data = medianOf(program, &Start::data);
    const double peak = medianOf(program, &Start::peak);
    fmt::print("{}, medians of {} starts each, offscreen, software renderer\n",
               library ? fmt::format("{} documents", count) : std::string("sample business"), runs);
    fmt::print("  bare Qt Quick window:  first frame {:7.1f} ms, peak {:6.1f} MB\n", bareFrame,
               barePeak);
    fmt::print("  program:               first frame {:7.1f} ms ({:.1f}x), peak {:6.1f} MB "
               "({:.1f}x)\n",
               frame, frame / bareFrame, peak, peak / barePeak);
    fmt::print("  program, store drawn:  {:7.1f} ms ({:.1f}x)\n", data, data / bareFrame);
    const auto longest =
        std::max_element(program.begin(), program.end(), [](const Start& one, const Start& other) {
            return one.stall < other.stall;
        });
    fmt::print("  program, longest main-thread stretch between first frame and store drawn: "
               "{:.1f} ms median, {:.1f} ms worst\n",
               medianOf(program, &Start::stall), longest->stall);
    if (library) {
        fmt::print("  library scrolled to its end 10 times: peak {:.1f} MB\n",
                   medianOf(program, &Start::scrolled));
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
