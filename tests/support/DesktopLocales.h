#pragma once

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace rz::testing {

// The desktop languages whose C library locales write numbers differently
// from "C": French writes a decimal comma and a narrow no-break space between
// thousands; Arabic (Morocco) groups with commas. scripts/install-deps
// generates both.
inline constexpr std::array<const char*, 2> desktopLocales{"fr_FR.UTF-8", "ar_MA.UTF-8"};

// The process's C and C++ locales set to `name` while the object lives, as a
// desktop's language sets them at a program's start; "C" again after.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        try {
            std::locale::global(std::locale(name));
            available_ = true;
        } catch (const std::runtime_error&) {
            available_ = false;
        }
    }
    ~ScopedLocale() { std::locale::global(std::locale::classic()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool available() const { return available_; }

private:
    bool available_ = false;
};

// Expects `write` to give the same bytes under each desktop locale as under
// "C". A locale that is not generated on this computer skips the test, saying
// which one and how to get it.
template <typename Write>
void expectSameBytesUnderDesktopLocales(Write write) {
    std::locale::global(std::locale::classic());
    const auto plain = write();
    for (const char* name : desktopLocales) {
        const ScopedLocale scoped(name);
        if (!scoped.available()) {
            GTEST_SKIP() << "the locale " << name
                         << " is not generated on this computer (scripts/install-deps "
                            "generates it)";
        }
        EXPECT_EQ(write(), plain) << "under " << name;
    }
}

} // namespace rz::testing
