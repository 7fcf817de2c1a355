/*
 * Settles which language the interface speaks and builds the locale identifier for it. A forced
 * choice wins; otherwise each preferred identifier is reduced to its language code and checked
 * against the shipped ones.
 */
#include "look/UILanguage.h"

#include <algorithm>
#include <unicode/locid.h>

namespace rz {

std::string_view rawValue(UILanguage language) {
    switch (language) {
    case UILanguage::system:
        return "system";
    case UILanguage::en:
        return "en";
    case UILanguage::fr:
        return "fr";
    case UILanguage::ar:
        return "ar";
    }
    return "system";
}

std::optional<UILanguage> uiLanguageFromRaw(std::string_view raw) {
    for (UILanguage language : allUILanguages) {
        if (rawValue(language) == raw) {
            return language;
        }
    }
    return std::nullopt;
}

std::string languageCodeOf(std::string_view identifier) {
    // Both forms occur: language tags ("fr-CA") and POSIX names ("fr_CA.UTF-8").
    std::string name(identifier.substr(0, identifier.find_first_of(".@")));
    // ICU gets one separator for both forms: "fr_CA.UTF-8" was cut to "fr_CA" above, and "fr-CA"
    // becomes the same here.
    std::replace(name.begin(), name.end(), '-', '_');
    // "C.UTF-8" has been cut to "C" by now, so the plain POSIX locales count as naming no
    // language.
    if (name.empty() || name == "C" || name == "POSIX") {
        return {};
    }
    return icu::Locale(name.c_str()).getLanguage();
}

std::string interfaceLanguageCode(UILanguage choice,
                                  const std::vector<std::string>& preferredLanguages) {
    if (choice != UILanguage::system) {
        return std::string(rawValue(choice));
    }
    // With "de_DE", "fr_CA", "en_GB" the result is "fr": German does not ship, and the user's
    // order decides, not the shipped order.
    for (const std::string& identifier : preferredLanguages) {
        const std::string code = languageCodeOf(identifier);
        if (std::find(shippedLanguages.begin(), shippedLanguages.end(), code) !=
            shippedLanguages.end()) {
            return code;
        }
    }
    return "en";
}

std::string interfaceLocaleIdentifier(std::string_view code, std::string_view region,
                                      bool arabicIndicDigits) {
    std::string identifier(code);
    if (!region.empty()) {
        identifier += "_";
        identifier += region;
    }
    if (code == "ar") {
        // The keyword has to come last, after the region: "ar" with "EG" gives
        // "ar_EG@numbers=arab".
        identifier += arabicIndicDigits ? "@numbers=arab" : "@numbers=latn";
    }
    return identifier;
}

} // namespace rz
