/*
 * Checks how numbers and file sizes become text under two separate settings: the C library's
 * locale, which must not change the decimal mark, and the interface language, which does choose
 * the mark and units of file sizes. The last test alters the environment and locale of the whole
 * process, so it restores both for the tests that follow.
 */
#include "core/NumberText.h"

#include "core/FileSizeText.h"
#include "core/Localized.h"
#include "support/DesktopLocales.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace {

TEST(NumberText, fixed_decimals_round_as_printf_does_in_the_c_locale) {
    // Includes ties and near ties: 12.25 to one decimal gives 12.2, since printf rounds an exact
    // tie to even, and 2.675 gives 2.67 because the stored double lies just below it.
    const struct {
        double value;
        int decimals;
    } cases[] = {{12.5, 1},   {12.25, 1},   {0.05, 1},   {-0.04, 1},  {-12.5, 3},
                 {1e20, 2},   {1.0 / 3, 4}, {2499.5, 0}, {0.0005, 3}, {123456789.125, 2},
                 {1e-300, 2}, {1.7e308, 1}, {0, 0},      {2.675, 2},  {0.1, 17}};
    for (const auto& c : cases) {
        // The longest case, 1.7e308 with one decimal, needs 309 digits, the point, one decimal and
        // the terminator: 312 bytes.
        char expected[512];
        // printf follows the numeric locale, so this is a valid reference only while that locale
        // is C.
        std::snprintf(expected, sizeof expected, "%.*f", c.decimals, c.value);
        EXPECT_EQ(fixedDecimalText(c.value, c.decimals), expected) << c.value;
    }
}

TEST(NumberText, numbers_and_sizes_keep_the_full_stop_under_a_desktop_language) {
    testing::expectSameBytesUnderDesktopLocales([] {
        return fixedDecimalText(12.5, 1) + " " + fixedDecimalText(-1234567.125, 3) + " " +
               fileSizeText(1'500'000) + " " + fileSizeText(2'250'000'000) + " " +
               fileSizeText(1'000'000);
    });
    EXPECT_EQ(fileSizeText(1'000'000), "1 MB");
}

TEST(NumberText, file_sizes_take_the_units_and_decimal_mark_of_the_interface) {
    const struct {
        const char* locale;
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {"en", 1, "1 byte"},
        {"en", 950, "950 bytes"},
        {"en", 1'400'000, "1.4 MB"},
        {"en", 2'250'000'000, "2.25 GB"},
        {"fr_FR", 1, "1\u00A0octet"},
        {"fr_FR", 250'000, "250 Ko"},
        {"fr_FR", 1'400'000, "1,4 Mo"},
        {"fr_FR", 2'250'000'000, "2,25 Go"},
        {"ar_MA@numbers=arab", 1'400'000,
         "\u0661\u066B\u0664 \u0645\u064A\u063A\u0627\u0628\u0627\u064A\u062A"},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.locale << " " << c.bytes;
    }
    // The callable refers to a case in this test's own array, so it must not stay installed after
    // the test returns.
    Interface::setLocale(nullptr);
}

// The application object takes the whole locale from the environment, as Qt's
// does; afterwards printf writes a full stop again while the characters stay
// UTF-8.
TEST(NumberText, the_process_keeps_the_c_numeric_locale_after_the_desktop_set_its_own) {
    struct Restore {
        bool had = std::getenv("LC_ALL") != nullptr;
        // Copied into a string because the setenv calls below may invalidate the pointer from
        // getenv. The member had is declared first, as this initialiser reads it.
        std::string saved = had ? std::getenv("LC_ALL") : "";
        ~Restore() {
            if (had) {
                ::setenv("LC_ALL", saved.c_str(), 1);
            } else {
                ::unsetenv("LC_ALL");
            }
            std::setlocale(LC_ALL, "C");
        }
    } restore;
    for (const char* name : testing::desktopLocales) {
        ::setenv("LC_ALL", name, 1);
        if (std::setlocale(LC_ALL, "") == nullptr) {
            GTEST_SKIP() << "the locale " << name
                         << " is not generated on this computer (scripts/install-deps "
                            "generates it)";
        }
        keepNumbersInTheCLocale();
        // The decimal point every printf-family call and every library
        // reading numbers through the C library now uses.
        EXPECT_STREQ(std::localeconv()->decimal_point, ".") << name;
        // Passing a null pointer only queries the locale and leaves it as it is.
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), name) << "characters stay the desktop's";
        EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), name);
    }
}

} // namespace
} // namespace rz
