#pragma once

#include <string_view>

// Where the update checker keeps its choices in this computer's preferences,
// read by the network list as well.
namespace rz::update_preferences {

// Whether the checker looks for a new version by itself (a JSON true or
// false); absent until the person first changes it: it is then on.
inline constexpr std::string_view automaticChecks = "Rizozazez.automaticUpdateChecks";
// When the update feed was last asked, by the person or by the checker.
inline constexpr std::string_view lastCheck = "Rizozazez.lastUpdateCheck";

} // namespace rz::update_preferences
