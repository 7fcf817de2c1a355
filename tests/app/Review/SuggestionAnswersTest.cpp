/*
 * Tests what happens when the user answers the two offers of the review: a suggested default or
 * rule, and trusting a vendor. Each answer goes through the model's review facet and is then
 * checked in several places: the held offer, the database, the settings, the toast, the error
 * message and the model's revision. Accepting reports a failed write, while refusing drops the
 * failure; in both cases the offer goes away. Without a store, accepting leaves the offers in
 * place and refusing still clears them.
 */
#include "Review/ReviewFacet.h"
#include "app/model/SampleModel.h"
#include "ledger/Edits.h"
#include "rules/Suggestions.h"

#include <gtest/gtest.h>

namespace rz {
namespace suggestion_answers_test {

using sample_model::SampleModel;
using Scope = Corrections::Suggestion::Scope;

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

// The sample business with one of its vendors and one of its categories,
// and the two offers the review makes about them.
class SuggestionAnswers : public ::testing::Test {
protected:
    // The names and ids come from the sample itself, so the tests do not depend on its particular
    // contents. The first queued document must have a vendor, since both offers are about one.
    void SetUp() override {
        const ReviewItem& first = sample.model.review().front();
        documentID = first.id();
        ASSERT_TRUE(first.document.vendorId.has_value());
        vendorID = *first.document.vendorId;
        vendorName = text("SELECT name FROM vendor WHERE id = ?", vendorID);
        categoryID = text("SELECT id FROM category WHERE entity_id = ? ORDER BY sort_order LIMIT 1",
                          first.document.entityId);
        categoryName = text("SELECT name FROM category WHERE id = ?", categoryID);
    }

    // A row that is not found gives an empty string here; value() below keeps the difference
    // between no value and an empty one.
    std::string text(const std::string& sql, const std::string& argument) {
        return sample.store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>(sql, {argument}).value_or("");
        });
    }
    std::optional<std::string> value(const std::string& sql, const Arguments& arguments = {}) {
        return sample.store().writer().read(
            [&](Connection& c) { return c.fetchValue<std::string>(sql, arguments); });
    }
    // Gives -1 when there is no value, which no real count can equal, so a query that finds
    // nothing cannot pass for a zero.
    std::int64_t count(const std::string& sql, const Arguments& arguments = {}) {
        return sample.store().writer().read(
            [&](Connection& c) { return c.fetchValue<std::int64_t>(sql, arguments).value_or(-1); });
    }
    std::int64_t events() { return count("SELECT count(*) FROM event"); }
    // Returns the stored JSON text, so a switch reads as "true" or "false" and a number as its
    // digits. SQLite's IS compares like = but also matches NULL with NULL.
    std::optional<std::string> setting(const std::string& key) {
        return value("SELECT value_json FROM setting WHERE key = ? AND entity_id IS ?",
                     {key, sample.model.entity()->id});
    }
    // Every later write to `table` fails, as a full or damaged disk would.
    void breakWrites(const std::string& table) {
        // ABORT undoes the failing statement and returns the error to the caller. Each trigger is
        // named after its action and table, such as broken_INSERT_vendor, so several tables can be
        // broken in one test. Rows a test needs must be in place before this is called.
        for (const char* when : {"INSERT", "UPDATE"}) {
            sample.sql(std::string("CREATE TRIGGER broken_") + when + "_" + table + " BEFORE " +
                       when + " ON " + table + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        }
    }

    // A vendor suggestion is keyed by the vendor's id and shows its name; a domain suggestion uses
    // the domain for both. Both propose the same category.
    Corrections::Suggestion suggestion(Scope scope) const {
        if (scope == Scope::vendor) {
            return {Scope::vendor, vendorID,   vendorName, "category", categoryID,
                    categoryName,  3,          documentID};
        }
        return {Scope::senderDomain, "mail.example.ma", "mail.example.ma", "category", categoryID,
                categoryName,        4,                 documentID};
    }
    Edits::TrustOffer offer() const { return {vendorID, vendorName, 3}; }

    SampleModel sample;
    std::string documentID;
    std::string vendorID;
    std::string vendorName;
    std::string categoryID;
    std::string categoryName;
};

TEST_F(SuggestionAnswers, RememberingStoresTheVendorsDefaultAndSaysSo) {
    const auto offered = suggestion(Scope::vendor);
    sample.model.reviewing().setRuleSuggestion(offered);
    // The revision is noted before accepting, since a rise afterwards is how the test sees that
    // the model took in the change.
    const auto revision = sample.model.revision();

    sample.model.reviewing().accept(offered);

    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    EXPECT_EQ(text("SELECT default_category_id FROM vendor WHERE id = ?", vendorID), categoryID);
    // The category name is part of the pattern, so exactly one event must tell of this very
    // choice.
    EXPECT_EQ(count("SELECT count(*) FROM event WHERE summary LIKE ?",
                    {"% remembers: " + categoryName + "%"}),
              1);
    EXPECT_GT(sample.model.revision(), revision);
    EXPECT_EQ(sample.model.toast(), u(vendorName + " remembers " + categoryName + "."));
    EXPECT_TRUE(sample.model.errorMessage().isEmpty());
}

TEST_F(SuggestionAnswers, AVendorThatIsGoneIsNoFailure) {
    auto offered = suggestion(Scope::vendor);
    // The label keeps the real vendor's name, so the toast can still name it although no row has
    // this key.
    offered.key = "no-such-vendor";
    sample.model.reviewing().setRuleSuggestion(offered);
    const auto before = events();

    sample.model.reviewing().accept(offered);

    // No vendor was changed, so no event is recorded. The answer still ends as usual, with the
    // offer cleared, the toast shown and no error.
    EXPECT_EQ(events(), before);
    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    EXPECT_EQ(sample.model.toast(), u(vendorName + " remembers " + categoryName + "."));
    EXPECT_TRUE(sample.model.errorMessage().isEmpty());
}

TEST_F(SuggestionAnswers, ASenderDomainOpensTheRuleEditorAndWritesNothing) {
    const auto offered = suggestion(Scope::senderDomain);
    sample.model.reviewing().setRuleSuggestion(offered);
    const auto before = events();
    const auto revision = sample.model.revision();

    // For a domain, accepting only prepares a draft for the editor. Events, revision and toast
    // stay as they were, because nothing is stored yet.
    sample.model.reviewing().accept(offered);

    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    ASSERT_TRUE(sample.model.reviewing().draftRule());
    EXPECT_EQ(sample.model.reviewing().draftRule()->rule, offered.rule());
    // The draft has a single condition, the sender's domain, taken from the suggestion's key.
    EXPECT_EQ(sample.model.reviewing().draftRule()->rule.when,
              std::vector{RuleSpec::Condition::senderDomain("mail.example.ma")});
    EXPECT_FALSE(sample.model.reviewing().draftRule()->id.isEmpty());
    EXPECT_EQ(events(), before);
    EXPECT_EQ(sample.model.revision(), revision);
    EXPECT_TRUE(sample.model.toast().isEmpty());

    // A second acceptance drafts a rule of its own.
    const QString firstDraft = sample.model.reviewing().draftRule()->id;
    // The same suggestion gives an equal rule but a new draft id, so the two drafts can be told
    // apart.
    sample.model.reviewing().accept(offered);
    EXPECT_NE(sample.model.reviewing().draftRule()->id, firstDraft);
}

TEST_F(SuggestionAnswers, AFailedRememberIsReportedWithoutReloadOrToast) {
    const auto offered = suggestion(Scope::vendor);
    sample.model.reviewing().setRuleSuggestion(offered);
    // Broken only after the fixture has read its vendor and category, so the write made by
    // accept() is the one that fails.
    breakWrites("vendor");
    const auto revision = sample.model.revision();

    sample.model.reviewing().accept(offered);

    // The offer is cleared even though nothing was remembered; the error message is what tells the
    // user.
    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    EXPECT_FALSE(sample.model.errorMessage().isEmpty());
    EXPECT_TRUE(sample.model.toast().isEmpty());
    EXPECT_EQ(sample.model.revision(), revision);
}

TEST_F(SuggestionAnswers, NotForSilencesEveryValueOfThatVendorOrDomain) {
    for (const Scope scope : {Scope::vendor, Scope::senderDomain}) {
        SCOPED_TRACE(std::string(toRaw(scope)));
        const auto offered = suggestion(scope);
        const std::string entity = sample.model.entity()->id;
        const std::string raw(toRaw(scope));
        // Two counters are stored under the same key, one for the suggested category and one for a
        // VAT treatment the suggestion does not mention. Refusing must silence both, as it is
        // about the vendor or domain and not about one value.
        for (const auto& [attribute, value] :
             std::vector<std::pair<std::string, std::string>>{{"category", categoryID},
                                                              {"vat_treatment", "exempt"}}) {
            // Replaces any counter the sample already holds for the same key, and leaves the
            // dismissed column to its default.
            sample.sql("INSERT OR REPLACE INTO correction_counter (entity_id, scope, key, attribute, "
                       "value, count, last_at) VALUES (?, ?, ?, ?, ?, 3, '2026-10-20T10:00:00Z')",
                       {entity, raw, offered.key, attribute, value});
        }
        sample.model.reviewing().setRuleSuggestion(offered);

        sample.model.reviewing().notFor(offered);

        EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
        // No counter for this key may stay active, and the next count shows that both rows were
        // marked and not deleted.
        EXPECT_EQ(count("SELECT count(*) FROM correction_counter WHERE scope = ? AND key = ? AND "
                        "dismissed = 0",
                        {raw, offered.key}),
                  0);
        EXPECT_EQ(count("SELECT count(*) FROM correction_counter WHERE scope = ? AND key = ? AND "
                        "dismissed = 1",
                        {raw, offered.key}),
                  2);
        EXPECT_TRUE(sample.model.toast().isEmpty());
    }
}

TEST_F(SuggestionAnswers, StoppingSuggestionsSwitchesTheSettingOff) {
    // Suggestions have to be on at the start, or the switch below would prove nothing.
    ASSERT_TRUE(sample.model.settings().suggestRules);
    sample.model.reviewing().setRuleSuggestion(suggestion(Scope::vendor));

    sample.model.reviewing().stopSuggestingRules();

    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    EXPECT_FALSE(sample.model.settings().suggestRules);
    // The model and the database are checked apart, since the setting has to outlast the running
    // model.
    EXPECT_EQ(setting("rules.suggest"), std::optional<std::string>("false"));
    EXPECT_EQ(sample.model.toast(), u("No more suggestions. Settings › Rules can turn them back on."));
    // With suggestions off, a fourth correction offers nothing.
    EXPECT_FALSE(Corrections::suggestion(sample.store(), documentID, std::nullopt));
}

TEST_F(SuggestionAnswers, RefusalsDropAFailedWriteButStillClearTheBar) {
    // notFor() writes to the counters; stopping suggestions and declining trust write to the
    // settings. Breaking both tables makes all three refusals fail to store.
    breakWrites("correction_counter");
    breakWrites("setting");
    sample.model.reviewing().setRuleSuggestion(suggestion(Scope::vendor));
    sample.model.reviewing().notFor(suggestion(Scope::vendor));
    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());

    sample.model.reviewing().setRuleSuggestion(suggestion(Scope::vendor));
    sample.model.reviewing().stopSuggestingRules();
    EXPECT_FALSE(sample.model.reviewing().ruleSuggestion());
    // The save failed, so the model's setting stays on, in step with the database.
    EXPECT_TRUE(sample.model.settings().suggestRules);
    EXPECT_EQ(sample.model.toast(), u("No more suggestions. Settings › Rules can turn them back on."));

    sample.model.reviewing().setTrustOffer(offer());
    sample.model.reviewing().decline(offer());
    EXPECT_FALSE(sample.model.reviewing().trustOffer());

    // None of the three failures may show an error or block the application.
    EXPECT_TRUE(sample.model.errorMessage().isEmpty());
    EXPECT_FALSE(sample.model.blocked());
}

TEST_F(SuggestionAnswers, TrustingAVendorSwitchesAutoApprovalOnForTheBusiness) {
    struct Case {
        const char* name;
        bool trainingWheels;
        const char* toast;
    };
    for (const Case& c : {
             Case{"training wheels", true,
                  " will be approved automatically. For the first month you still see them "
                  "first, tagged."},
             Case{"no training wheels", false,
                  " will be approved automatically when every check passes."},
         }) {
        SCOPED_TRACE(c.name);
        // The second pass starts on a vendor the first one already trusted, so the vendor and the
        // review settings are put back first. The events are not cleared.
        sample.sql("UPDATE vendor SET auto_approve = 0 WHERE id = ?", {vendorID});
        sample.sql("DELETE FROM setting WHERE key LIKE 'review.%'");
        // Saved to the store and loaded back into the model, so that both hold the same starting
        // settings before the offer is accepted.
        AppSettings start = AppSettings::load(sample.store());
        start.trainingWheels = c.trainingWheels;
        start.save(sample.store(), sample.clock->now(), sample.model.today());
        sample.model.setSettings(AppSettings::load(sample.store()));
        ASSERT_FALSE(sample.model.settings().autoApprove);
        sample.model.reviewing().setTrustOffer(offer());

        sample.model.reviewing().accept(offer());

        EXPECT_FALSE(sample.model.reviewing().trustOffer());
        // The helper returns the first value of any query; here it is the vendor's flag itself,
        // not a number of rows.
        EXPECT_EQ(count("SELECT auto_approve FROM vendor WHERE id = ?", {vendorID}), 1);
        EXPECT_TRUE(sample.model.settings().autoApprove);
        EXPECT_EQ(setting("review.auto_approve"), std::optional<std::string>("true"));
        // Switching on starts the training month today.
        EXPECT_EQ(sample.model.settings().autoApproveSince, sample.model.today());
        EXPECT_EQ(sample.model.toast(), u(vendorName + c.toast));
        // Events add up over the two passes, and the text is the same in both: one after the
        // first, two after the second.
        EXPECT_EQ(count("SELECT count(*) FROM event WHERE summary = ?",
                        {vendorName + ": approve automatically (after 3 approvals without an "
                                      "edit)"}),
                  c.trainingWheels ? 1 : 2);
    }
}

TEST_F(SuggestionAnswers, TrustingWhileAutoApprovalIsOnSavesNoSettings) {
    AppSettings on = AppSettings::load(sample.store());
    on.autoApprove = true;
    // Switched on long ago: the training month is over.
    on.save(sample.store(), sample.clock->now(), LocalDate::make(2026, 6, 1).value());
    sample.model.setSettings(AppSettings::load(sample.store()));
    ASSERT_TRUE(sample.model.settings().trainingWheels);
    // A value the model has not read: a save of its settings would overwrite it.
    sample.sql("UPDATE setting SET value_json = '90' WHERE key = 'review.auto_threshold'");

    // The vendor's flag is still set, but the business already approves automatically, so the
    // settings need no write and the 90 in the database survives.
    sample.model.reviewing().accept(offer());

    EXPECT_EQ(setting("review.auto_threshold"), std::optional<std::string>("90"));
    EXPECT_EQ(count("SELECT auto_approve FROM vendor WHERE id = ?", {vendorID}), 1);
    EXPECT_EQ(sample.model.toast(),
              u(vendorName + " will be approved automatically when every check passes."));
}

TEST_F(SuggestionAnswers, AFailedTrustIsReportedAndSwitchesNothingOn) {
    // Only the vendor table is broken. The settings could still be written, so finding automatic
    // approval off shows that a failed vendor write keeps it from being switched on.
    breakWrites("vendor");
    sample.model.reviewing().setTrustOffer(offer());
    const auto revision = sample.model.revision();

    sample.model.reviewing().accept(offer());

    EXPECT_FALSE(sample.model.reviewing().trustOffer());
    EXPECT_FALSE(sample.model.errorMessage().isEmpty());
    EXPECT_FALSE(sample.model.settings().autoApprove);
    // Holds both when the setting was never stored and when it is stored as something other than
    // true.
    EXPECT_FALSE(setting("review.auto_approve") == std::optional<std::string>("true"));
    EXPECT_TRUE(sample.model.toast().isEmpty());
    // An unchanged revision shows that the model was not reloaded after the failure.
    EXPECT_EQ(sample.model.revision(), revision);
}

TEST_F(SuggestionAnswers, DecliningKeepsTheVendorFromBeingOfferedAgain) {
    sample.model.reviewing().setTrustOffer(offer());

    sample.model.reviewing().decline(offer());

    EXPECT_FALSE(sample.model.reviewing().trustOffer());
    const auto declined = setting(std::string(Edits::trustDeclinedKey));
    ASSERT_TRUE(declined);
    // The id is looked for with its quotes, so that a longer id containing it, as "v10" contains
    // "v1", would not count as a match.
    EXPECT_NE(declined->find("\"" + vendorID + "\""), std::string::npos);
    // Declining is remembered in the setting alone; the vendor's own flag stays off.
    EXPECT_EQ(count("SELECT auto_approve FROM vendor WHERE id = ?", {vendorID}), 0);
    EXPECT_TRUE(sample.model.toast().isEmpty());
}

TEST(SuggestionAnswersWithoutStore, AcceptingWaitsForAStoreAndRefusingStillClears) {
    // With empty services the model has no store to write to, so the ids used here need not exist
    // anywhere.
    AppModel model{AppServices{}};
    const Corrections::Suggestion offered{Scope::vendor, "v", "Acme", "category", "c", "Rent",
                                          3,             "d"};
    const Edits::TrustOffer trust{"v", "Acme", 3};
    model.reviewing().setRuleSuggestion(offered);
    model.reviewing().setTrustOffer(trust);

    // These three answers need the store, and without one they do nothing: both offers stay as
    // they were, and no toast claims that anything was saved.
    model.reviewing().accept(offered);
    model.reviewing().stopSuggestingRules();
    model.reviewing().accept(trust);
    EXPECT_EQ(model.reviewing().ruleSuggestion(), offered);
    EXPECT_EQ(model.reviewing().trustOffer(), trust);
    EXPECT_TRUE(model.toast().isEmpty());

    // Refusing only has to take the bar away, so it works even when the refusal cannot be stored.
    model.reviewing().notFor(offered);
    model.reviewing().decline(trust);
    EXPECT_FALSE(model.reviewing().ruleSuggestion());
    EXPECT_FALSE(model.reviewing().trustOffer());
}

} // namespace suggestion_answers_test
} // namespace rz
