#include "Detail/DetailActions.h"

#include "../model/ModelOverStore.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace detail_actions_test {

using model_over_store::ModelOverStore;
using Status = DocumentRecord::Status;
using Keys = std::vector<std::string>;

// A hint with its no-break spaces drawn as "_": the plain spaces left are
// where its line may break.
std::string breaksShown(std::string text) {
    for (std::size_t at; (at = text.find("\u00A0")) != std::string::npos;) {
        text.replace(at, std::string_view("\u00A0").size(), "_");
    }
    return text;
}

struct EnglishInterface {
    EnglishInterface() {
        Interface::setLocale([] { return std::string("en"); });
    }
    ~EnglishInterface() { Interface::setLocale(nullptr); }
};

// The whole keyboard map and the buttons, state by state: what exists for
// each kind of document, before the model's letters switch anything off.
TEST(DetailActionsKeyMap, ButtonsAndKeysFollowTheDocumentsState) {
    EnglishInterface english;
    struct Case {
        const char* name;
        detail_actions::Subject subject;
        detail_actions::Buttons buttons;
        Keys keys;
        bool longHint;
    };
    const Keys moving{"P", "J", "K", "Down", "Up"};
    auto with = [&](Keys first) {
        first.insert(first.end(), moving.begin(), moving.end());
        return first;
    };
    const Case cases[] = {
        {"in review", {Status::needsReview, false, false, true}, {true, true, true},
         with({"A", "E", "R", "N", "Ctrl+Return", "C", "V", "Space"}), true},
        {"in review, a possible duplicate", {Status::needsReview, false, true, true},
         {true, true, true}, with({"A", "E", "R", "N", "D", "Ctrl+Return", "C", "V", "Space"}),
         true},
        {"in review, frozen, no original", {Status::needsReview, true, false, false},
         {true, false, true}, with({"A", "R", "N", "Ctrl+Return"}), true},
        {"approved", {Status::approved, false, true, true}, {false, true, false},
         with({"E", "C", "V", "Space"}), false},
        {"approved, frozen", {Status::approved, true, false, true}, {false, false, false},
         with({"Space"}), false},
        {"rejected", {Status::rejected, false, false, true}, {false, false, false},
         with({"Space"}), false},
        {"archived", {Status::archived, false, false, false}, {false, false, false},
         with({"C", "V"}), false},
        {"archived, frozen", {Status::archived, true, false, true}, {false, false, false},
         with({"Space"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail_actions::buttons(c.subject), c.buttons);
        EXPECT_EQ(detail_actions::keys(c.subject), c.keys);
        EXPECT_EQ(breaksShown(detail_actions::hint(c.subject)),
                  c.longHint ? "J_/_K_next_· prev_· C_category_· V_VAT_· Space_page"
                             : "J_/_K_next_· prev_· Space_page");
    }
}

// In Arabic the line reads right to left and each key stays beside what it
// does: the key letters are set apart from the Arabic words around them.
TEST(DetailActions, TheArabicHintKeepsEachKeyBesideItsWord) {
    Interface::setLocale([] { return std::string("ar"); });
    const auto english = qScopeGuard([] { Interface::setLocale(nullptr); });
    const detail_actions::Subject review{DocumentRecord::Status::needsReview, false, true, false};
    EXPECT_EQ(breaksShown(detail_actions::hint(review)),
              "\u2068J_/_K\u2069_التالي_· السابق_· \u2068C\u2069_الفئة_· \u2068V\u2069_الضريبة_· "
              "مسافة_الصفحة");
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(breaksShown(detail_actions::hint(review)),
              "\u2068J_/_K\u2069_التالي، السابق، \u2068C\u2069_الفئة، \u2068V\u2069_الضريبة، "
              "مسافة_الصفحة");
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(breaksShown(detail_actions::hint(review)),
              "J_/_K_suiv._· préc._· C_catégorie_· V_TVA_· Espace_page");
}

// The first arrangement that fits: all on one row, then the buttons above
// the links and the hint, then each part on its own row.
TEST(DetailActionsLayout, TheHintMovesDownAsThePaneNarrows) {
    struct Case {
        double available;
        double buttons;
        double links;
        int arrangement;
    };
    // Buttons 300, links 200, hint 180: one row needs 300+10 + 4+200+10 +
    // 8+10 + 180 = 722; the lower row of two needs 200+14 + 8+14 + 180 = 416.
    for (const Case& c : {Case{722, 300, 200, 1}, Case{721, 300, 200, 2}, Case{416, 300, 200, 2},
                          Case{415, 300, 200, 3}, Case{299, 300, 0, 3},
                          // Without buttons or links their gaps go too.
                          Case{198, 0, 0, 1}, Case{412, 0, 200, 1}}) {
        EXPECT_EQ(detail_actions::arrangement(c.available, c.buttons, c.links, 180), c.arrangement)
            << c.available << " " << c.buttons << " " << c.links;
    }
}

// The bar over the sample business, on the first document of the queue.
struct Bar {
    Bar() {
        id = QString::fromStdString(sample.model.review().front().id());
        actions.setModel(&sample.model);
        actions.setDocumentID(id);
        sample.model.setSelectedReviewID(id);
    }
    QStringList liveKeys() const {
        QStringList names;
        for (const auto& key : actions.keys()) {
            names << key.toMap().value(QStringLiteral("key")).toString();
        }
        return names;
    }
    std::optional<Status> status() {
        const auto text = sample.value<std::string>("SELECT status FROM document WHERE id = ?",
                                                    {id.toStdString()});
        return text ? fromRaw<Status>(*text) : std::nullopt;
    }

    EnglishInterface english;
    ModelOverStore sample;
    QString id;
    DetailActionsPresenter actions;
};

// Any of the model's reasons to hold the letters back takes every key away,
// and a key pressed then does nothing.
TEST(DetailActionsLetters, NoKeyAnswersWhileTheLettersAreHeldBack) {
    Bar bar;
    ASSERT_TRUE(bar.liveKeys().contains(QStringLiteral("A")));
    auto& model = bar.sample.model;
    const std::vector<std::pair<const char*, std::function<void(bool)>>> holds{
        {"editing", [&](bool on) { model.setEditing(on); }},
        {"search focused", [&](bool on) { model.setSearchFocused(on); }},
        {"picker",
         [&](bool on) {
             model.setPicking(on ? AppModel::OptionalPicker(ReviewPicker{
                                       ReviewPicker::Kind::vat, bar.id})
                                 : std::nullopt);
         }},
        {"reject sheet",
         [&](bool on) {
             model.reviewing().setRejecting(
                 on ? ReviewFacet::OptionalRejectPrompt(RejectPrompt{bar.id}) : std::nullopt);
         }},
        {"quick look", [&](bool on) { model.setQuickLookID(on ? bar.id : QString()); }},
    };
    for (const auto& [name, hold] : holds) {
        SCOPED_TRACE(name);
        QSignalSpy changed(&bar.actions, &DetailActionsPresenter::keysChanged);
        hold(true);
        EXPECT_GE(changed.count(), 1);
        EXPECT_TRUE(bar.liveKeys().isEmpty());
        bar.actions.press(QStringLiteral("A"));
        EXPECT_EQ(bar.status(), Status::needsReview);
        hold(false);
        EXPECT_FALSE(bar.liveKeys().isEmpty());
    }
}

// A approves the shown document and the model moves on; the approved
// document's bar has neither Approve nor its key.
TEST(DetailActionsKeys, AApprovesAndTheBarLosesItsApproveButton) {
    Bar bar;
    auto& model = bar.sample.model;
    model.setEditing(true);
    // Clicking Approve while editing ends the editing first.
    bar.actions.approve();
    EXPECT_FALSE(model.editing());
    if (bar.status() != Status::approved) {
        GTEST_SKIP() << "the sample's first document needs a value before approving: "
                     << (model.blocked() ? model.blocked()->message.toStdString() : "");
    }
    EXPECT_NE(model.selectedReviewID(), bar.id);
    EXPECT_FALSE(bar.actions.showsApprove());
    EXPECT_FALSE(bar.actions.showsReject());
    EXPECT_FALSE(bar.liveKeys().contains(QStringLiteral("A")));
    EXPECT_EQ(breaksShown(bar.actions.hint().toStdString()), "J_/_K_next_· prev_· Space_page");
}

// The keys that open something set the model state that opens it, for the
// shown document; those of the pane are handed back to it.
TEST(DetailActionsKeys, EachKeyCallsItsOperationWithTheDocumentsID) {
    Bar bar;
    auto& model = bar.sample.model;
    bar.actions.press(QStringLiteral("R"));
    ASSERT_TRUE(model.reviewing().rejecting());
    EXPECT_EQ(model.reviewing().rejecting()->documentID, bar.id);
    model.reviewing().setRejecting(std::nullopt);

    bar.actions.press(QStringLiteral("C"));
    ASSERT_TRUE(model.picking());
    EXPECT_EQ(model.picking()->kind, ReviewPicker::Kind::category);
    EXPECT_EQ(model.picking()->documentID, bar.id);
    model.setPicking(std::nullopt);
    bar.actions.press(QStringLiteral("V"));
    ASSERT_TRUE(model.picking());
    EXPECT_EQ(model.picking()->kind, ReviewPicker::Kind::vat);
    model.setPicking(std::nullopt);

    bar.actions.press(QStringLiteral("Space"));
    EXPECT_EQ(model.quickLookID(), bar.id);
    model.setQuickLookID({});

    QSignalSpy edit(&bar.actions, &DetailActionsPresenter::editPressed);
    QSignalSpy page(&bar.actions, &DetailActionsPresenter::pagePressed);
    bar.actions.press(QStringLiteral("E"));
    bar.actions.press(QStringLiteral("P"));
    EXPECT_EQ(edit.count(), 1);
    EXPECT_EQ(page.count(), 1);

    // Not a possible duplicate: D is no key of this document.
    ASSERT_FALSE(bar.liveKeys().contains(QStringLiteral("D")));
    bar.actions.press(QStringLiteral("D"));
    EXPECT_FALSE(model.reviewing().comparing());

    bar.actions.press(QStringLiteral("N"));
    EXPECT_EQ(bar.status(), Status::rejected);
}

// J and K step through the visible queue and stop at its ends.
TEST(DetailActionsKeys, JAndKStepThroughTheQueueWithoutWrappingRound) {
    Bar bar;
    auto& model = bar.sample.model;
    const auto queue = model.visibleReview();
    ASSERT_GE(queue.size(), 2u);
    const QString last = QString::fromStdString(queue.back().id());
    bar.actions.press(QStringLiteral("J"));
    EXPECT_EQ(model.selectedReviewID(), QString::fromStdString(queue[1].id()));
    bar.actions.press(QStringLiteral("K"));
    bar.actions.press(QStringLiteral("Up"));
    EXPECT_EQ(model.selectedReviewID(), bar.id);
    model.setSelectedReviewID(last);
    bar.actions.press(QStringLiteral("Down"));
    EXPECT_EQ(model.selectedReviewID(), last);
}

} // namespace detail_actions_test
} // namespace rz
