#include "ProgramWindows.h"
#include "Sign/SigningFacet.h"
#include "app/Sign/CertificateFiles.h"
#include "model/AppModel.h"
#include "sign/Certificates.h"
#include "support/TemporaryFolder.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
// Its own namespace: the window tests are compiled in groups of files.
namespace main_window_screenshots_test::signing_pane_windows_test {

namespace {

constexpr auto light = AppearanceChoice::light;
constexpr auto dark = AppearanceChoice::dark;

// A certificate made here for the sample business and one imported from a
// provider's file, their keys in memory.
void addSigningCertificates() {
    Store& store = windows->sample->store();
    MemorySigningKeys keys;
    MemorySigningKeys importedKeys;
    Certificates certificates(store, keys, importedKeys);
    certificates.createSelfMade(StonebayOctober::now());
    testing::TemporaryFolder folder;
    const std::filesystem::path file = certificate_files::p12File(
        folder.path(), QStringLiteral("for the picture"),
        QStringLiteral("/CN=Nadia Benali/O=Barid eSign"));
    ASSERT_FALSE(file.empty());
    const std::vector<std::uint8_t> bytes = certificate_files::fileBytes(file);
    certificates.importP12(DER::ByteView(bytes.data(), bytes.size()), "for the picture",
                           StonebayOctober::now());
    windows->sample->model.reload();
}

} // namespace

// The signing pane of a store without certificates, then with a certificate
// made here (the default) and one from a provider, in both skins, light and
// dark, English, French and Arabic; and the question before one is deleted.
TEST(SigningPaneWindows, TheSigningPaneIsDrawnWithAndWithoutCertificates) {
    const QSize size(820, 760);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    ASSERT_TRUE(windows->sample->model.signing().certificates().empty());
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-signing-empty-paper-light"}},
                  QStringLiteral("signing"), size, none);

    addSigningCertificates();
    ASSERT_EQ(windows->sample->model.signing().certificates().size(), 2u);
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-signing-glass-light"},
                   {Skin::paper, dark, UILanguage::en, "settings-signing-paper-dark"},
                   {Skin::glass, dark, UILanguage::fr, "settings-signing-glass-dark-french"},
                   {Skin::paper, light, UILanguage::ar, "settings-signing-paper-light-arabic"}},
                  QStringLiteral("signing"), size, none);

    const auto askToDelete = [](QQuickWindow*, QQuickItem* frame) {
        QQuickItem* pane = drawnItem(frame, QStringLiteral("signingPane"));
        ASSERT_NE(pane, nullptr);
        auto* signing = pane->property("signing").value<QObject*>();
        ASSERT_NE(signing, nullptr);
        const QVariantList rows = signing->property("certificates").toList();
        ASSERT_FALSE(rows.isEmpty());
        QMetaObject::invokeMethod(signing, "askDelete",
                                  Q_ARG(QString, rows.front().toMap().value(QStringLiteral("id")).toString()));
    };
    shootSettings({{Skin::glass, dark, UILanguage::en, "settings-signing-delete-glass-dark"},
                   {Skin::paper, light, UILanguage::ar,
                    "settings-signing-delete-paper-light-arabic"}},
                  QStringLiteral("signing"), size, askToDelete);
}

} // namespace main_window_screenshots_test::signing_pane_windows_test
} // namespace rz
