/*
 * Checks how a language code is chosen, how it becomes a locale identifier, and what dates and
 * month names come out for such identifiers. The results are mostly compared as exact text,
 * including no-break spaces and the script of the digits. No state is shared, so the tests can run
 * in any order.
 */
#include "look/ScreenDates.h"
#include "look/UILanguage.h"

#include <gtest/gtest.h>
#include <set>

namespace rz {
namespace interface_language_test {

TEST(InterfaceLanguage, TheSystemChoiceTakesTheFirstShippedPreferredLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        const char* code;
    };
    // The first preference that is shipped wins, and others are skipped: C.UTF-8 and de_DE give
    // way to ar. Region and encoding are ignored, so ar_MA.UTF-8 counts as ar. If nothing matches,
    // or the list is empty, the answer is en.
    const Case cases[] = {
        {{"de", "fr"}, "fr"},    {{"de"}, "en"},          {{}, "en"},
        {{"fr-CA"}, "fr"},       {{"ar_MA.UTF-8"}, "ar"}, {{"C.UTF-8", "de_DE", "ar"}, "ar"},
        {{"en_GB", "fr"}, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interfaceLanguageCode(UILanguage::system, c.preferred), c.code)
            << (c.preferred.empty() ? "" : c.preferred.front());
    }
    // An explicit choice wins over the preferred languages.
    EXPECT_EQ(interfaceLanguageCode(UILanguage::ar, {"fr"}), "ar");
}

TEST(InterfaceLanguage, OnlyArabicCarriesANumberingSystem) {
    EXPECT_EQ(interfaceLocaleIdentifier("ar", "MA", false), "ar_MA@numbers=latn");
    EXPECT_EQ(interfaceLocaleIdentifier("ar", "MA", true), "ar_MA@numbers=arab");
    // An empty region leaves out the underscore as well, but the numbering system is still added.
    EXPECT_EQ(interfaceLocaleIdentifier("ar", "", true), "ar@numbers=arab");
    // The digit flag has no effect outside Arabic.
    EXPECT_EQ(interfaceLocaleIdentifier("fr", "MA", true), "fr_MA");
    EXPECT_EQ(interfaceLocaleIdentifier("en", "", false), "en");
}

TEST(InterfaceLanguage, RawValuesAreExact) {
    EXPECT_EQ(uiLanguageFromRaw("fr"), UILanguage::fr);
    EXPECT_EQ(uiLanguageFromRaw("system"), UILanguage::system);
    EXPECT_FALSE(uiLanguageFromRaw("de"));
    // Matching is case-sensitive, and an unknown value gives no language rather than a default.
    EXPECT_FALSE(uiLanguageFromRaw("FR"));
}

TEST(InterfaceLanguage, ScreenDatesAreBritishInEnglishAndLocalOtherwise) {
    // A one-digit day shows that no zero is put in front: 5, not 05.
    const LocalDate day = *LocalDate::make(2026, 3, 5);
    struct Case {
        const char* code;
        const char* locale;
        const char* expected;
    };
    // The no-break spaces are part of the expected text; ordinary ones would fail. By its own
    // habit en_US would put the month first.
    const Case cases[] = {
        // English ignores the region: always day, short month, year.
        {"en", "en_US", "5\u00A0Mar\u00A02026"},
        {"fr", "fr_FR", "5\u00A0mars\u00A02026"},
        {"ar", "ar_MA@numbers=latn", "5\u00A0مارس\u00A02026"},
        {"ar", "ar@numbers=arab", "٥\u00A0مارس\u00A0٢٠٢٦"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenDate(day, "d MMM yyyy", "dMMMyyyy", c.code, c.locale), c.expected)
            << c.locale;
    }
}

TEST(InterfaceLanguage, LongDatesFollowTheLocaleAndItsDigits) {
    const LocalDate day = *LocalDate::make(2026, 3, 5);
    EXPECT_EQ(longDate(day, "en_GB"), "5\u00A0March\u00A02026");
    EXPECT_EQ(longDate(day, "fr_FR"), "5\u00A0mars\u00A02026");
    const std::string arabic = longDate(day, "ar@numbers=arab");
    // Only the year is looked for, so the check rests on the digits and not on the rest of the
    // Arabic wording.
    EXPECT_NE(arabic.find("٢٠٢٦"), std::string::npos) << arabic;
    // The Arabic digit two would occur twice in 2026, so its absence shows that Latin digits were
    // used.
    EXPECT_EQ(longDate(day, "ar@numbers=latn").find("٢"), std::string::npos);
    // The calendar day never moves with a time zone: the first and last days.
    EXPECT_EQ(longDate(*LocalDate::make(2026, 1, 1), "en_GB"), "1\u00A0January\u00A02026");
    EXPECT_EQ(longDate(*LocalDate::make(2025, 12, 31), "en_GB"), "31\u00A0December\u00A02025");
}

TEST(InterfaceLanguage, MonthAbbreviationsAreTheLocalesOwnAndDistinct) {
    const auto french = abbreviatedMonthNames("fr_FR");
    ASSERT_EQ(french.size(), 12u);
    // The first three letters would make June and July both "jui".
    EXPECT_EQ(french[5], "juin");
    EXPECT_EQ(french[6], "juil.");
    const auto english = abbreviatedMonthNames("en");
    ASSERT_EQ(english.size(), 12u);
    EXPECT_EQ(english[0], "Jan");
    EXPECT_EQ(english[8], "Sep");
    for (const char* locale : {"en", "fr_FR", "ar_MA"}) {
        const auto names = abbreviatedMonthNames(locale);
        // A set drops repeats, so twelve entries mean that no two months share an abbreviation.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 12u) << locale;
    }
}

} // namespace interface_language_test
} // namespace rz
