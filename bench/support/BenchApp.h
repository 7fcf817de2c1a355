#pragma once

// What the application's benchmarks share: timing, resident memory, an
// offscreen interface in English, store keys that are cheap to derive, and
// the model's services at a fixed time.

#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/DatabaseTimestamp.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "theme/LanguageStore.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QCoreApplication>
#include <QQuickView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace rz::bench_app {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// Renders the window once and returns when the frame is drawn; the
// presenters read the model once its signals have settled.
inline void draw(QQuickView& view) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    (void)view.grabWindow();
}

template <class Step>
double median(int rounds, Step step) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        times.push_back(step());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One run's preferences, keys and computer; the theme and the English
// interface are installed over the preferences.
struct Setting {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    StoreKeyring keyring{MemoryKEKStore::shared(), Scrypt::Params{1024, 8, 1}};
    ThisComputer computer{"dddddddddddddddddddddddd", preferences};
};

inline void installInterface(const Setting& setting) {
    static FixedSystemAppearance desktop;
    ThemeStore::installShared(std::make_unique<ThemeStore>(setting.preferences, desktop));
    LanguageStore::installShared(std::make_unique<LanguageStore>(
        setting.preferences, PlatformLanguages{{"en_GB"}, "GB"}));
    LanguageStore::install();
}

// The run's store in "store" under `root`, made at `now`.
inline std::shared_ptr<Store> openStore(const Setting& setting, const std::filesystem::path& root,
                                        Instant now) {
    return Store::open(root / "store", setting.keyring, setting.computer, now);
}

inline AppServices services(const Setting& setting, Instant now) {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(now);
    services.preferences = setting.preferences;
    services.keyring = setting.keyring;
    services.computer = setting.computer;
    services.routines = std::make_shared<StoreRoutines>();
    return services;
}

} // namespace rz::bench_app
