#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace rz {

// Starting the program when the user logs in, through an XDG autostart entry
// "<config home>/autostart/rizozazez-zudur.desktop".
namespace LoginItem {

// $XDG_CONFIG_HOME when set to an absolute path, else "~/.config".
std::filesystem::path configHome();
std::filesystem::path entryFile(const std::filesystem::path& configHome);

// The autostart entry that starts `executable`.
std::string entry(const std::filesystem::path& executable);

// Switches launch at login on (writes the entry, readable by the user alone)
// or off (removes it). None on success, else the sentence to show. Only the
// installed program registers itself; a development build is told so and
// nothing is written.
std::optional<QString> set(bool on, bool installed, const std::filesystem::path& executable,
                           const std::filesystem::path& configHome);
// The same for this process.
std::optional<QString> set(bool on);

// Whether the entry is in place.
bool isOn(const std::filesystem::path& configHome);
bool isOn();

} // namespace LoginItem

} // namespace rz
