// OpenMP regions as GCC compiles them (a loop and sections, each in a region
// of its own), in a library whose bindings of the OpenMP runtime the
// recognition module's stand-ins can take over, as they take Tesseract's.

#include "RegionsFixture.h"

#include <omp.h>

namespace {

void noteTeam(RegionsSeen& seen) {
    const int thread = omp_get_thread_num();
    const int threads = omp_get_num_threads();
    const int level = omp_get_level();
    // Every thread of a team sees the same; any of them may be the one that
    // runs a section.
    __atomic_store_n(&seen.level, level, __ATOMIC_RELAXED);
    __atomic_store_n(&seen.threads, threads, __ATOMIC_RELAXED);
    if (thread < regionsThreads) {
        seen.ran[thread] = 1; // each thread its own
    }
}

} // namespace

extern "C" RegionsSeen rz_fixture_loop(int threads) {
    RegionsSeen seen{};
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int i = 0; i < regionsRounds; ++i) {
        noteTeam(seen);
#pragma omp atomic
        ++seen.done[i];
    }
    return seen;
}

extern "C" RegionsSeen rz_fixture_sections(int threads) {
    RegionsSeen seen{};
    int order = 0;
#pragma omp parallel sections num_threads(threads)
    {
#pragma omp section
        {
            noteTeam(seen);
#pragma omp atomic capture
            seen.done[0] = ++order;
        }
#pragma omp section
        {
            noteTeam(seen);
#pragma omp atomic capture
            seen.done[1] = ++order;
        }
#pragma omp section
        {
            noteTeam(seen);
#pragma omp atomic capture
            seen.done[2] = ++order;
        }
    }
    return seen;
}
