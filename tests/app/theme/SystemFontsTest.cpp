#include "core/NumberText.h"
#include "theme/SystemFonts.h"
#include "theme/ThemeStore.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace rz {
namespace system_fonts_test {

// The faces and widths this process draws the theme's fonts in, each asked
// for at once, as the window's first texts do: with the fonts read on a
// thread when RZ_PRINT_FACES is "ahead", still reading meanwhile. Run alone
// by the test below.
TEST(SystemFontsReading, FacesOfThisProcess) {
    const QString mode = qEnvironmentVariable("RZ_PRINT_FACES");
    if (mode.isEmpty()) {
        GTEST_SKIP() << "run by TheFirstTextsGetTheFacesTheyHadWithoutIt";
    }
    std::optional<SystemFontsReading> reading;
    if (mode == QLatin1String("ahead")) {
        reading.emplace();
    }
    // Latin, Arabic letters the theme's faces lack (fallback faces), digits.
    const QString line = QStringLiteral("Facture 2026 \u0641\u0627\u062a\u0648\u0631\u0629 \u2026");
    for (const Skin skin : {Skin::glass, Skin::paper}) {
        const ThemeFonts fonts(skin);
        for (const QFont& font : {fonts.sans(12.5), fonts.sans(13, QFont::DemiBold), fonts.mono(11),
                                  fonts.serif(26), fonts.serifText(15)}) {
            const QFontInfo shown(font);
            std::printf("face=%s %s %d %s\n", qPrintable(shown.family()),
                        qPrintable(shown.styleName()), shown.pixelSize(),
                        fixedDecimalText(QFontMetricsF(font).horizontalAdvance(line), 2).c_str());
        }
    }
}

TEST(SystemFontsReading, TheFirstTextsGetTheFacesTheyHadWithoutIt) {
    const auto facesWhen = [](const QString& mode) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RZ_PRINT_FACES"), mode);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SystemFontsReading.FacesOfThisProcess")});
        EXPECT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        QStringList faces;
        for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(QLatin1String("face="))) {
                faces.append(line);
            }
        }
        return faces.join(u'\n').toStdString();
    };
    const std::string asked = facesWhen(QStringLiteral("asked"));
    ASSERT_NE(asked.find("face="), std::string::npos);
    // Several times: the thread's reading and the first question race.
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(facesWhen(QStringLiteral("ahead")), asked);
    }
}

} // namespace system_fonts_test
} // namespace rz
