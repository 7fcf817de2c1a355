/*
 * Draws the suggestion and trust bars over the review section in eight looks, and measures how
 * they stack when both are offered above a toast. The offers are set straight on the model, built
 * from a queued document and the first category, so no corrections or approvals have to be made
 * first. Each round clears the last offers, chooses the look, reopens the window if the language
 * changes, and offers the bars once the review section has settled. Model, theme and language are
 * shared with other tests, so a scope guard puts them back.
 */
#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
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

// Which offers a picture shows over the review section.
enum class BarsShown { vendorSuggestion, domainSuggestion, trust, bothOverToast };

// One picture of the series. Unlike WindowShot it also says which bars to offer, which differs
// from row to row.
struct BarsShot {
    BarsShown shown;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Prefers the first queued document that has a vendor, and falls back to the first of the queue,
// whose vendorId is then empty. The queue must not be empty, since front() is undefined there; the
// test asserts this beforehand.
const DocumentRecord& vendorDocument(AppModel& model) {
    for (const ReviewItem& item : model.review()) {
        if (item.document.vendorId) {
            return item.document;
        }
    }
    return model.review().front().document;
}

// Sets the offers for one picture and expects clearBars to have run, because it removes nothing
// itself. The categories must not be empty either.
void offerBars(AppModel& model, BarsShown shown) {
    const DocumentRecord& document = vendorDocument(model);
    const std::string vendor = model.vendorName(document).toStdString();
    const CategoryRecord& category = model.categories().front();
    using Scope = Corrections::Suggestion::Scope;
    // True for domainSuggestion alone, so bothOverToast takes the vendor branch and its two bars
    // speak of the same vendor. For a domain, the domain text serves as both key and shown name;
    // for a vendor, they are the id and the name.
    const bool domain = shown == BarsShown::domainSuggestion;
    if (shown != BarsShown::trust) {
        model.reviewing().setRuleSuggestion(Corrections::Suggestion{
            domain ? Scope::senderDomain : Scope::vendor,
            domain ? std::string("stonebay-mail.ma") : document.vendorId.value_or(""),
            domain ? std::string("stonebay-mail.ma") : vendor, "category", category.id,
            category.name, domain ? 4 : 3, document.id});
    }
    // bothOverToast passes all three conditions and gets suggestion, trust offer and toast; trust
    // skips the suggestion, and the two suggestion kinds stop before this point.
    if (shown == BarsShown::trust || shown == BarsShown::bothOverToast) {
        model.reviewing().setTrustOffer(
            Edits::TrustOffer{document.vendorId.value_or(""), vendor, 5});
    }
    if (shown == BarsShown::bothOverToast) {
        // As an approval words it: a ledger number, in the digits of the moment.
        model.setWordedToast(Worded::of(
            [] { return L("Approved as %@", {Interface::ledgerNumber("2026-10-042")}); }));
    }
}

// Offers stay in the model until cleared, so without this a suggestion from one round would still
// stand in the next round's trust picture.
void clearBars(AppModel& model) {
    model.reviewing().setRuleSuggestion(std::nullopt);
    model.reviewing().setTrustOffer(std::nullopt);
    model.setToast({});
}

// Distance from the item's bottom edge to the window's bottom edge. Scene y grows downwards: in a
// window 900 high, an item whose bottom lies at y 676 has a gap of 224.
qreal bottomGap(QQuickWindow* window, QQuickItem* item) {
    return window->height() - item->mapToScene(QPointF(0, item->height())).y();
}

} // namespace

// The suggestion bar for a vendor and for a sender domain, the trust bar, and
// both stacked over a toast, in both skins, light and dark, French and Arabic.
TEST(ReviewBars, TheSuggestionAndTrustBarsAreDrawnAboveTheToast) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    ASSERT_FALSE(model.review().empty());
    ASSERT_FALSE(model.categories().empty());

    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // Read before any window is reopened and written back last in the guard, after the guard's own
    // reopening, so that later tests find the value unchanged.
    const int attached = windows->notifierAttached;
    // The guard also runs when an ASSERT leaves the test early. English is chosen before the
    // window is reopened, because a window keeps the texts it was made with.
    const auto restore = qScopeGuard([&] {
        clearBars(model);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const BarsShot& shot : {
             BarsShot{BarsShown::vendorSuggestion, Skin::paper, light, UILanguage::en, "suggestion-bar-paper-light"},
             BarsShot{BarsShown::domainSuggestion, Skin::glass, dark, UILanguage::en, "suggestion-bar-domain-glass-dark"},
             BarsShot{BarsShown::trust, Skin::paper, dark, UILanguage::en, "trust-bar-paper-dark"},
             BarsShot{BarsShown::bothOverToast, Skin::glass, light, UILanguage::en, "review-bars-glass-light"},
             BarsShot{BarsShown::bothOverToast, Skin::paper, light, UILanguage::fr, "review-bars-paper-light-french"},
             BarsShot{BarsShown::domainSuggestion, Skin::glass, dark, UILanguage::fr, "suggestion-bar-domain-glass-dark-french"},
             BarsShot{BarsShown::bothOverToast, Skin::glass, light, UILanguage::ar, "review-bars-glass-light-arabic"},
             BarsShot{BarsShown::vendorSuggestion, Skin::paper, dark, UILanguage::ar, "suggestion-bar-paper-dark-arabic"},
         }) {
        // One test takes all the pictures, so a failure needs the shot's name to tell which round
        // it came from.
        SCOPED_TRACE(shot.name);
        clearBars(model);
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        // Skin and appearance change in the open window, but a language needs a new one, and
        // `window` must then point to it. Starting from English, the rows reopen it twice: at the
        // first French row and at the first Arabic one.
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        // Repeated each round, since the window may be a new one.
        window->resize(1500, 900);
        model.go(Section::review);
        settle(window);
        offerBars(model, shot.shown);
        settle(window);
        if (shot.shown == BarsShown::bothOverToast) {
            QQuickItem* suggestion = drawnItem(window->contentItem(), QStringLiteral("suggestionBar"));
            QQuickItem* trust = drawnItem(window->contentItem(), QStringLiteral("trustBar"));
            ASSERT_NE(suggestion, nullptr);
            ASSERT_NE(trust, nullptr);
            // Above the toast's and the vendor offer's room, clear of the
            // detail's review buttons, whether the toast shows or not.
            EXPECT_NEAR(bottomGap(window, trust), 224, 0.5);
            // The suggestion bar stands 10 points above the trust bar's top. With a trust bar 60
            // high, the gaps are 224 and 294, and their difference of 70 is what is expected here.
            EXPECT_NEAR(bottomGap(window, suggestion) - bottomGap(window, trust),
                        trust->height() + 10, 0.5);
        }
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
