/*
 * Checks how the interface language is worked out from stored preferences and the platform's
 * languages and region, and how a choice is written back and announced. Most tests fill an
 * in-memory preference store first, build a LanguageStore over it, then compare locale
 * identifiers, stored values and signal counts. One test installs a shared store, through which
 * the engine's L() texts and Interface::locale() then follow the chosen language. The last reads
 * the platform's settings from environment variables.
 */
#include "theme/LanguageStore.h"

#include "core/Localized.h"
#include "core/Preferences.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace language_store_test {

// A computer whose first language, German, is not one the interface offers, so "system" falls
// through to French and, with the region, gives fr_MA. Set the preferences and the platform before
// calling store(), which hands them over at construction.
struct Computer {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    PlatformLanguages platform{{"de_DE", "fr_FR"}, "MA"};

    std::unique_ptr<LanguageStore> store() {
        return std::make_unique<LanguageStore>(preferences, platform);
    }
};

TEST(LanguageStore, StoredChoicesAreReadExactly) {
    struct Case {
        nlohmann::json language;
        nlohmann::json digits;
        const char* choice;
        const char* locale;
    };
    // A stored "de" reads as "system", because it is not a language to choose. The digits setting
    // counts only as a real boolean, so "yes" leaves Latin digits, and in French even true adds
    // nothing to the identifier.
    const Case cases[] = {
        {nullptr, nullptr, "system", "fr_MA"},
        {"de", nullptr, "system", "fr_MA"},
        {"ar", nullptr, "ar", "ar_MA@numbers=latn"},
        {"ar", true, "ar", "ar_MA@numbers=arab"},
        {"ar", "yes", "ar", "ar_MA@numbers=latn"},
        {"fr", true, "fr", "fr_MA"},
        {"en", nullptr, "en", "en_MA"},
    };
    for (const Case& c : cases) {
        Computer computer;
        // A null in the table means the key is absent, not that a JSON null is stored.
        if (!c.language.is_null()) {
            computer.preferences->setValue("Rizozazez.language", c.language);
        }
        if (!c.digits.is_null()) {
            computer.preferences->setValue("Rizozazez.arabicIndicDigits", c.digits);
        }
        const auto store = computer.store();
        EXPECT_EQ(store->choiceName().toStdString(), c.choice) << c.language;
        EXPECT_EQ(store->localeIdentifier(), c.locale) << c.language;
    }
}

TEST(LanguageStore, ChoosingRecordsOnlyNewChoicesAndTellsTheScreens) {
    Computer computer;
    const auto store = computer.store();
    QSignalSpy language(store.get(), &LanguageStore::languageChanged);
    // With nothing stored the choice is "system" already, so choosing it again must leave both
    // keys absent.
    store->choose(UILanguage::system);
    EXPECT_FALSE(computer.preferences->value("Rizozazez.language"));
    EXPECT_FALSE(computer.preferences->value("Rizozazez.platformLanguages"));

    // French is what the system gave already: the choice is recorded, the
    // interface does not change.
    store->choose(UILanguage::fr);
    EXPECT_EQ(computer.preferences->value("Rizozazez.language"), "fr");
    // An explicit choice is also recorded as a list holding that one language, next to the choice
    // itself.
    EXPECT_EQ(computer.preferences->value("Rizozazez.platformLanguages"),
              nlohmann::json::array({"fr"}));
    EXPECT_EQ(language.count(), 0);

    store->chooseLanguage(QStringLiteral("ar"));
    // This is the first signal: going from system to French left the language in effect unchanged,
    // going to Arabic does not.
    EXPECT_EQ(language.count(), 1);
    EXPECT_TRUE(store->rightToLeft());
    EXPECT_EQ(store->locale().language(), QLocale::Arabic);

    store->choose(UILanguage::system);
    EXPECT_EQ(computer.preferences->value("Rizozazez.language"), "system");
    // Going back to the system removes the list but keeps "system" as a recorded choice, unlike at
    // the start, when neither key existed.
    EXPECT_FALSE(computer.preferences->value("Rizozazez.platformLanguages"));
    EXPECT_EQ(store->code(), QStringLiteral("fr"));
}

TEST(LanguageStore, TheDigitsSwitchIsAlwaysWrittenAndMattersOnlyInArabic) {
    Computer computer;
    computer.preferences->setValue("Rizozazez.language", "ar");
    const auto store = computer.store();
    QSignalSpy digits(store.get(), &LanguageStore::arabicIndicDigitsChanged);
    // The switch is off already, so there is no signal, yet the value is written: an absent key
    // and a stored false are different here.
    store->setArabicIndicDigits(false);
    EXPECT_EQ(computer.preferences->value("Rizozazez.arabicIndicDigits"), false);
    EXPECT_EQ(digits.count(), 0);
    store->setArabicIndicDigits(true);
    EXPECT_EQ(digits.count(), 1);
    EXPECT_EQ(store->localeIdentifier(), "ar_MA@numbers=arab");
    store->choose(UILanguage::fr);
    // The switch is still on in the preferences; French just carries no numbers part.
    EXPECT_EQ(store->localeIdentifier(), "fr_MA");
}

TEST(LanguageStore, ScreenDatesAndMonthNamesFollowTheLanguageAndDigits) {
    Computer computer;
    computer.platform = {{"en_US"}, "US"};
    const auto store = computer.store();
    const QDate day(2026, 3, 5);
    const QString format = QStringLiteral("d MMM yyyy");
    const QString skeleton = QStringLiteral("dMMMyyyy");
    // The day comes first even for en_US, and no-break spaces join the parts so that a date is not
    // split across two lines.
    EXPECT_EQ(store->screenDate(day, format, skeleton), QStringLiteral("5\u00A0Mar\u00A02026"));
    QSignalSpy language(store.get(), &LanguageStore::languageChanged);
    store->choose(UILanguage::fr);
    EXPECT_EQ(store->screenDate(day, format, skeleton), QStringLiteral("5\u00A0mars\u00A02026"));
    // The list counts from zero: 5 is June, which French writes in full, and 6 is July, which it
    // shortens with a full stop.
    EXPECT_EQ(store->monthAbbreviations().at(5), QStringLiteral("juin"));
    EXPECT_EQ(store->monthAbbreviations().at(6), QStringLiteral("juil."));
    store->choose(UILanguage::ar);
    store->setArabicIndicDigits(true);
    EXPECT_EQ(store->screenDate(day, format, skeleton), QStringLiteral("٥\u00A0مارس\u00A0٢٠٢٦"));
    // One signal for French, one for Arabic and one for the digits, since a change of digits in
    // Arabic changes the texts on screen as well.
    EXPECT_EQ(language.count(), 3);
    EXPECT_TRUE(store->screenDate(QDate(), format, skeleton).isEmpty());
}

TEST(LanguageStore, TheEnginesTextsFollowTheInstalledStore) {
    auto preferences = std::make_shared<MemoryPreferences>();
    LanguageStore::installShared(
        std::make_unique<LanguageStore>(preferences, PlatformLanguages{{"en_US"}, "US"}));
    // The shared store has to be in place first; from here on L() and Interface::locale() answer
    // from it.
    LanguageStore::install();
    EXPECT_EQ(L("Couldn't read the date."), "Couldn't read the date.");
    LanguageStore::shared().choose(UILanguage::fr);
    EXPECT_EQ(L("Couldn't read the date."), "Impossible de lire la date.");
    LanguageStore::shared().choose(UILanguage::ar);
    // The region stays the platform's, US, whichever language is chosen.
    EXPECT_EQ(Interface::locale(), "ar_US@numbers=latn");
    Interface::setLocale(nullptr);
}

TEST(PlatformLanguages, TheDesktopsLocaleSettingsGiveTheOrderAndTheRegion) {
    const QByteArray language = qgetenv("LANGUAGE");
    const QByteArray all = qgetenv("LC_ALL");
    qputenv("LANGUAGE", "de:ar_MA");
    qputenv("LC_ALL", "fr_MA.UTF-8");
    const PlatformLanguages platform = PlatformLanguages::current();
    qputenv("LANGUAGE", language);
    qputenv("LC_ALL", all);
    // LANGUAGE is split at its colons and keeps its order; the LC_ALL value follows with its
    // encoding suffix still on. "de" names no region, so MA has to come from a later entry.
    EXPECT_EQ(platform.preferred, (std::vector<std::string>{"de", "ar_MA", "fr_MA.UTF-8"}));
    EXPECT_EQ(platform.region, "MA");
}

} // namespace language_store_test
} // namespace rz
