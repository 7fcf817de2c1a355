#include "theme/ThemeStore.h"

#include "core/Preferences.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/SystemAppearance.h"

#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cstdio>
#include <gtest/gtest.h>

namespace rz {
namespace theme_store_test {

struct Desktop {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    FixedSystemAppearance system;

    std::unique_ptr<ThemeStore> store() {
        return std::make_unique<ThemeStore>(preferences, system);
    }
};

TEST(ThemeStore, StartsInGlassFollowingTheDesktopWhenNothingIsStored) {
    Desktop desktop;
    desktop.system.setPrefersDark(true);
    const auto store = desktop.store();
    EXPECT_EQ(store->skin(), Skin::glass);
    EXPECT_EQ(store->appearanceChoiceValue(), AppearanceChoice::system);
    EXPECT_EQ(store->appearanceValue(), Appearance::dark);
    EXPECT_EQ(store->currentPalette(), Palette::glassDark());
}

TEST(ThemeStore, ReadsOnlyExactStoredChoices) {
    struct Case {
        nlohmann::json theme;
        nlohmann::json appearance;
        Skin skin;
        AppearanceChoice choice;
    };
    const Case cases[] = {
        {"paper", "dark", Skin::paper, AppearanceChoice::dark},
        {"Paper", "Dark", Skin::glass, AppearanceChoice::system},
        {"glass", "light", Skin::glass, AppearanceChoice::light},
        {1, true, Skin::glass, AppearanceChoice::system},
    };
    for (const Case& c : cases) {
        Desktop desktop;
        desktop.preferences->setValue("Rizozazez.theme", c.theme);
        desktop.preferences->setValue("Rizozazez.appearance", c.appearance);
        const auto store = desktop.store();
        EXPECT_EQ(store->skin(), c.skin) << c.theme;
        EXPECT_EQ(store->appearanceChoiceValue(), c.choice) << c.appearance;
    }
}

// Qt's own tooltips wear the theme's card and text, light and dark alike.
TEST(ThemeStore, TooltipsTakeTheThemesColoursAndFollowIt) {
    Desktop desktop;
    const auto store = desktop.store();
    const QPalette before = QGuiApplication::palette();
    drawToolTipsInTheTheme(*store);
    for (const AppearanceChoice appearance : {AppearanceChoice::light, AppearanceChoice::dark}) {
        store->choose(appearance);
        const ThemePalette palette = store->palette();
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::ToolTipBase), palette.card());
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::ToolTipText), palette.text());
    }
    QGuiApplication::setPalette(before);
}

TEST(ThemeStore, AForcedAppearanceHoldsAgainstTheDesktop) {
    Desktop desktop;
    desktop.preferences->setValue("Rizozazez.appearance", "dark");
    const auto store = desktop.store();
    EXPECT_EQ(store->appearanceValue(), Appearance::dark);
    QSignalSpy changes(store.get(), &ThemeStore::appearanceChanged);
    desktop.system.setPrefersDark(true);
    desktop.system.setPrefersDark(false);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store->appearanceValue(), Appearance::dark);
}

TEST(ThemeStore, TheSystemChoiceFollowsEveryChangeOfTheDesktop) {
    Desktop desktop;
    const auto store = desktop.store();
    QSignalSpy appearance(store.get(), &ThemeStore::appearanceChanged);
    QSignalSpy palette(store.get(), &ThemeStore::paletteChanged);
    desktop.system.setPrefersDark(true);
    EXPECT_EQ(store->appearanceValue(), Appearance::dark);
    EXPECT_EQ(appearance.count(), 1);
    EXPECT_EQ(palette.count(), 1);
    desktop.system.setIncreaseContrast(true);
    EXPECT_TRUE(store->increaseContrast());
    EXPECT_EQ(store->currentPalette().edge, RGBA::white(0.35));
    EXPECT_EQ(appearance.count(), 1);
    EXPECT_EQ(palette.count(), 2);
}

TEST(ThemeStore, ChoosingWritesOnlyNewChoices) {
    Desktop desktop;
    desktop.system.setPrefersDark(true);
    const auto store = desktop.store();
    QSignalSpy skin(store.get(), &ThemeStore::skinChanged);
    store->choose(Skin::glass);
    EXPECT_FALSE(desktop.preferences->value("Rizozazez.theme"));
    EXPECT_EQ(skin.count(), 0);
    store->choose(Skin::paper);
    EXPECT_EQ(desktop.preferences->value("Rizozazez.theme"), "paper");
    EXPECT_EQ(skin.count(), 1);
    EXPECT_EQ(store->currentPalette(), Palette::paperDark());

    store->choose(AppearanceChoice::light);
    EXPECT_EQ(desktop.preferences->value("Rizozazez.appearance"), "light");
    EXPECT_EQ(store->appearanceValue(), Appearance::light);
    // Back to the system: resolved against the desktop at once.
    store->chooseAppearance(QStringLiteral("system"));
    EXPECT_EQ(desktop.preferences->value("Rizozazez.appearance"), "system");
    EXPECT_EQ(store->appearanceValue(), Appearance::dark);
    // Unknown raw values from QML change nothing.
    store->chooseSkin(QStringLiteral("Glass"));
    EXPECT_EQ(store->skin(), Skin::paper);
}

TEST(ThemeStore, ChipColoursFollowTheCurrentPalette) {
    Desktop desktop;
    const auto store = desktop.store();
    const QString grey = QStringLiteral("grey");
    EXPECT_EQ(store->palette().chipBackground(grey), QColor::fromRgbF(0, 0, 0, 0.08f));
    EXPECT_EQ(store->palette().chipForeground(grey), QColor(0x5F, 0x5F, 0x66));
    desktop.system.setIncreaseContrast(true);
    EXPECT_EQ(store->palette().chipBackground(grey), QColor::fromRgbF(0, 0, 0, 0.2f));
    EXPECT_EQ(store->palette().chipForeground(grey), QColor(0x3C, 0x3C, 0x43));
    // Blue is the selection plate with ordinary text.
    EXPECT_EQ(store->palette().chipBackground(QStringLiteral("blue")),
              store->palette().selection());
    EXPECT_EQ(store->palette().chipForeground(QStringLiteral("blue")), store->palette().text());
    EXPECT_EQ(store->palette().chipForeground(QStringLiteral("amber")), store->palette().check());
    EXPECT_EQ(store->palette().chipBackground(QStringLiteral("green")),
              store->palette().goodGround());
}

TEST(ThemeStore, PagesAndPreviewsIgnoreTheAppearanceAndContrastInForce) {
    Desktop desktop;
    desktop.system.setPrefersDark(true);
    desktop.system.setIncreaseContrast(true);
    const auto store = desktop.store();
    EXPECT_EQ(store->pagePalette().palette(), Palette::glassLight());
    EXPECT_EQ(store->previewPalette(QStringLiteral("paper"), QStringLiteral("dark")).palette(),
              Palette::paperDark());
}

// The faces Qt draws `text` in with `font`, one per run.
QStringList drawnFaces(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1.0e6);
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces << run.rawFont().familyName();
    }
    return faces;
}

// Arabic in a monospaced field (a paper kicker's date, a chart's months) is
// drawn in an Arabic text face, its letters joined: a monospaced Arabic face
// sets each letter apart in a cell of its own.
TEST(ThemeFonts, ArabicInTheMonospacedFaceIsDrawnInAnArabicTextFace) {
    const ThemeFonts paper(Skin::paper);
    const QStringList faces =
        drawnFaces(QStringLiteral("\u064A\u0646\u0627\u064A\u0631 2026"), paper.mono(10));
    EXPECT_TRUE(faces.contains(QStringLiteral("Noto Sans Arabic")))
        << faces.join(u',').toStdString();
    EXPECT_FALSE(faces.contains(QStringLiteral("DejaVu Sans Mono")))
        << faces.join(u',').toStdString();
}

TEST(ThemeFonts, TokensFollowTheSkin) {
    const ThemeFonts paper(Skin::paper);
    const ThemeFonts glass(Skin::glass);
    EXPECT_EQ(paper.sans(12).family(), QStringLiteral("Inter"));
    EXPECT_EQ(paper.mono(12, QFont::Medium).family(), QStringLiteral("JetBrains Mono"));
    EXPECT_EQ(paper.mono(12).pixelSize(), 12);
    EXPECT_EQ(paper.mono(12, QFont::Medium).weight(), QFont::Medium);
    EXPECT_EQ(glass.mono(12).pixelSize(), 13);
    EXPECT_EQ(glass.serif(19.5).weight(), QFont::DemiBold);
    EXPECT_EQ(glass.serif(20).weight(), QFont::Bold);
    EXPECT_EQ(paper.serif(19.5).weight(), QFont::Normal);
    EXPECT_EQ(paper.serif(20).weight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(glass.serifTracking(30), -0.66);
    // QFont keeps spacing in 64ths of a pixel.
    EXPECT_NEAR(glass.serifText(30).letterSpacing(), -0.66, 1.0 / 64);
    EXPECT_EQ(glass.serifText(30).letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(paper.serifTracking(30), 0);
}

TEST(ThemeFonts, TheFamiliesPaperAsksForAreOnThisComputer) {
    for (const QString& family : {QStringLiteral("Inter"), QStringLiteral("JetBrains Mono")}) {
        const QFontInfo shown(QFont(family, 12));
        EXPECT_EQ(shown.family(), family);
    }
}

// The face the paper skin's headings are drawn in, as this process's desktop
// language resolves it; run alone by the test below under another language.
TEST(ThemeFonts, PaperHeadingFaceOfThisProcess) {
    if (qEnvironmentVariableIsEmpty("RZ_PRINT_HEADING_FACE")) {
        GTEST_SKIP() << "run by PaperHeadingsKeepTheirSerifFaceOnAnArabicDesktop";
    }
    std::printf("face=%s\n", qPrintable(QFontInfo(ThemeFonts(Skin::paper).serif(20)).family()));
}

TEST(ThemeFonts, PaperHeadingsKeepTheirSerifFaceOnAnArabicDesktop) {
    // The desktop's language decides what a generic family such as "serif"
    // stands for; on an Arabic desktop that is a sans face that has Arabic
    // letters, which would draw the Latin wordmark without serifs.
    const auto faceUnder = [](const QString& language) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RZ_PRINT_HEADING_FACE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("FC_LANG"), language);
        environment.insert(QStringLiteral("LANG"), language + QStringLiteral(".UTF-8"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ThemeFonts.PaperHeadingFaceOfThisProcess")});
        EXPECT_TRUE(probe.waitForFinished(60000));
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const qsizetype at = output.indexOf(QStringLiteral("face="));
        return at < 0 ? QString() : output.mid(at + 5).section(u'\n', 0, 0);
    };
    const QString english = faceUnder(QStringLiteral("en_GB"));
    ASSERT_FALSE(english.isEmpty());
    EXPECT_TRUE(english.contains(QStringLiteral("Serif"))) << english.toStdString();
    EXPECT_EQ(faceUnder(QStringLiteral("ar_MA")).toStdString(), english.toStdString());
}

TEST(ThemeFonts, CarriedFontFilesAreTakenByTheirLowerCaseEndingsOnly) {
    QTemporaryDir folder;
    const QString mono =
        QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf");
    ASSERT_TRUE(QFile::copy(mono, folder.filePath(QStringLiteral("Mono.ttf"))));
    ASSERT_TRUE(QFile::copy(mono, folder.filePath(QStringLiteral("Shouted.TTF"))));
    QFile broken(folder.filePath(QStringLiteral("Broken.ttf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    EXPECT_EQ(ThemeFonts::registerFonts(folder.path()), 1);
    EXPECT_EQ(ThemeFonts::registerFonts(folder.filePath(QStringLiteral("missing"))), 0);
}

// QML bindings over the theme are evaluated again when the desktop turns dark
// or the skin changes, not only at load.
TEST(ThemeStore, QmlBindingsFollowTheTheme) {
    auto preferences = std::make_shared<MemoryPreferences>();
    static FixedSystemAppearance system;
    ThemeStore::installShared(std::make_unique<ThemeStore>(preferences, system));
    LanguageStore::installShared(std::make_unique<LanguageStore>(preferences, PlatformLanguages{}));
    registerQmlTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Rizozazez
QtObject {
    property color text: Theme.palette.text
    property color chip: Theme.palette.chipBackground("amber")
    property font heading: Theme.fonts.serif(22)
    property real gap: Theme.metrics.paneGap
}
)",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("text").value<QColor>(), QColor(0x1D, 0x1D, 0x1F));
    system.setPrefersDark(true);
    EXPECT_EQ(object->property("text").value<QColor>(), QColor(0xF5, 0xF5, 0xF7));
    EXPECT_EQ(object->property("chip").value<QColor>(), QColor(0x4A, 0x34, 0x13));
    EXPECT_EQ(object->property("gap").toDouble(), 12);
    ThemeStore::shared().choose(Skin::paper);
    EXPECT_EQ(object->property("gap").toDouble(), 0);
    EXPECT_EQ(object->property("heading").value<QFont>().weight(), QFont::Normal);
    EXPECT_EQ(object->property("text").value<QColor>(), QColor(0xEC, 0xE6, 0xDA));
}

} // namespace theme_store_test
} // namespace rz
