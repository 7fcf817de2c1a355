#pragma once

#include <QString>

// The walk runs as several programs, one a phase, each for one person on
// their own computer: the driver starts each phase in a home folder of its
// own and tells it, through these variables, which phase it is, where the
// files that go from one person to the other lie, and the language.
namespace rz::walk {

// "owner", "accountant" or "notes"; unset in the driver.
inline constexpr const char* phaseVariable = "RZ_WALK_PHASE";
// The folder the owner and the accountant hand each other files through.
inline constexpr const char* sharedVariable = "RZ_WALK_SHARED";
// "en", "fr" or "ar".
inline constexpr const char* languageVariable = "RZ_WALK_LANGUAGE";

// Whether this program runs a phase, and which.
bool inPhase(const char* phase);
bool inAnyPhase();
QString sharedFolder();
QString walkLanguage();
// Where the walk's pictures are saved: one folder a language.
QString picturesFolder();

} // namespace rz::walk
