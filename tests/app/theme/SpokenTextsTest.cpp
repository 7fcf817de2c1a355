/*
 * Checks the phrases SpokenTexts builds for places on a page and for dates. Places arrive as plain
 * words and are read under a global interface locale, which the test sets and then clears, while
 * dates follow the LanguageStore.
 */
#include "theme/SpokenTexts.h"

#include "core/Localized.h"
#include "core/Preferences.h"
#include "theme/LanguageStore.h"

#include <gtest/gtest.h>

namespace rz {
namespace spoken_texts_test {

// What QML hands over as words reaches the same phrases as the engine's values.
TEST(SpokenTexts, QmlWordsNameThePlacesOnThePage) {
    LanguageStore language(std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en"}, "GB"});
    const SpokenTexts spoken(language);
    Interface::setLocale([] { return std::string("en"); });
    // A vertical "middle" is not spoken, so the place is just "centre".
    EXPECT_EQ(spoken.anchor(2, QStringLiteral("middle"), QStringLiteral("centre"),
                            QStringLiteral("Total")),
              QStringLiteral("found on page 2, centre, beside “Total”"));
    // Without a label the "beside" part is left out.
    EXPECT_EQ(spoken.anchor(1, QStringLiteral("upper"), QStringLiteral("right"), QString()),
              QStringLiteral("found on page 1, upper right"));
    EXPECT_EQ(spoken.anchor(3, QStringLiteral("lower"), QStringLiteral("left"), QString()),
              QStringLiteral("found on page 3, lower left"));
    Interface::setLocale(nullptr);
    EXPECT_EQ(spoken.date(QDate(2026, 3, 5)), QStringLiteral("5\u00A0March\u00A02026"));
    // An invalid date gives an empty text.
    EXPECT_TRUE(spoken.date(QDate()).isEmpty());
    language.choose(UILanguage::fr);
    EXPECT_EQ(spoken.date(QDate(2026, 3, 5)), QStringLiteral("5\u00A0mars\u00A02026"));
}

} // namespace spoken_texts_test
} // namespace rz
