#pragma once

#include <string>

namespace rz {

// A number with a full stop and `decimals` digits after it, rounded as C's
// "%.*f" rounds in the "C" locale ("-0.0" for a negative value that rounds to
// zero), whatever locale the process runs under: the form numbers take in
// files, protocols and texts whose format names a full stop.
std::string fixedDecimalText(double value, int decimals);

// Sets the C library's numeric locale back to "C" for the whole process,
// leaving its other categories (characters, messages, collation) as the
// environment set them: every printf-family call and every library that
// writes or reads numbers through the C library then uses a full stop. The
// program calls it once its application object, which takes the whole locale
// from the environment, exists, and before any other thread starts.
void keepNumbersInTheCLocale();

} // namespace rz
