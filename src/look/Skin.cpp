/*
 * Converts skins, appearances and appearance choices to fixed text and back, and settles which
 * appearance a choice leads to. The parsers hold no spellings of their own: they compare against
 * rawValue, so both directions agree as long as each value is in its array in the header.
 */
#include "look/Skin.h"

namespace rz {

std::string_view rawValue(Skin skin) {
    // Everything but paper reads as "glass", so a further skin would need its own case here and in
    // title.
    return skin == Skin::paper ? "paper" : "glass";
}

std::string_view rawValue(Appearance appearance) {
    return appearance == Appearance::light ? "light" : "dark";
}

std::string_view rawValue(AppearanceChoice choice) {
    switch (choice) {
    case AppearanceChoice::system:
        return "system";
    case AppearanceChoice::light:
        return "light";
    case AppearanceChoice::dark:
        return "dark";
    }
    // Reached only by a value outside the enumeration.
    return "system";
}

std::string_view title(Skin skin) {
    return skin == Skin::paper ? "Paper" : "Glass";
}

std::optional<Skin> skinFromRaw(std::string_view raw) {
    for (Skin skin : allSkins) {
        if (rawValue(skin) == raw) {
            return skin;
        }
    }
    return std::nullopt;
}

std::optional<Appearance> appearanceFromRaw(std::string_view raw) {
    for (Appearance appearance : allAppearances) {
        if (rawValue(appearance) == raw) {
            return appearance;
        }
    }
    return std::nullopt;
}

std::optional<AppearanceChoice> appearanceChoiceFromRaw(std::string_view raw) {
    for (AppearanceChoice choice : allAppearanceChoices) {
        if (rawValue(choice) == raw) {
            return choice;
        }
    }
    return std::nullopt;
}

Appearance resolved(AppearanceChoice choice, bool systemIsDark) {
    switch (choice) {
    case AppearanceChoice::system:
        // The desktop's state matters in this case alone; a forced choice ignores it.
        return systemIsDark ? Appearance::dark : Appearance::light;
    case AppearanceChoice::light:
        return Appearance::light;
    case AppearanceChoice::dark:
        return Appearance::dark;
    }
    return Appearance::light;
}

} // namespace rz
