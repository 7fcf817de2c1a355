#pragma once

// What the fixture's regions saw: the level and team size inside them, which
// thread numbers ran, and for each round of the loop how often it ran (for
// sections: the order each section ran in, from 1).

constexpr int regionsRounds = 12;
constexpr int regionsThreads = 16;

struct RegionsSeen {
    int level;
    int threads;
    int ran[regionsThreads];
    int done[regionsRounds];
};

extern "C" {
__attribute__((visibility("default"))) RegionsSeen rz_fixture_loop(int threads);
__attribute__((visibility("default"))) RegionsSeen rz_fixture_sections(int threads);
// Points the regions' bindings of the runtime at the module's stand-ins.
__attribute__((visibility("default"))) void rz_fixture_run_regions_here();
}
