/*
 * Tests the floating bars that offer a rule suggestion and a trust question during review. Offers
 * are set on the model's review facet, and the bars read them from there for their visibility,
 * texts and position. Closing, declining, a timeout or the destruction of the bars clears the
 * offer in the model again. The timing tests share a fake clock with the bars, so waits pass only
 * when a test advances it; one test uses the default clock and really waits.
 */
#include "Review/ReviewBars.h"

#include "Review/ReviewFacet.h"
#include "Shell/OverlayLines.h"
#include "app/model/BootTimeTimers.h"
#include "app/model/FakeDelayedCalls.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace review_bars_test {

using namespace std::chrono_literals;
using fake_delays::FakeDelayedCalls;
using Scope = Corrections::Suggestion::Scope;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The text tests read three of these values back: the label, the name "Rent" and the count 3, as
// in "You've set mail from atlas.ma to Rent 3 times".
Corrections::Suggestion offered(Scope scope, const std::string& label) {
    return {scope, "key", label, "category", "c1", "Rent", 3, "d1"};
}

// The bars stand above the room of the toast and the vendor offer, which
// stand above the detail's review buttons and links: none covers another,
// and the bars stay put while the toast and the offer come and go.
TEST(ReviewBarsPlace, TheBarsStayAboveTheToastTheOfferAndTheReviewButtons) {
    AppModel model{AppServices{}};
    model.setSection(Section::review);
    ReviewBars bars(model, std::make_shared<FakeDelayedCalls>());
    // Taken before a toast or an offer exists, so the later comparisons show that neither moves
    // the bars.
    const qreal bottom = bars.bottom();
    EXPECT_EQ(bottom, floatingBase(Section::review) + 2 * floatingLineHeight);
    EXPECT_GE(floatingBase(Section::review), 132) << "clear of the detail's foot";
    model.setToast(u("Approved as 2026-0007"));
    model.reviewing().setMemoryOffer(Edits::MemoryOffer{});
    EXPECT_EQ(bars.bottom(), bottom);
    EXPECT_GE(bottom, offerBottom(true, Section::review) + floatingLineHeight);
    model.setToast({});
    EXPECT_EQ(bars.bottom(), bottom);

    // The ledger section has a lower base, 24, and the same room of two lines above it.
    model.setSection(Section::ledger);
    EXPECT_EQ(bars.bottom(), 24 + 2 * floatingLineHeight);
}

TEST(ReviewBarsTexts, TheFirstButtonSaysWhatTakingTheSuggestionDoes) {
    struct Case {
        const char* locale;
        const char* remember;
        const char* makeRule;
        const char* notFor;
    };
    for (const Case& c : {
             // In the Arabic text the Latin name sits between U+2068 and U+2069, which isolate its
             // direction so that it does not reorder the right-to-left words around it.
             Case{"en", "Remember", "Make rule…", "Not for Atlas Télécom"},
             Case{"fr", "Retenir", "Créer une règle…", "Pas pour Atlas Télécom"},
             Case{"ar", "تذكّر", "أنشئ قاعدة…", "ليس لـ \u2068Atlas Télécom\u2069"},
         }) {
        SCOPED_TRACE(c.locale);
        const std::string locale = c.locale;
        // The locale function is held beyond this statement, so it captures its own copy of the
        // string.
        Interface::setLocale([locale] { return locale; });
        EXPECT_EQ(suggestionAcceptTitle(offered(Scope::vendor, "Atlas Télécom")), u(c.remember));
        EXPECT_EQ(suggestionAcceptTitle(offered(Scope::senderDomain, "atlas.ma")), u(c.makeRule));
        EXPECT_EQ(suggestionNotForTitle(offered(Scope::vendor, "Atlas Télécom")), u(c.notFor));
    }
    // The locale is global to the process and would otherwise carry over into later tests.
    Interface::setLocale(nullptr);
}

TEST(ReviewBarsTexts, EachBarShowsWhileItsOfferIsHeld) {
    Interface::setLocale([] { return std::string("en"); });
    AppModel model{AppServices{}};
    ReviewBars bars(model, std::make_shared<FakeDelayedCalls>());
    EXPECT_FALSE(bars.showsSuggestion());
    EXPECT_FALSE(bars.showsTrust());
    EXPECT_TRUE(bars.suggestionText().isEmpty());

    // A suggestion and a trust offer can be held together, each with its own bar, and closing the
    // suggestion below must leave the trust offer alone.
    model.reviewing().setRuleSuggestion(offered(Scope::senderDomain, "atlas.ma"));
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 4});
    EXPECT_TRUE(bars.showsSuggestion());
    EXPECT_EQ(bars.suggestionText(),
              u("You've set mail from atlas.ma to Rent 3 times. Make a rule?"));
    EXPECT_EQ(bars.acceptTitle(), u("Make rule…"));
    EXPECT_TRUE(bars.showsTrust());
    EXPECT_EQ(bars.trustQuestion(),
              u("Atlas has been right 4 times. Approve their documents automatically?"));

    // "Not now" puts the suggestion away and writes nothing.
    bars.closeSuggestion();
    EXPECT_FALSE(model.reviewing().ruleSuggestion());
    EXPECT_TRUE(model.reviewing().trustOffer());
    Interface::setLocale(nullptr);
}

// Left to itself, the trust offer's wait runs on the clock that keeps
// counting while the computer sleeps, so an offer goes away on waking once its
// time is up.
TEST(ReviewBarsTrust, AnOffersWaitCountsWhileTheComputerSleeps) {
    AppModel model{AppServices{}};
    ReviewBars bars;
    // Shortened before the offer arrives, because the wait here runs in real time and has to end
    // well within the 20-second limit below.
    bars.setTrustStay(50);
    bars.setModel(&model);
    // Compared as a difference, so timers that already exist elsewhere in the process do not
    // matter.
    const int before = boot_time_timers::count();
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    EXPECT_EQ(boot_time_timers::count(), before + 1);
    EXPECT_TRUE(QTest::qWaitFor([&model] { return !model.reviewing().trustOffer(); }, 20'000));
}

// The trust offer's wait, on a clock the test moves.
class TrustWait : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The bars use both the clock and
    // the model, so they must come last.
    std::shared_ptr<FakeDelayedCalls> delays = std::make_shared<FakeDelayedCalls>();
    AppModel model{AppServices{}};
    std::unique_ptr<ReviewBars> bars = std::make_unique<ReviewBars>(model, delays);
};

TEST_F(TrustWait, AnUnansweredOfferLeavesAfterFifteenSeconds) {
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    // One millisecond short of the limit the offer is still held; the next step reaches exactly 15
    // seconds and removes it.
    delays->advance(14'999ms);
    EXPECT_TRUE(model.reviewing().trustOffer());
    delays->advance(1ms);
    EXPECT_FALSE(model.reviewing().trustOffer());
    EXPECT_EQ(delays->waiting(), 0);
}

TEST_F(TrustWait, AnotherVendorsOfferGetsAFullWaitOfItsOwn) {
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    delays->advance(10s);
    const Edits::TrustOffer second{"v2", "Bureau Plus", 5};
    model.reviewing().setTrustOffer(second);
    // Now 24 seconds after the first offer but 14 after the second. A wait carried over from the
    // first would have ended at 15 seconds; the second's own ends at 25.
    delays->advance(14s);
    EXPECT_EQ(model.reviewing().trustOffer(), second);
    delays->advance(1s);
    EXPECT_FALSE(model.reviewing().trustOffer());
}

TEST_F(TrustWait, ANewCountForTheSameVendorOutlastsTheWait) {
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    delays->advance(5s);
    const Edits::TrustOffer recounted{"v1", "Atlas", 4};
    // Same vendor, count 3 becoming 4. The changed offer is neither removed by the first wait nor
    // given a new one: it is still there 65 seconds after the start.
    model.reviewing().setTrustOffer(recounted);
    delays->advance(60s);
    EXPECT_EQ(model.reviewing().trustOffer(), recounted);
}

TEST_F(TrustWait, AnAnsweredOfferLeavesNothingWaitingAndTheNextStartsAfresh) {
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    delays->advance(10s);
    // Declining must cancel the pending call as well as clear the offer. Left running, it would
    // come due 5 seconds into the next offer's wait.
    bars->declineTrust();
    EXPECT_FALSE(model.reviewing().trustOffer());
    EXPECT_EQ(delays->waiting(), 0);

    const Edits::TrustOffer again{"v1", "Atlas", 6};
    model.reviewing().setTrustOffer(again);
    // The new offer, made at 10 seconds, has its full 15: still held after 10 more, gone after
    // another 5.
    delays->advance(10s);
    EXPECT_EQ(model.reviewing().trustOffer(), again);
    delays->advance(5s);
    EXPECT_FALSE(model.reviewing().trustOffer());
}

TEST_F(TrustWait, BarsThatLeaveTheWindowTakeTheirOfferWithThem) {
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    delays->advance(3s);
    // Destroying the bars clears the offer whose wait they were running and cancels the pending
    // call, so nothing can fire into bars that no longer exist.
    bars.reset();
    EXPECT_FALSE(model.reviewing().trustOffer());
    EXPECT_EQ(delays->waiting(), 0);

    // A changed offer is not the one the wait began with, and stays.
    bars = std::make_unique<ReviewBars>(model, delays);
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 3});
    // Only the count differs from the offer set just before, which is enough for the bars to leave
    // it in the model when they are destroyed.
    model.reviewing().setTrustOffer(Edits::TrustOffer{"v1", "Atlas", 4});
    bars.reset();
    EXPECT_TRUE(model.reviewing().trustOffer());
}

} // namespace review_bars_test
} // namespace rz
