// The recognition module's stand-ins for Tesseract's OpenMP regions, against
// the OpenMP runtime: its team of one while no level may be active, its real
// teams otherwise.

#include "openmp/RegionsFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <omp.h>
#include <vector>

namespace {

struct ActiveLevels {
    int saved = omp_get_max_active_levels();
    ~ActiveLevels() { omp_set_max_active_levels(saved); }
};

int threadsThatRan(const RegionsSeen& seen) {
    return static_cast<int>(std::count(std::begin(seen.ran), std::end(seen.ran), 1));
}

// The loop ran every round once; the sections ran once each, in `order` when
// it is given.
void expectAllDone(const RegionsSeen& loop, const RegionsSeen& sections,
                   const std::vector<int>& order = {}) {
    EXPECT_TRUE(std::all_of(std::begin(loop.done), std::end(loop.done),
                            [](int times) { return times == 1; }));
    std::vector<int> ran(sections.done, sections.done + 3);
    if (!order.empty()) {
        EXPECT_EQ(ran, order);
    }
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

} // namespace

TEST(SerialRegions, ARegionRunsWhereItIsEnteredAsTheRuntimesTeamOfOneAndRealTeamsStayTheRuntimes) {
    const ActiveLevels restore;
    constexpr int asked = 4;

    omp_set_max_active_levels(0);
    const RegionsSeen runtimeLoop = rz_fixture_loop(asked);
    const RegionsSeen runtimeSections = rz_fixture_sections(asked);
    EXPECT_EQ(runtimeLoop.level, 1); // a team of one was made
    EXPECT_EQ(runtimeLoop.threads, 1);
    EXPECT_EQ(threadsThatRan(runtimeLoop), 1);
    EXPECT_EQ(runtimeSections.threads, 1);
    expectAllDone(runtimeLoop, runtimeSections, {1, 2, 3});

    rz_fixture_run_regions_here();

    const RegionsSeen loop = rz_fixture_loop(asked);
    const RegionsSeen sections = rz_fixture_sections(asked);
    EXPECT_EQ(loop.level, 0) << "the stand-ins were not bound";
    EXPECT_EQ(sections.level, 0);
    EXPECT_EQ(loop.threads, 1);
    EXPECT_EQ(threadsThatRan(loop), 1);
    EXPECT_EQ(loop.ran[0], 1);
    EXPECT_EQ(sections.threads, 1);
    expectAllDone(loop, sections, {1, 2, 3});

    // Where levels may be active, the runtime makes the teams asked for and
    // hands out the sections among their threads.
    omp_set_max_active_levels(1);
    const RegionsSeen teamLoop = rz_fixture_loop(asked);
    const RegionsSeen teamSections = rz_fixture_sections(asked);
    EXPECT_EQ(teamLoop.level, 1);
    EXPECT_EQ(teamLoop.threads, asked);
    EXPECT_EQ(threadsThatRan(teamLoop), asked);
    EXPECT_EQ(teamSections.threads, asked);
    expectAllDone(teamLoop, teamSections);
}
