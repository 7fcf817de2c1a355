/*
 * Runs the toast, the memory offer and the progress line over a model without a store. The model
 * holds the texts and offers; the lines watch it, start delays on a clock the test moves, and
 * clear the model's fields when a delay ends. Stepping to one millisecond before the end and then
 * over it pins each duration exactly. The last tests cover plain functions for the progress
 * wording and the toast's margins and corners.
 */
#include "Shell/OverlayLines.h"

#include "Review/ReviewFacet.h"
#include "Shell/ToastChrome.h"
#include "app/model/FakeDelayedCalls.h"
#include "app/support/InterfaceLanguage.h"
#include "app/support/ModelServices.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace overlay_lines_test {

using model_services::servicesOver;

using namespace std::chrono_literals;

// A model without a store, and the three lines over it on a clock the test
// moves by hand.
struct Lines {
    // The order matters: the lines are built from the model and the clock, and as the last member
    // they are destroyed first, while both still exist.
    AppModel model{servicesOver()};
    std::shared_ptr<fake_delays::FakeDelayedCalls> clock =
        std::make_shared<fake_delays::FakeDelayedCalls>();
    OverlayLines lines{model, clock};
};

// Builds a fresh offer each time. Offers compare by value, so a test can name the one it expects
// by calling this again.
Edits::MemoryOffer offerFor(std::string documentID, std::string category = "Hosting") {
    return {std::move(documentID), "Acme", std::move(category), std::nullopt};
}

TEST(OverlayToast, a_plain_toast_stays_two_and_a_half_seconds) {
    Lines fixture;
    fixture.model.setToast(QStringLiteral("Approved"));
    EXPECT_TRUE(fixture.lines.showsToast());
    EXPECT_FALSE(fixture.lines.showsUndo());

    fixture.clock->advance(2499ms);
    EXPECT_EQ(fixture.model.toast(), QStringLiteral("Approved"));
    fixture.clock->advance(1ms);
    EXPECT_TRUE(fixture.model.toast().isEmpty());
    EXPECT_FALSE(fixture.lines.showsToast());
}

// A sentence stays long enough to be read: a signing that got no timestamp
// says why in some thirty words.
TEST(OverlayToast, a_longer_sentence_stays_long_enough_to_read) {
    using std::chrono::milliseconds;
    EXPECT_EQ(toastStay(false, QStringLiteral("Saved")), milliseconds(2'500));
    EXPECT_EQ(toastStay(false, QStringLiteral("one two three four five six")), milliseconds(2'500));
    const QString warning = QStringLiteral(
        "Signed copy saved: signed-2026-10-31-101500.pdf, cryptographically signed (B-B). The "
        "timestamp service couldn't be reached, so the signing time is this computer's clock.");
    // The text has 21 words. Six are covered by the base time and the other 15 add 250 ms each:
    // 2500 + 3750 = 6250 ms.
    EXPECT_EQ(toastStay(false, warning), milliseconds(2'500 + 250 * 15));
    // A hundred words would come to 2500 + 94 × 250 = 26000 ms, so the upper limit of ten seconds
    // applies.
    EXPECT_EQ(toastStay(false, QString(QStringLiteral("word ")).repeated(100)), milliseconds(10'000));
    // With an undo the stay is eight seconds, even for a single word.
    EXPECT_EQ(toastStay(true, QStringLiteral("Merged")), milliseconds(8'000));

    Lines fixture;
    fixture.model.setToast(warning);
    fixture.clock->advance(milliseconds(2'500 + 250 * 15 - 1));
    EXPECT_EQ(fixture.model.toast(), warning);
    fixture.clock->advance(milliseconds(1));
    EXPECT_TRUE(fixture.model.toast().isEmpty());
}

TEST(OverlayToast, a_toast_with_an_undo_stays_eight_seconds_and_takes_the_undo_with_it) {
    Lines fixture;
    // Set before the toast, so that the undo is already known when the toast's time is chosen.
    fixture.model.reviewing().setUndoMergeID(QStringLiteral("doc-1"));
    fixture.model.setToast(QStringLiteral("Merged"));
    EXPECT_TRUE(fixture.lines.showsUndo());

    fixture.clock->advance(7999ms);
    EXPECT_EQ(fixture.model.toast(), QStringLiteral("Merged"));
    fixture.clock->advance(1ms);
    EXPECT_TRUE(fixture.model.toast().isEmpty());
    EXPECT_TRUE(fixture.model.reviewing().undoMergeID().isEmpty());
}

TEST(OverlayToast, a_newer_toast_stays_its_own_full_time) {
    Lines fixture;
    fixture.model.setToast(QStringLiteral("First"));
    // Second appears at 2000 ms and is due at 4500. The checks fall at 3000, after First would
    // have ended at 2500, then at 4499 and 4500.
    fixture.clock->advance(2000ms);
    fixture.model.setToast(QStringLiteral("Second"));

    // The first toast's time runs out; the second stays.
    fixture.clock->advance(1000ms);
    EXPECT_EQ(fixture.model.toast(), QStringLiteral("Second"));
    fixture.clock->advance(1499ms);
    EXPECT_EQ(fixture.model.toast(), QStringLiteral("Second"));
    fixture.clock->advance(1ms);
    EXPECT_TRUE(fixture.model.toast().isEmpty());
}

TEST(OverlayToast, the_same_text_written_again_keeps_the_running_timer) {
    Lines fixture;
    fixture.model.setToast(QStringLiteral("Saved"));
    fixture.clock->advance(2000ms);
    // The same text is no new toast: the end stays at 2500 ms, which the next step reaches, and
    // does not move to 4500.
    fixture.model.setToast(QStringLiteral("Saved"));
    fixture.clock->advance(500ms);
    EXPECT_TRUE(fixture.model.toast().isEmpty());
}

// A toast given as its wording reads, while it shows, in the digits and
// language switched to; its timer runs on as it began.
TEST(OverlayToast, a_worded_toast_follows_a_change_of_digits_while_it_shows) {
    test_support::InterfaceLanguage arabic(UILanguage::ar);
    LanguageStore& language = arabic.store();
    Lines fixture;
    QSignalSpy told(&fixture.lines, &OverlayLines::changed);
    // The toast keeps the function and not its result, so the sentence can be made again when the
    // digits change.
    fixture.model.setWordedToast(Worded::of(
        [] { return L("Approved as %@", {Interface::ledgerNumber("2026-10-042")}); }));
    EXPECT_TRUE(fixture.lines.toastText().contains(QStringLiteral("2026")));
    fixture.clock->advance(1000ms);
    // Drops the signals from setting the toast; what is counted next comes from the switch of
    // digits.
    told.clear();
    language.setArabicIndicDigits(true);
    EXPECT_GE(told.count(), 1);
    const QString shown = fixture.lines.toastText();
    EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[0-9]")))) << shown.toStdString();
    // These four characters are 2026 in Arabic-Indic digits. The check before it makes sure that
    // no Western digit is left anywhere in the line.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("\u0662\u0660\u0662\u0666"))) << shown.toStdString();
    // The plain toast that follows is shown as written.
    fixture.model.setToast(QStringLiteral("Saved"));
    EXPECT_EQ(fixture.lines.toastText(), QStringLiteral("Saved"));
}

TEST(OverlayToast, a_toast_taken_away_early_takes_the_undo_along_and_stops_its_timer) {
    Lines fixture;
    fixture.model.reviewing().setUndoMergeID(QStringLiteral("doc-1"));
    fixture.model.setToast(QStringLiteral("Merged"));
    // An empty text means no toast. Taking it away must also cancel the delay, or it would still
    // be waiting on the clock.
    fixture.model.setToast({});
    EXPECT_TRUE(fixture.model.reviewing().undoMergeID().isEmpty());
    EXPECT_EQ(fixture.clock->waiting(), 0);
}

TEST(OverlayToast, a_toast_already_set_when_the_lines_appear_is_timed) {
    AppModel model{servicesOver()};
    // Set before the lines exist, so no change will reach them; they have to look at the model's
    // present toast when they are built.
    model.setToast(QStringLiteral("Waiting"));
    const auto clock = std::make_shared<fake_delays::FakeDelayedCalls>();
    OverlayLines lines(model, clock);
    clock->advance(2500ms);
    EXPECT_TRUE(model.toast().isEmpty());
}

TEST(OverlayToast, lines_that_go_away_take_their_timers_with_them) {
    AppModel model{servicesOver()};
    const auto clock = std::make_shared<fake_delays::FakeDelayedCalls>();
    {
        OverlayLines lines(model, clock);
        model.setToast(QStringLiteral("Stays"));
        model.reviewing().setMemoryOffer(offerFor("doc-1"));
    }
    // The clock outlives the lines, so a delay left behind would fire into an object that is gone.
    // With the delays cancelled nothing clears the model, and both the toast and the offer stay.
    EXPECT_EQ(clock->waiting(), 0);
    clock->advance(60s);
    EXPECT_EQ(model.toast(), QStringLiteral("Stays"));
    EXPECT_TRUE(model.reviewing().memoryOffer().has_value());
}

TEST(OverlayOffer, an_unanswered_offer_goes_after_twelve_seconds) {
    Lines fixture;
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1"));
    EXPECT_TRUE(fixture.lines.showsOffer());
    EXPECT_FALSE(fixture.lines.offerQuestion().isEmpty());
    fixture.clock->advance(11999ms);
    EXPECT_TRUE(fixture.model.reviewing().memoryOffer().has_value());
    fixture.clock->advance(1ms);
    EXPECT_FALSE(fixture.model.reviewing().memoryOffer().has_value());
}

TEST(OverlayOffer, an_offer_for_another_document_gets_a_timer_of_its_own) {
    Lines fixture;
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1"));
    // The offer for doc-2 begins at 10 s and is due at 22. It is still there at 20, well past the
    // 12 at which the first would have gone, and leaves at 22.
    fixture.clock->advance(10s);
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-2"));
    fixture.clock->advance(10s);
    EXPECT_EQ(fixture.model.reviewing().memoryOffer(), offerFor("doc-2"));
    fixture.clock->advance(2s);
    EXPECT_FALSE(fixture.model.reviewing().memoryOffer().has_value());
}

TEST(OverlayOffer, a_replacement_for_the_same_document_outlives_the_first_timer) {
    Lines fixture;
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1", "Hosting"));
    fixture.clock->advance(6s);
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1", "Travel"));
    fixture.clock->advance(6s);
    // The first timer ended; it withdraws only the offer it began with.
    EXPECT_EQ(fixture.model.reviewing().memoryOffer(), offerFor("doc-1", "Travel"));
    // The replacement gets no timer of its own, so it still stands at 72 s.
    fixture.clock->advance(60s);
    EXPECT_EQ(fixture.model.reviewing().memoryOffer(), offerFor("doc-1", "Travel"));
}

TEST(OverlayOffer, just_this_one_withdraws_and_yes_without_a_store_leaves_the_offer_to_its_timer) {
    Lines fixture;
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1"));
    // Without a store there is nowhere to remember the answer, so the offer stays and its timer
    // runs on. Dismissing it clears both.
    fixture.lines.rememberOffer();
    EXPECT_TRUE(fixture.model.reviewing().memoryOffer().has_value());
    fixture.lines.dismissOffer();
    EXPECT_FALSE(fixture.model.reviewing().memoryOffer().has_value());
    EXPECT_EQ(fixture.clock->waiting(), 0);
}

TEST(OverlayOffer, floats_above_the_toast_and_moves_down_when_the_toast_goes) {
    Lines fixture;
    // Sets the section first, as the distances depend on it: 24 is the toast's place over the
    // ledger, 132 over the documents.
    fixture.model.setSection(Section::ledger);
    QSignalSpy changed(&fixture.lines, &OverlayLines::changed);
    fixture.model.reviewing().setMemoryOffer(offerFor("doc-1"));
    EXPECT_EQ(fixture.lines.currentOfferBottom(), 24);
    fixture.model.setToast(QStringLiteral("Approved"));
    // The offer sits 46 above the toast's place: 24 + 46 = 70 here, and 132 + 46 = 178 over the
    // documents.
    EXPECT_EQ(fixture.lines.currentOfferBottom(), 70);
    EXPECT_EQ(fixture.lines.toastBottom(), 24);
    // Over the documents, the toast stands clear of the detail's review
    // buttons and links.
    fixture.model.setSection(Section::review);
    EXPECT_EQ(fixture.lines.toastBottom(), 132);
    EXPECT_EQ(fixture.lines.currentOfferBottom(), 178);
    fixture.model.setSection(Section::ledger);
    // Cleared so that the signal checked below can come only from the toast's end. At 2500 ms the
    // offer has most of its twelve seconds left and drops back to 24.
    changed.clear();
    fixture.clock->advance(2500ms);
    EXPECT_EQ(fixture.lines.currentOfferBottom(), 24);
    EXPECT_FALSE(changed.isEmpty());
}

TEST(OverlayProgress, shows_the_first_entry_only) {
    struct Case {
        QStringList busy;
        QString line;
    };
    const QString dot(QChar(0x00B7));
    // A leading middle dot marks a finished sentence, shown without the dot; other entries are
    // file names and become Reading …. A dot alone gives an empty line, as does an empty list, and
    // entries after the first are ignored.
    const Case cases[] = {
        {{}, {}},
        {{dot + QStringLiteral("Building the bundle…")}, QStringLiteral("Building the bundle…")},
        {{QStringLiteral("march.pdf")}, QStringLiteral("Reading march.pdf…")},
        {{QStringLiteral("a.pdf"), dot + QStringLiteral("Later")},
         QStringLiteral("Reading a.pdf…")},
        {{dot}, QString()},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(progressLine(item.busy), item.line)
            << item.busy.join(QStringLiteral("|")).toStdString();
    }

    Lines fixture;
    EXPECT_FALSE(fixture.lines.showsProgress());
    fixture.model.setBusy({QStringLiteral("march.pdf")});
    EXPECT_TRUE(fixture.lines.showsProgress());
    EXPECT_EQ(fixture.lines.progressText(), QStringLiteral("Reading march.pdf…"));
}

TEST(ToastChromeLook, margins_follow_compactness_and_corners_the_skin) {
    struct Case {
        bool compact;
        Skin skin;
        ToastChrome chrome;
    };
    // Compactness changes the first two numbers, 16 and 9 to 12 and 6, and the skin changes the
    // third, 20 for glass and 3 for paper. Neither touches the other's part.
    const Case cases[] = {
        {false, Skin::glass, {16, 9, 20}},
        {false, Skin::paper, {16, 9, 3}},
        {true, Skin::glass, {12, 6, 20}},
        {true, Skin::paper, {12, 6, 3}},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(toastChrome(item.compact, item.skin), item.chrome)
            << item.compact << " " << rawValue(item.skin);
    }
    // ToastLooks takes the skin by its name and must reach the same result as the typed call.
    EXPECT_EQ(ToastLooks().chrome(true, QStringLiteral("paper")), (ToastChrome{12, 6, 3}));
}

} // namespace overlay_lines_test
} // namespace rz
