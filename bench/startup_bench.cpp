// The program's start against the floor of a bare Qt Quick window: each run
// starts a fresh process of each, in turns, offscreen on the software
// renderer, and reads from it the time from its start to the first drawn
// frame and its peak resident memory. The program also tells when the frame
// with the store's content was drawn and, over the large store, its memory
// after the library was scrolled through several windows of rows. Medians of
// the runs and their ratios to the bare window are printed.
//
// Usage: startup_bench sample [runs, default 7]
//        startup_bench library [document count, default 100000] [runs, default 5] [folder]
// The store exists before the first start, as on every start but the first:
// the sample seeded, or the large library written.

#include "documents/DocumentsTypes.h"
#include "model/AppModel.h"
#include "original/OriginalDocument.h"
#include "sections/SectionTypes.h"
#include "shell/AppEntry.h"
#include "shell/MenuActions.h"
#include "shell/ShellTypes.h"
#include "store/StoreLock.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/BenchApp.h"
#include "support/LargeLibrary.h"
#include "support/StartupProbe.h"
#include "theme/IconImages.h"
#include "theme/QmlTypes.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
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
namespace probe = rz::startup_probe;

const auto benchNow = [] { return *rz::DatabaseTimestamp::fromRecordText("2026-10-31T18:00:00Z"); };

// The store's key, handed to each started program in a file of the run's
// folder: the keys of the benchmark's throwaway stores live in memory.
void keepKey(const fs::path& root, const std::string& storeID) {
    const auto key = rz::MemoryKEKStore::shared()->load(storeID);
    std::ofstream out(root / "store-key", std::ios::binary);
    out << storeID << '\n';
    out.write(reinterpret_cast<const char*>(key->bytes().data()),
              static_cast<std::streamsize>(key->bytes().size()));
}

bool takeKey(const fs::path& root) {
    std::ifstream in(root / "store-key", std::ios::binary);
    std::string storeID;
    std::getline(in, storeID);
    std::array<std::uint8_t, rz::SymmetricKey::size> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto key = rz::SymmetricKey::fromBytes(bytes);
    if (!in || !key) {
        return false;
    }
    rz::MemoryKEKStore::shared()->save(*key, storeID);
    return true;
}

fs::path storeFolder(const fs::path& root, bool library) {
    return library ? root / "store" : root / "Sample store";
}

rz::AppServices benchServices(const Setting& setting, const fs::path& root) {
    rz::AppServices services = rz::bench_app::services(setting, benchNow());
    services.folders = {root / "Sample store", root / "Bundles"};
    return services;
}

// One start of the program, as `main` makes it: the model, the entry and
// the menus, the QML types and the main window, which opens the store the
// program used last once it is shown.
int runProgram(const fs::path& root, bool library, probe::Clock::time_point start) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    int argcQt = 1;
    static char name[] = "startup_bench";
    static char* arguments[] = {name, nullptr};
    QApplication application(argcQt, arguments);
    if (!takeKey(root)) {
        std::fprintf(stderr, "the store's key is missing\n");
        return 1;
    }
    const Setting setting;
    installInterface(setting);
    const fs::path folder = storeFolder(root, library);
    setting.preferences->setValue("Rizozazez.lastStoreFolder", folder.string());
    if (library) {
        setting.preferences->setValue("Rizozazez.activeEntity." + folder.string(), "atelier");
    }

    rz::AppModel model(benchServices(setting, root));
    rz::AppEntry entry(model, rz::LanguageStore::shared());
    rz::MenuActions menus(model, rz::LanguageStore::shared());
    rz::registerQmlTypes();
    rz::registerAppModel(model);
    rz::useEntryObjects(entry, menus);
    rz::registerShellQmlTypes();
    rz::registerDocumentsTypes();
    rz::registerSectionTypes();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app/qml"));
    engine.addImageProvider(QStringLiteral("icons"),
                            new rz::IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    engine.addImageProvider(QStringLiteral("original"), new rz::OriginalPageImages(model));
    engine.load(QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/qml/Shell/MainWindow.qml")));
    const auto roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    probe::Clock::time_point drawn;
    if (!window || !probe::waitForFrame(*window, {}, &drawn)) {
        std::fprintf(stderr, "the main window drew no frame\n");
        return 1;
    }
    const double frame = probe::millisecondsBetween(start, drawn);
    if (!probe::waitForFrame(*window, [&model] { return model.store() != nullptr; })) {
        std::fprintf(stderr, "the store was not opened: %s %s\n",
                     model.errorMessage().toStdString().c_str(),
                     model.blocked() ? model.blocked()->message.toStdString().c_str() : "");
        return 1;
    }
    const double data = probe::millisecondsSince(start);
    const double peak = probe::peakResidentMB();

    double scrolled = 0;
    if (library) {
        model.go(rz::Section::library);
        (void)window->grabWindow();
        auto* list = window->findChild<QQuickItem*>(QStringLiteral("documentRows"));
        if (!list) {
            std::fprintf(stderr, "the library's list is missing\n");
            return 1;
        }
        // Drawn each time, whether or not the list moved: a list already at
        // its end draws no new frame by itself.
        for (int turn = 0; turn < 10; ++turn) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            for (int events = 0; events < 5; ++events) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            (void)window->grabWindow();
        }
        scrolled = probe::peakResidentMB();
    }
    probe::report(frame, data, peak, scrolled);
    window->close();
    model.forgetStore();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

struct Start {
    double frame = 0;
    double data = 0;
    double peak = 0;
    double scrolled = 0;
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
    // The child's one line: "frame F data D peak P scrolled S".
    Start start;
    std::string_view rest = output;
    for (const auto& [word, field] : {std::pair{"frame ", &Start::frame}, std::pair{"data ", &Start::data},
                                      std::pair{"peak ", &Start::peak},
                                      std::pair{"scrolled ", &Start::scrolled}}) {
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
    if (argc == 5 && std::string(argv[1]) == "--start") {
        return runProgram(argv[2], std::string(argv[3]) == "library", probe::startedAt(argv[4]));
    }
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

    const std::string self = fs::canonical("/proc/self/exe").string();
    std::vector<Start> bare;
    std::vector<Start> program;
    for (int run = 0; run < runs; ++run) {
        // In turns, the first of each run alternating, so that neither gains
        // from what the other left in the caches.
        for (int turn = 0; turn < 2; ++turn) {
            const bool bareTurn = (run + turn) % 2 == 0;
            const auto start =
                bareTurn
                    ? started(RZ_BARE_WINDOW, {})
                    : started(self, {"--start", root.string(), library ? "library" : "sample"});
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
    if (library) {
        fmt::print("  library scrolled to its end 10 times: peak {:.1f} MB\n",
                   medianOf(program, &Start::scrolled));
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
