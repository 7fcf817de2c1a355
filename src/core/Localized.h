#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace rz {

// One value filled into a localized text, in the order the key names them:
// a whole number stands for "%lld" in the key, a text for "%@".
class LocalizedArgument {
public:
    LocalizedArgument(long long number) : value_(number) {}
    LocalizedArgument(long number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(int number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(unsigned number) : value_(static_cast<long long>(number)) {}
    LocalizedArgument(std::string_view text) : value_(std::string(text)) {}
    LocalizedArgument(const std::string& text) : value_(text) {}
    LocalizedArgument(const char* text) : value_(std::string(text)) {}

    const std::variant<long long, std::string>& value() const { return value_; }

private:
    std::variant<long long, std::string> value_;
};

// The process-wide hook that tells `L` the interface language. It starts as a
// function returning "en"; the interface layer installs its own once at start.
// The function is called anew for every text and must be callable from any thread.
namespace Interface {
using LocaleFunction = std::function<std::string()>;
// The locale identifier ("en", "fr", "ar", possibly with a region such as "fr_FR")
// that the current locale function returns.
std::string locale();
void setLocale(LocaleFunction function);
} // namespace Interface

// The one way user-visible texts are localized. `key` is the English text with
// "%lld" and "%@" placeholders; the result is the entry of the interface
// language's catalog, or the English key when the catalog has none, with the
// arguments filled in order. `comment` is for translators only.
std::string L(std::string_view key, std::initializer_list<LocalizedArgument> arguments = {},
              std::string_view comment = {});

} // namespace rz
