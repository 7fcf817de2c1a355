#include "Detail/DetailFacet.h"
#include "ProgramWindows.h"
#include "Sign/SignScreenPresenter.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "sign/Certificates.h"
#include "sign/Signing.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

using SignShot = WindowShot;

// A saved signature and a certificate of this store, made through the
// signing library as the sheets would make them.
struct SignWindowsSetUp {
    std::string picture;
    std::string certificate;
};

SignWindowsSetUp signWindowsSetUp() {
    static std::optional<SignWindowsSetUp> made;
    if (!made) {
        Store& store = windows->sample->store();
        Picture ink{240, 80, std::vector<std::uint8_t>(240 * 80 * 4, 0)};
        for (std::int64_t y = 0; y < 80; ++y) {
            for (std::int64_t x = 20; x < 220; ++x) {
                // A wavy stroke across the picture.
                const double wave = 40 + 22 * std::sin(static_cast<double>(x) / 18);
                if (std::abs(static_cast<double>(y) - wave) < 3) {
                    const std::size_t at = static_cast<std::size_t>((y * 240 + x) * 4);
                    ink.rgba[at] = 20;
                    ink.rgba[at + 1] = 30;
                    ink.rgba[at + 2] = 90;
                    ink.rgba[at + 3] = 255;
                }
            }
        }
        SignWindowsSetUp setUp;
        setUp.picture = Signing(store)
                            .saveImage(*ink.png(), SignatureImageRecord::Kind::signature,
                                       "Signature", StonebayOctober::now())
                            .id;
        MemorySigningKeys keys;
        MemorySigningKeys importedKeys;
        setUp.certificate =
            Certificates(store, keys, importedKeys).createSelfMade(StonebayOctober::now()).id;
        made = setUp;
    }
    return *made;
}

// The sample's September stationery receipt, a PDF: the same document on
// every run, whose pictures the reader is known to read (the sample's ids
// are made afresh each run, so the first PDF by id was any of them).
std::string signWindowsDocument() {
    return windows->sample->store().writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT d.id FROM document d JOIN vendor v ON v.id = d.vendor_id "
                "WHERE v.name = 'Papeterie Al Amal' AND d.doc_date = '2026-09-29'")
            .value();
    });
}

// Opens the signing screen on a PDF of the sample and shoots it after
// `arrange` in each skin, appearance and language; leaves signing, English,
// the glass skin in light and a fresh window afterwards.
void shootSigning(std::initializer_list<SignShot> shots,
                  const std::function<void(SignScreenPresenter&, QQuickWindow*)>& arrange) {
    AppModel& model = windows->sample->model;
    const QString document = QString::fromStdString(signWindowsDocument());
    shootEach(
        shots,
        [&](QQuickWindow* window) {
            model.signing().endSigning();
            model.go(Section::review);
            model.detail().startSigning(document);
            settle(window);
            auto* presenter =
                window->findChild<SignScreenPresenter*>(QStringLiteral("signScreenPresenter"));
            ASSERT_NE(presenter, nullptr);
            ASSERT_TRUE(presenter->pageShown());
            arrange(*presenter, window);
            settle(window);
        },
        [&] {
            model.signing().endSigning();
            model.go(Section::review);
        });
}

} // namespace

// The last page with the signature box placed and its caption under it,
// and the visible-signature panel.
TEST(SignScreenWindows, TheBoxPlacedWithItsCaptionIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    const SignWindowsSetUp setUp = signWindowsSetUp();
    shootSigning(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "sign-box-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "sign-box-glass-dark"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::fr, "sign-box-paper-dark-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar, "sign-box-glass-light-arabic"},
        },
        [&](SignScreenPresenter& presenter, QQuickWindow* window) {
            presenter.setImageID(QString::fromStdString(setUp.picture));
            presenter.setCertificateID({});
            presenter.setName(QStringLiteral("Nadia Benali"));
            presenter.setRole(QStringLiteral("Founder"));
            presenter.setPlace(QStringLiteral("Rabat"));
            presenter.dragBox(-40, -60, 1);
            presenter.endDrag();
            QQuickItem* box = drawnItem(window->contentItem(), QStringLiteral("signatureBox"));
            ASSERT_NE(box, nullptr);
            EXPECT_GT(box->width(), 0);
            EXPECT_TRUE(presenter.canSign());
        });
}

// Dragged as far down as it goes, the box keeps its caption on the page.
TEST(SignScreenWindows, TheBoxDraggedDownKeepsItsCaptionOnThePage) {
    ASSERT_NE(mainWindow(), nullptr);
    const SignWindowsSetUp setUp = signWindowsSetUp();
    shootSigning(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en,
             "sign-box-at-the-foot-glass-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
             "sign-box-at-the-foot-paper-dark-arabic"},
        },
        [&](SignScreenPresenter& presenter, QQuickWindow* window) {
            presenter.setImageID(QString::fromStdString(setUp.picture));
            presenter.setCertificateID(QString::fromStdString(setUp.certificate));
            presenter.setName(QStringLiteral("Nadia Benali"));
            QQuickItem* box = drawnItem(window->contentItem(), QStringLiteral("signatureBox"));
            QQuickItem* page = drawnItem(window->contentItem(), QStringLiteral("signPage"));
            ASSERT_NE(box, nullptr);
            ASSERT_NE(page, nullptr);
            presenter.dragBox(0, 5000, box->property("scale").toReal());
            presenter.endDrag();
            settle(window);
            QQuickItem* caption = drawnItem(box, QStringLiteral("signCaptionPreview"));
            ASSERT_NE(caption, nullptr);
            const QRectF onPage = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
            const QRectF shown =
                caption->mapRectToScene(QRectF(0, 0, caption->width(), caption->height()));
            EXPECT_LE(shown.bottom(), onPage.bottom() + 1) << "the caption stays on the page";
            EXPECT_GE(box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).top(),
                      onPage.top());
        });
}

// The certificate section scrolled into view with a certificate chosen: its
// level line and the lock picker.
TEST(SignScreenWindows, TheCertificatePanelIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    const SignWindowsSetUp setUp = signWindowsSetUp();
    shootSigning(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "sign-certificate-paper-light"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "sign-certificate-glass-light-french"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
             "sign-certificate-paper-dark-arabic"},
        },
        [&](SignScreenPresenter& presenter, QQuickWindow* window) {
            presenter.setCertificateID(QString::fromStdString(setUp.certificate));
            settle(window);
            QQuickItem* scroll =
                drawnItem(window->contentItem(), QStringLiteral("signPanelScroll"));
            ASSERT_NE(scroll, nullptr);
            const double contentHeight = scroll->property("contentHeight").toDouble();
            scroll->setProperty("contentY", std::max(0.0, contentHeight - scroll->height()));
        });
}

} // namespace main_window_screenshots_test
} // namespace rz
