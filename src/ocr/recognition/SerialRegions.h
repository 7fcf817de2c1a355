#pragma once

// Tesseract's OpenMP regions, run on the thread that enters them.
//
// The recogniser allows no active OpenMP level (TesseractEngine), so every
// region of Tesseract's network runs on the thread that enters it. The
// runtime still builds a team of one for each region and wakes the team's
// barrier with a system call when it ends, thousands of times a page: about
// a fifteenth of recognising a receipt. While no level may be active, the
// module's own stand-ins run a region's body directly, as the team of one
// would, and answer its `sections` calls; otherwise they hand every call to
// the runtime.
//
// The runtime is usually loaded with the program (the picture library links
// it), so its entry points come first in every lookup and the module cannot
// simply define them, as it does Leptonica's `pixWriteMem` (LinePictures).
// Instead the library's own bindings of those four entry points are pointed
// at the stand-ins, once, before any engine is made. Where the library or
// its bindings cannot be found, the runtime's stay, and recognition is only
// slower.

namespace rz::recognition {

// Rebinds the library that holds `insideLibrary` (any of its functions), and
// keeps this module loaded from then on.
void runRegionsOnTheirThread(const void* insideLibrary);

} // namespace rz::recognition
