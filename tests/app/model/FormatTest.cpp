/*
 * Pins the exact text the interface shows for dates, moments, sizes, counts, vendors, document
 * kinds and folders. The fixture's speak() sets the interface locale that the formatters read, and
 * its teardown resets it, so tests do not depend on their order. Expected strings spell out
 * no-break spaces, because a plain space in their place would let a date or number split across
 * lines. Tests that need no language use the plain Format suite.
 */
#include "model/Format.h"

#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "look/ScreenDates.h"
#include "search/DateRange.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz {
namespace format_test {

// Only for dates that exist, as the result is dereferenced unchecked.
LocalDate day(int year, int month, int dayOfMonth) {
    return *LocalDate::make(year, month, dayOfMonth);
}

class FormatInLanguage : public ::testing::Test {
protected:
    // Runs after a failed test too, so a locale never reaches the next one.
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const std::string& locale) {
        // Captures a copy, because the function is kept and called long after the argument is
        // gone.
        Interface::setLocale([locale] { return locale; });
    }
};

TEST_F(FormatInLanguage, EnglishDatesAreAssembledFromFixedNames) {
    speak("en_US");
    const LocalDate november = day(2026, 11, 3);
    EXPECT_EQ(Format::longDate(november), "3\u00A0Nov\u00A02026");
    EXPECT_EQ(Format::longDate(day(2027, 1, 15)), "15\u00A0Jan\u00A02027");
    EXPECT_EQ(Format::shortDate(november), "3\u00A0Nov");
    EXPECT_EQ(Format::monthYear(november), "November 2026");
    EXPECT_EQ(Format::monthName(11), "November");
    // Years are written without padding, so the year 12 stays two digits.
    EXPECT_EQ(Format::longDate(day(12, 5, 9)), "9\u00A0May\u00A012");
}

TEST_F(FormatInLanguage, NoDateIsADashInEveryLanguage) {
    for (const char* locale : {"en", "fr_FR", "ar"}) {
        speak(locale);
        EXPECT_EQ(Format::shortDate(std::nullopt), "\u2014") << locale;
    }
}

TEST_F(FormatInLanguage, FrenchDatesFollowTheLocalePatterns) {
    speak("fr_FR");
    EXPECT_EQ(Format::longDate(day(2026, 11, 3)), "3\u00A0nov.\u00A02026");
    EXPECT_EQ(Format::shortDate(day(2026, 11, 3)), "3\u00A0nov.");
    EXPECT_EQ(Format::monthYear(day(2026, 11, 3)), "novembre 2026");
    EXPECT_EQ(Format::monthName(11), "novembre");
    // Stays English whatever the interface speaks, and uses plain spaces, unlike longDate().
    EXPECT_EQ(Format::englishLongDate(day(2026, 11, 3)), "3 Nov 2026");
}

TEST_F(FormatInLanguage, ArabicDigitsFollowTheLocalesDigitStyle) {
    speak("ar@numbers=arab");
    const std::string arabic = Format::longDate(day(2026, 11, 3));
    EXPECT_NE(arabic.find("\u0662\u0660\u0662\u0666"), std::string::npos) << arabic; // ٢٠٢٦
    EXPECT_EQ(arabic.find("2026"), std::string::npos) << arabic;
    EXPECT_NE(Format::monthYear(day(2026, 11, 3)).find("\u0646\u0648\u0641\u0645\u0628\u0631"),
              std::string::npos); // نوفمبر

    speak("ar_MA@numbers=latn");
    const std::string latin = Format::longDate(day(2026, 11, 3));
    EXPECT_NE(latin.find("2026"), std::string::npos) << latin;
    EXPECT_EQ(Format::monthName(1).empty(), false);
    EXPECT_NE(Format::monthName(1), "January");
}

TEST_F(FormatInLanguage, ADayIsNeverMovedByThisComputersZone) {
    // Copied into a string at once, since the pointer from getenv may no longer hold after setenv.
    // The pointer itself is later used only to tell an unset variable from an empty one.
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", "America/Los_Angeles", 1);
    tzset();
    // ICU keeps a default zone of its own, which tzset() does not change, so both are set. Los
    // Angeles lies behind UTC: midnight UTC on 1 January 2026 is still 31 December 2025 there, and
    // a conversion through local time would show the wrong day, month and year.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/Los_Angeles"));

    speak("en");
    EXPECT_EQ(Format::longDate(day(2026, 1, 1)), "1\u00A0Jan\u00A02026");
    speak("fr");
    EXPECT_EQ(Format::longDate(day(2026, 1, 1)), "1\u00A0janv.\u00A02026");
    EXPECT_EQ(Format::monthYear(day(2026, 1, 1)), "janvier 2026");

    if (before) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    // Comes after TZ is restored, because ICU detects the host's zone anew from it.
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

// A day put into a sentence never breaks across lines ("1 janvier" above
// "2027"): every way the screens write a day or a moment holds its words
// together, in each language and digit style.
TEST_F(FormatInLanguage, DaysAndMomentsShownHaveNoSpaceALineCouldBreakAt) {
    using namespace std::chrono;
    const LocalDate first = day(2027, 1, 1);
    const Instant when = sys_days{2027y / January / 1} + 9h + 30min;
    const auto breakable = [](const std::string& text) {
        const icu::UnicodeString read = icu::UnicodeString::fromUTF8(text);
        for (int32_t at = 0; at < read.length(); ++at) {
            const UChar c = read.charAt(at);
            // Looks for the plain space, the tab and the Unicode spaces from U+2000 to U+200B,
            // except U+2007, which does not break. The no-break spaces U+00A0 and U+202F lie
            // outside the range and pass.
            if (c == u' ' || c == u'\t' || (c >= 0x2000 && c <= 0x200B && c != 0x2007)) {
                return true;
            }
        }
        return false;
    };
    for (const char* locale : {"en", "fr_FR", "ar_MA@numbers=latn", "ar_MA@numbers=arab"}) {
        speak(locale);
        const bool english = std::string_view(locale) == "en";
        const std::vector<std::string> shown = {
            Format::longDate(first),
            Format::shortDate(first),
            Format::moment(when, "UTC", english, "d MMM yyyy, HH:mm", "yMMMdjmm"),
            Duplicates::longDate(first),
            DateRange::longDate(first),
            screenDate(first, "d MMM yyyy", "dMMMyyyy", std::string(locale).substr(0, 2), locale),
            rz::longDate(first, locale),
        };
        for (const std::string& text : shown) {
            EXPECT_FALSE(text.empty()) << locale;
            EXPECT_FALSE(breakable(text)) << locale << ": " << text;
        }
        // What a field shows from such a day reads back as the day.
        EXPECT_EQ(Edits::parseDate(Format::longDate(first)), first) << locale;
    }
}

// Each call shows the moment in its own zone and language, whatever the
// calls before it asked for.
TEST_F(FormatInLanguage, AMomentFollowsItsZoneAndLanguageFromOneCallToTheNext) {
    using namespace std::chrono;
    // 09:30 UTC in November is 10:30 in Paris, 18:30 in Tokyo and 04:30 in New York. The last row
    // repeats the first after other zones and languages, so a formatter wrongly kept from an
    // earlier call would show.
    const Instant when = sys_days{2026y / November / 3} + 9h + 30min;
    const struct {
        const char* locale;
        const char* zone;
        bool english;
        const char* shown;
    } moments[] = {
        {"en", "Europe/Paris", true, "3\u00A0Nov\u00A010:30"},
        {"en", "Asia/Tokyo", true, "3\u00A0Nov\u00A018:30"},
        {"fr_FR", "Asia/Tokyo", false, "3\u00A0nov.,\u00A018:30"},
        {"de_DE", "Asia/Tokyo", false, "3.\u00A0Nov.,\u00A018:30"},
        {"fr_FR", "America/New_York", false, "3\u00A0nov.,\u00A004:30"},
        {"en", "Europe/Paris", true, "3\u00A0Nov\u00A010:30"},
    };
    for (const auto& moment : moments) {
        speak(moment.locale);
        EXPECT_EQ(Format::moment(when, moment.zone, moment.english, "d MMM HH:mm", "dMMMHHmm"),
                  moment.shown)
            << moment.locale << " " << moment.zone;
    }
    EXPECT_EQ(Format::moment(when, "Europe/Paris", true, "HH:mm", "HHmm"), "10:30");
}

TEST_F(FormatInLanguage, SizesUseDecimalUnitsAndTheLanguagesDecimalMark) {
    speak("en");
    // Kilobytes are cut, not rounded, and never go below 1: 1,999 bytes give 1 KB and 999,999 give
    // 999 KB. From 1,000,000 on, megabytes are rounded to one decimal, so 1,049,999 gives 1.0 and
    // 1,050,001 gives 1.1.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1 KB"},           {999, "1 KB"},         {1'999, "1 KB"},
        {25'000, "25 KB"},     {999'999, "999 KB"},   {1'000'000, "1.0 MB"},
        {1'049'999, "1.0 MB"}, {1'050'001, "1.1 MB"}, {12'345'678, "12.3 MB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Format::size(bytes), text) << bytes;
    }
    // The decimal mark of the language's amounts ("1 234,56"), so that a
    // size reads like the amounts beside it.
    speak("fr_FR");
    EXPECT_EQ(Format::megabytes(12'345'678), "12,3 Mo");
    EXPECT_EQ(Format::size(1'500'000), "1,5 Mo");
    EXPECT_EQ(Format::size(25'000), "25 Ko");
    speak("ar_MA@numbers=latn");
    // Compares the first five bytes only, the number and the space after it, and leaves the unit
    // aside.
    EXPECT_EQ(Format::megabytes(14'200'000).substr(0, 5), "14,2 ");
    // Beside Arabic-Indic digits, whose zero is a dot, the point is the
    // Arabic decimal mark: "١.٤" would read as 104.
    speak("ar_MA@numbers=arab");
    const std::string arabic = Format::megabytes(1'400'000);
    EXPECT_NE(arabic.find("\u0661\u066B\u0664"), std::string::npos) << arabic;
    EXPECT_EQ(arabic.find('.'), std::string::npos) << arabic;
}

TEST_F(FormatInLanguage, CountsAndSizesFollowTheInterfacesDigits) {
    // Counts are grouped like amounts; a year is a name and stays whole.
    speak("en_GB");
    EXPECT_EQ(Format::count(1234), "1,234");
    EXPECT_EQ(Format::year(2026), "2026");
    speak("fr_FR");
    EXPECT_EQ(Format::count(1234), "1\u00A0234");
    EXPECT_EQ(Format::year(2026), "2026");
    speak("ar_MA@numbers=latn");
    EXPECT_EQ(Format::count(13), "13");
    EXPECT_EQ(Format::count(1234), "1\u00A0234");

    speak("ar_MA@numbers=arab");
    EXPECT_EQ(Format::count(13), "\u0661\u0663");
    EXPECT_EQ(Format::count(-8), "-\u0668");
    // Each of these values shows a 2 somewhere, so the Arabic-Indic two must turn up in all four
    // texts, and no Western digit may remain.
    for (const std::string& text : {Format::count(1234), Format::year(2026), Format::size(25'000),
                                    Format::size(12'345'678)}) {
        EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
        EXPECT_NE(text.find("\u0662"), std::string::npos) << text;
    }
}

TEST(Format, ShortVendorDropsTrailingLegalFormsOnly) {
    // Legal forms are dropped from the end, one after another: "Example Co., Ltd." loses both. At
    // least one word is kept, so "GmbH" stays and "Ltd Ltd" becomes "Ltd". A form at the front
    // stays, runs of spaces shrink to one, and the comma in "Acme," is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Acme Widgets GmbH", "Acme Widgets"},
        {"Example Co., Ltd.", "Example"},
        {"Acme, Inc.", "Acme,"},
        {"GmbH", "GmbH"},
        {"  North  Star   SARL  ", "North Star"},
        {"Société Générale S.A.", "Société Générale S.A."},
        {"Ltd Ltd", "Ltd"},
        {"", ""},
        {"LIMITED Widgets plc", "LIMITED Widgets"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Format::shortVendor(name), expected) << name;
    }
}

TEST_F(FormatInLanguage, TreatmentsAndKindsAreWordsOfTheInterface) {
    speak("en");
    EXPECT_EQ(Format::kind(DocumentRecord::Kind::unknown), "Not sure yet");
    EXPECT_EQ(Format::kind(DocumentRecord::Kind::creditNote), "Credit note");
    EXPECT_EQ(Format::treatment(VATTreatment::reverseCharge), "reverse charge");
    EXPECT_EQ(Format::treatment(VATTreatment::notRecoverable), "not recoverable");
    speak("fr");
    EXPECT_EQ(Format::kind(DocumentRecord::Kind::invoice), "Facture");
    EXPECT_EQ(Format::treatment(VATTreatment::reverseCharge), "autoliquidation");
}

TEST(Format, AFolderIsNamedBeforeWhereItLies) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // A slash at the end makes no difference. A folder directly under the root shows "/" as its
    // place, while "~", "/" and the empty path have no parent to name and come back unchanged.
    for (const Case& c : {Case{"~/Documents/scanner/inbox", "inbox · ~/Documents/scanner"},
                          Case{"~/Documents/scanner/inbox/", "inbox · ~/Documents/scanner"},
                          Case{"/srv", "srv · /"}, Case{"~", "~"}, Case{"/", "/"}, Case{"", ""}}) {
        EXPECT_EQ(Format::folderFirst(c.path), c.expected) << c.path;
    }
}

TEST(Format, FoldersUnderTheHomeFolderStartWithATilde) {
    struct Case {
        const char* path;
        const char* home;
        const char* expected;
    };
    // The home folder must match whole path parts: "/home/anabel" starts with "/home/ana" but is
    // another folder. A home of "/" shortens nothing, since it would match every absolute path,
    // and an empty path shows as a dash.
    for (const Case& c :
         {Case{"/home/ana/Books", "/home/ana", "~/Books"},
          Case{"/home/ana/Books", "/home/ana/", "~/Books"}, Case{"/home/ana", "/home/ana", "~"},
          Case{"/home/anabel/Books", "/home/ana", "/home/anabel/Books"},
          Case{"/home/salma/Rizozazez/Store", "/home/salma", "~/Rizozazez/Store"},
          Case{"/srv/books", "/home/salma", "/srv/books"},
          Case{"/media/disk/Store", "/home/ana", "/media/disk/Store"},
          Case{"/media/disk/Store", "/", "/media/disk/Store"}, Case{"", "/home/ana", "—"}}) {
        EXPECT_EQ(Format::shownFolder(c.path, c.home), c.expected) << c.path;
    }
}

} // namespace format_test
} // namespace rz
