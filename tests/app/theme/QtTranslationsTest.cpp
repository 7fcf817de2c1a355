/*
 * Checks that Qt's own texts, such as those in its file panel, change together with the interface
 * language. QtTranslations watches a LanguageStore and installs the matching translation, or none
 * for English and for languages whose file it cannot find. The tests look at both installed() and
 * a text that Qt really translates.
 */
#include "theme/QtTranslations.h"

#include "core/Preferences.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rz {
namespace qt_translations_test {

// The order of the members matters: language is built from preferences, so preferences must be
// declared first.
struct Computer {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    LanguageStore language{preferences, PlatformLanguages{{"en_GB"}, "GB"}};
};

// Qt's file panel asks for this text; its French is Debian's translation.
QString lookIn() {
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

TEST(QtTranslations, QtsOwnTextsFollowTheInterfaceLanguage) {
    const QString folder = QtTranslations::standardFolder();
    if (!QFile::exists(folder + QStringLiteral("/qtbase_fr.qm"))) {
        GTEST_SKIP() << "Debian's Qt translations (qt6-translations-l10n) are not installed in "
                     << folder.toStdString();
    }
    Computer computer;
    QtTranslations translations(computer.language);
    EXPECT_FALSE(translations.installed());
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));

    for (UILanguage language : {UILanguage::fr, UILanguage::ar}) {
        computer.language.choose(language);
        EXPECT_TRUE(translations.installed());
        // Only a difference is expected, since the wording belongs to the installed package and
        // may change with it.
        EXPECT_NE(lookIn(), QStringLiteral("Look in:")) << computer.language.codeText();
    }
    // Back in English, Qt's English again.
    computer.language.choose(UILanguage::en);
    EXPECT_FALSE(translations.installed());
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

TEST(QtTranslations, ALanguageWithoutATranslationKeepsQtsEnglish) {
    const QTemporaryDir empty;
    Computer computer;
    computer.language.choose(UILanguage::fr);
    // French is chosen before this object exists, so no change signal will come: the constructor
    // itself has to look in the folder and cope with finding nothing.
    QtTranslations translations(computer.language, empty.path());
    EXPECT_FALSE(translations.installed());
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

} // namespace qt_translations_test
} // namespace rz
