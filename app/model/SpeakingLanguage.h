#pragma once

#include "core/LocaleFunction.h"
#include "core/Localized.h"

#include <string>
#include <string_view>

namespace rz {

// "en", "fr" or "ar" of a locale identifier such as "ar_MA@numbers=latn".
inline std::string emailLanguageOf(std::string_view locale) {
    return std::string(locale.substr(0, locale.find_first_of("_-@.")));
}

inline bool isShippedLanguage(std::string_view code) {
    return code == "en" || code == "fr" || code == "ar";
}

// While it lives, texts, dates and amounts come out in `language` (a
// shipped one); the language in force before is put back at its end. Any
// other language leaves the interface's in force. Main thread only: nothing
// else reads the locale while it is swapped.
class SpeakingLanguage {
public:
    explicit SpeakingLanguage(const std::string& language) {
        if (!isShippedLanguage(language) || emailLanguageOf(Interface::locale()) == language) {
            return;
        }
        previous_ = Interface::localeFunction();
        Interface::setLocale([language] { return language; });
        active_ = true;
    }
    ~SpeakingLanguage() {
        if (active_) {
            Interface::setLocale(previous_);
        }
    }
    SpeakingLanguage(const SpeakingLanguage&) = delete;
    SpeakingLanguage& operator=(const SpeakingLanguage&) = delete;

private:
    Interface::LocaleFunction previous_;
    bool active_ = false;
};

} // namespace rz
