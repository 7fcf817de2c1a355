// The recognition module's stand-ins for the OpenMP runtime, in a library of
// their own as in the module, apart from the regions they take over.

#include "RegionsFixture.h"

#include "ocr/recognition/SerialRegions.h"

extern "C" void rz_fixture_run_regions_here() {
    rz::recognition::runRegionsOnTheirThread(reinterpret_cast<const void*>(&rz_fixture_loop));
}
