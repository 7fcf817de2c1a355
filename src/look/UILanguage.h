#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The interface language the user chose: this computer's languages, or one of
// the three the application speaks.
enum class UILanguage { system, en, fr, ar };

inline constexpr std::array<UILanguage, 4> allUILanguages{UILanguage::system, UILanguage::en,
                                                          UILanguage::fr, UILanguage::ar};
// The languages that ship, in order.
inline constexpr std::array<std::string_view, 3> shippedLanguages{"en", "fr", "ar"};

std::string_view rawValue(UILanguage language);
std::optional<UILanguage> uiLanguageFromRaw(std::string_view raw);

// The language code of a locale identifier ("fr_CA" and "fr-CA" give "fr");
// empty when it names none.
std::string languageCodeOf(std::string_view identifier);

// The code in use: the chosen language, or for `system` the first of the
// preferred languages that ships, else "en".
std::string interfaceLanguageCode(UILanguage choice,
                                  const std::vector<std::string>& preferredLanguages);

// The interface locale: the code, "_" and the region when there is one, and
// in Arabic the numbering system ("@numbers=arab" or "@numbers=latn").
std::string interfaceLocaleIdentifier(std::string_view code, std::string_view region,
                                      bool arabicIndicDigits);

} // namespace rz
