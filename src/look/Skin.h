#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace rz {

// How every screen is drawn: flat warm paper or translucent rounded glass.
enum class Skin { paper, glass };

// The appearance actually drawn.
enum class Appearance { light, dark };

// What the user chose: follow this computer's desktop, or force one appearance.
enum class AppearanceChoice { system, light, dark };

inline constexpr std::array<Skin, 2> allSkins{Skin::paper, Skin::glass};
inline constexpr std::array<Appearance, 2> allAppearances{Appearance::light, Appearance::dark};
inline constexpr std::array<AppearanceChoice, 3> allAppearanceChoices{
    AppearanceChoice::system, AppearanceChoice::light, AppearanceChoice::dark};

std::string_view rawValue(Skin skin);
std::string_view rawValue(Appearance appearance);
std::string_view rawValue(AppearanceChoice choice);

// The English name of a skin ("Paper", "Glass"), the key its shown name is
// looked up under.
std::string_view title(Skin skin);

// Only the exact raw values are accepted ("Paper" is not a skin).
std::optional<Skin> skinFromRaw(std::string_view raw);
std::optional<Appearance> appearanceFromRaw(std::string_view raw);
std::optional<AppearanceChoice> appearanceChoiceFromRaw(std::string_view raw);

// The appearance a choice stands for on a desktop that is dark or light.
Appearance resolved(AppearanceChoice choice, bool systemIsDark);

} // namespace rz
