/*
 * Drives a RuleEditorForm over a sample model the way the editor would: begin a rule, edit its
 * rows by index, let the dry run come back, then save and look at what the store holds. Edits
 * change the rule at once, while the preview follows later, so tests that read the preview call
 * settle() first. The fixture holds the sample, the form and a few queries on the store. The last
 * test checks the preview's sentence on its own, without a form.
 */
#include "Rules/RuleEditorForm.h"

#include "Review/ReviewFacet.h"
#include "app/model/SampleModel.h"
#include "store/Business.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace rule_editor_form_test {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using sample_model::SampleModel;

class RuleEditorFormOverSample : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected headings, problems and sentences below are compared as English text, so the
        // language is set before the form gets its model.
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        form.setModel(&sample.model);
    }

    // Lets the dry run asked for last come back.
    void settle() {
        // Pumps for at least 50 ms even if previewing() is false at first, which leaves time for a
        // dry run that has yet to start, and gives up after 20 seconds. The assertion at the end
        // returns from this helper only: the test that called it is marked as failed but carries
        // on.
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while ((form.previewing() || timer.elapsed() < 50) && timer.elapsed() < 20000);
        ASSERT_FALSE(form.previewing());
    }
    // The vendor with the most documents still in play, and how many.
    std::pair<std::string, std::int64_t> busiestVendor() {
        // Ties are broken by name, so the same vendor is found on each run. With no matching row
        // the pair keeps its defaults, an empty name and 0.
        return sample.store().writer().read([](Connection& c) {
            std::pair<std::string, std::int64_t> found;
            c.forEachRow("SELECT v.name, COUNT(*) AS n FROM document d JOIN vendor v ON "
                         "v.id = d.vendor_id WHERE d.status != 'rejected' GROUP BY v.id "
                         "ORDER BY n DESC, v.name LIMIT 1",
                         {}, [&](const Row& row) {
                             found = {row.get<std::string>(0), row.get<std::int64_t>(1)};
                         });
            return found;
        });
    }
    // A new rule tagging the vendor's documents "#looked at".
    void beginTagging(const std::string& vendor) {
        // begin() leaves one action in place, so action 0 can be changed directly, whereas a
        // condition has to be added before its text can be set.
        form.begin({}, false);
        form.setName(QStringLiteral("Look at these"));
        form.addCondition();
        form.setConditionText(0, QString::fromStdString(vendor));
        form.chooseActionKey(0, QStringLiteral("tag"));
        form.setActionValue(0, QStringLiteral("#looked at"));
    }
    std::int64_t taggedDocuments() {
        return sample.store().writer().read([](Connection& c) {
            // The tag typed as "#looked at" is held as "looked-at" and looked for in the notes
            // with its "#" in front.
            return c.fetchValue<std::int64_t>(
                        "SELECT COUNT(*) FROM document WHERE notes LIKE '%#looked-at%'", {})
                .value_or(0);
        });
    }
    std::int64_t storedRules() {
        return static_cast<std::int64_t>(sample.model.reviewing().rules().size());
    }
    QString conditionKey(int index) {
        return form.conditions().at(index).toMap().value(QStringLiteral("key")).toString();
    }
    QString actionKey(int index) {
        return form.actions().at(index).toMap().value(QStringLiteral("key")).toString();
    }

    // Declared before the form, so it is destroyed after it: the form holds a pointer to this
    // sample's model.
    SampleModel sample;
    RuleEditorForm form;
};

TEST_F(RuleEditorFormOverSample, ANewRuleStartsFilingUnderTheFirstCategoryWithoutPreview) {
    form.begin({}, false);
    EXPECT_EQ(form.heading(), QStringLiteral("New rule"));
    EXPECT_TRUE(form.spec().when.empty());
    ASSERT_FALSE(sample.model.categories().empty());
    // The starting action takes its name from the model's first category, which is why the list
    // must not be empty.
    EXPECT_EQ(form.spec().then,
              (std::vector<Action>{Action::setCategory(sample.model.categories().front().name)}));
    settle();
    EXPECT_FALSE(form.hasPreview());
    EXPECT_FALSE(form.canApply());
    EXPECT_TRUE(form.envelopeNote().isEmpty());
}

TEST_F(RuleEditorFormOverSample, AStoredRuleAndADraftedOneOpenAsTheyAre) {
    const RuleSpec stored{"Hosting",
                          {Condition::senderDomain("*.nimbusly.com"),
                           Condition::kind(DocumentRecord::Kind::invoice)},
                          {Action::tag("hosting"), Action::flag()}};
    std::string id;
    // The lambda runs against the stored rules and hands the new id out through the capture;
    // std::nullopt means that the change went through.
    ASSERT_EQ(sample.model.reviewing().ruleChange([&](Rules& rules) {
        id = rules.save(stored, std::nullopt, sample.clock->now()).id;
    }),
              std::nullopt);
    form.begin(QString::fromStdString(id), false);
    EXPECT_EQ(form.heading(), QStringLiteral("Rule"));
    EXPECT_EQ(form.ruleID(), QString::fromStdString(id));
    EXPECT_EQ(form.spec(), stored);
    EXPECT_EQ(form.conditionCount(), 2);
    EXPECT_EQ(conditionKey(1), QStringLiteral("kind"));

    const RuleSpec drafted{"nimbusly.com → Hosting",
                           {Condition::senderDomain("nimbusly.com")},
                           {Action::setCategory("Hosting")}};
    sample.model.reviewing().setDraftRule(DraftRule{QStringLiteral("draft"), drafted});
    RuleEditorForm fromDraft;
    fromDraft.setModel(&sample.model);
    // The stored rule's id is passed as well, yet with true as second argument the draft wins. The
    // form then has no rule ID, so it stands for a new rule rather than an edit of "Hosting".
    fromDraft.begin(QString::fromStdString(id), true);
    EXPECT_EQ(fromDraft.heading(), QStringLiteral("New rule"));
    EXPECT_TRUE(fromDraft.ruleID().isEmpty());
    EXPECT_EQ(fromDraft.spec(), drafted);
}

TEST_F(RuleEditorFormOverSample, RowsAreChangedAddedAndRemovedInPlace) {
    form.begin({}, false);
    // Counts the signals for rows added or removed, as opposed to edits within a row.
    QSignalSpy counts(&form, &RuleEditorForm::rowCountsChanged);
    form.addCondition();
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(form.spec().when, (std::vector<Condition>{Condition::vendorNameContains("")}));
    // The last condition cannot be removed: the call below is ignored and the count stays 1. The
    // same limit holds for actions further down.
    EXPECT_FALSE(form.canRemoveCondition());
    form.removeCondition(0);
    EXPECT_EQ(form.conditionCount(), 1);

    form.setConditionText(0, QStringLiteral(" Nimbusly "));
    EXPECT_EQ(form.spec().when.front(), Condition::vendorNameContains(" Nimbusly "));
    // Typing does not add or remove rows: the fields keep their focus.
    EXPECT_EQ(counts.count(), 1);
    // Changing the key starts the row afresh instead of carrying the typed text over: " Nimbusly "
    // is gone and the address is empty. A kind has no blank state and starts as an invoice.
    form.chooseConditionKey(0, QStringLiteral("senderEmail"));
    EXPECT_EQ(form.spec().when.front(), Condition::senderEmail(""));
    form.chooseConditionKey(0, QStringLiteral("kind"));
    EXPECT_EQ(form.spec().when.front(), Condition::kind(DocumentRecord::Kind::invoice));
    // On a kind row the text is the stored name of the kind, so "receipt" picks a value rather
    // than being kept as typed.
    form.setConditionText(0, QStringLiteral("receipt"));
    EXPECT_EQ(form.spec().when.front(), Condition::kind(DocumentRecord::Kind::receipt));

    form.addCondition();
    EXPECT_TRUE(form.canRemoveCondition());
    form.removeCondition(0);
    // Row 0 was the receipt condition; what is left is the blank vendor row added after it.
    EXPECT_EQ(form.spec().when, (std::vector<Condition>{Condition::vendorNameContains("")}));
    EXPECT_FALSE(form.canRemoveCondition());

    EXPECT_FALSE(form.canRemoveAction());
    form.addAction();
    EXPECT_EQ(form.spec().then.back(), Action::tag(""));
    EXPECT_TRUE(form.canRemoveAction());
    // The value is cleaned as it is set: the "#" goes and the space becomes a hyphen. The row
    // shows the cleaned form too, not the text as typed.
    form.setActionValue(1, QStringLiteral("#home office"));
    EXPECT_EQ(form.spec().then.back(), Action::tag("home-office"));
    EXPECT_EQ(form.actions().at(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("home-office"));
    // A new key brings its own starting value, here reverseCharge, which the next call then
    // replaces.
    form.chooseActionKey(0, QStringLiteral("setVatTreatment"));
    EXPECT_EQ(form.spec().then.front(), Action::setVatTreatment(VATTreatment::reverseCharge));
    form.setActionValue(0, QStringLiteral("exempt"));
    EXPECT_EQ(form.spec().then.front(), Action::setVatTreatment(VATTreatment::exempt));
    form.chooseActionKey(0, QStringLiteral("paid"));
    EXPECT_EQ(actionKey(0), QStringLiteral("paid"));
    form.removeAction(0);
    EXPECT_EQ(form.spec().then, (std::vector<Action>{Action::tag("home-office")}));
    // Out of range is ignored.
    form.removeAction(3);
    form.setConditionText(-1, QStringLiteral("x"));
    EXPECT_EQ(form.actionCount(), 1);
}

TEST_F(RuleEditorFormOverSample, FilingUnderABusinessWaitsForASecondOne) {
    form.begin({}, false);
    // Reads the options anew on each call, so the same lambda serves before and after the second
    // business exists.
    const auto offersFiling = [this] {
        for (const QVariant& option : form.actionOptions()) {
            if (option.toMap().value(QStringLiteral("value")) == QStringLiteral("setEntity")) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(offersFiling());
    Business::add(sample.store(),
                  Business::NewBusiness{.name = "Atelier Nord",
                              .legalName = std::nullopt,
                              .country = "FR",
                              .baseCurrency = Currency::eur(),
                              .vatNumber = std::nullopt,
                              .language = "en"},
                  sample.clock->now());
    // The business was added straight to the store, so the model has to be reloaded before the
    // form can offer it. Events are then processed so that queued notifications are delivered.
    sample.model.reload();
    QCoreApplication::processEvents();
    EXPECT_TRUE(offersFiling());
    form.chooseActionKey(0, QStringLiteral("setEntity"));
    // The action starts with the other business, not with the one the sample is working in.
    EXPECT_EQ(form.spec().then.front(), Action::setEntity("Atelier Nord"));
    EXPECT_EQ(form.businessOptions().size(), 2);
}

TEST_F(RuleEditorFormOverSample, TheDryRunFollowsTheRuleAsItIsTyped) {
    const auto [vendor, documents] = busiestVendor();
    // The sentence expected below uses the plural; with a single document it would read "1
    // document".
    ASSERT_GE(documents, 2);
    form.begin({}, false);
    form.chooseActionKey(0, QStringLiteral("flag"));
    form.addCondition();
    settle();
    // A blank vendor condition matches nothing.
    ASSERT_TRUE(form.hasPreview());
    // A preview with no rows is not the same as having no preview: the dry run took place, found
    // nothing and has a sentence of its own.
    EXPECT_EQ(form.previewSentence(), QStringLiteral("This rule wouldn't have matched anything yet."));
    EXPECT_FALSE(form.canApply());

    form.setConditionText(0, QString::fromStdString(vendor));
    settle();
    ASSERT_TRUE(form.hasPreview());
    // The preview holds a row for each matching document, changed or not; wouldChange is counted
    // apart and may be smaller.
    EXPECT_EQ(form.preview()->rows.size(), static_cast<std::size_t>(documents));
    const auto changing = form.preview()->wouldChange;
    EXPECT_EQ(form.previewSentence(),
              QStringLiteral("This rule would have matched %1 documents; %2 would change.")
                  .arg(documents)
                  .arg(changing));
    // At most six rows are shown: 4 documents would give 4 rows and 10 would give 6, while the
    // sentence still counts them all.
    EXPECT_EQ(form.previewRows().size(), std::min<qsizetype>(documents, 6));
    // Matching is not enough to apply. If the matching documents already are as the rule would
    // make them, wouldChange is 0 and there is nothing to apply.
    EXPECT_EQ(form.canApply(), changing > 0);
    EXPECT_EQ(form.applyTitle(), QStringLiteral("Save and apply to %1").arg(changing));
}

TEST_F(RuleEditorFormOverSample, ARuleWithoutConditionsHasNoPreview) {
    form.begin({}, false);
    form.chooseActionKey(0, QStringLiteral("flag"));
    settle();
    // With no condition row there is no preview at all, unlike a blank row, which gives an empty
    // one.
    EXPECT_FALSE(form.hasPreview());
    EXPECT_TRUE(form.previewRows().isEmpty());
    EXPECT_FALSE(form.canApply());
}

TEST_F(RuleEditorFormOverSample, TheEnvelopeNoteFollowsTheUsableConditions) {
    form.begin({}, false);
    form.addCondition();
    form.chooseConditionKey(0, QStringLiteral("senderDomain"));
    form.setConditionText(0, QStringLiteral("nimbusly.com"));
    EXPECT_TRUE(form.envelopeNote().isEmpty());
    // The same condition had no note under the starting action; choosing "ignore" brings it up.
    form.chooseActionKey(0, QStringLiteral("ignore"));
    EXPECT_TRUE(form.envelopeNote().startsWith(QStringLiteral("Checked on the envelope")));
    // A blank vendor condition does not count; a typed one does.
    form.addCondition();
    EXPECT_TRUE(form.envelopeNote().startsWith(QStringLiteral("Checked on the envelope")));
    // One usable condition that needs more than the envelope is enough to change the note,
    // although the domain condition is still there.
    form.setConditionText(1, QStringLiteral("Nimbus"));
    EXPECT_TRUE(form.envelopeNote().startsWith(QStringLiteral("Only the sender and the subject")));
    // Only blank conditions: nothing to check on the envelope.
    form.setConditionText(0, QStringLiteral("  "));
    form.setConditionText(1, QString());
    // Blank conditions are skipped one by one, so they do not spoil a usable one, but a rule left
    // with none gets the same note as a rule that cannot be checked on the envelope.
    EXPECT_TRUE(form.envelopeNote().startsWith(QStringLiteral("Only the sender and the subject")));
}

TEST_F(RuleEditorFormOverSample, SavingStoresTheUsableRuleAndClosesTheSheet) {
    form.begin({}, false);
    form.setName(QStringLiteral("  Nimbusly \"hosting\"  "));
    form.addCondition();
    form.setConditionText(0, QStringLiteral("Nimbusly"));
    // This second row gets only spaces and is dropped on saving. The third needs no text, since a
    // kind condition starts as an invoice and is usable as it stands.
    form.addCondition();
    form.setConditionText(1, QStringLiteral("   "));
    form.addCondition();
    form.chooseConditionKey(2, QStringLiteral("kind"));
    QSignalSpy saved(&form, &RuleEditorForm::saved);
    // The sample may come with rules of its own, so the counts are compared with this one instead
    // of with fixed numbers.
    const auto before = storedRules();
    ASSERT_TRUE(form.save(false));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(form.problem().isEmpty());
    const auto rules = sample.model.reviewing().rules();
    ASSERT_EQ(static_cast<std::int64_t>(rules.size()), before + 1);
    // The name as typed, the blank condition left out.
    EXPECT_EQ(rules.back().spec.name, "  Nimbusly \"hosting\"  ");
    EXPECT_EQ(rules.back().spec.when,
              (std::vector<Condition>{Condition::vendorNameContains("Nimbusly"),
                                      Condition::kind(DocumentRecord::Kind::invoice)}));

    // Saving a stored rule changes it in place.
    RuleEditorForm again;
    again.setModel(&sample.model);
    // Beginning with the stored id ties this second form to that rule, which is why the save
    // leaves the number of rules at before + 1.
    again.begin(QString::fromStdString(rules.back().record.id), false);
    again.setName(QStringLiteral("Nimbusly"));
    ASSERT_TRUE(again.save(false));
    EXPECT_EQ(storedRules(), before + 1);
    EXPECT_EQ(sample.model.reviewing().rules().back().spec.name, "Nimbusly");
}

TEST_F(RuleEditorFormOverSample, SaveAndApplyChangesTheMatchingDocuments) {
    beginTagging(busiestVendor().first);
    // save(true) needs the finished dry run of this very rule, so the form has to settle first.
    settle();
    ASSERT_TRUE(form.canApply());
    const auto revision = sample.model.revision();
    ASSERT_TRUE(form.save(true));
    // Applying has to move the model's revision, and the tag has to be found in the stored
    // documents.
    EXPECT_GT(sample.model.revision(), revision);
    EXPECT_GT(taggedDocuments(), 0);
}

// While the dry run of the rule as now typed is still out, the count shown
// is the previous rule's: "Save and apply" stays offered but cannot be
// pressed, and a save that applies is refused without writing anything.
TEST_F(RuleEditorFormOverSample, SaveAndApplyWaitsForTheDryRunOfTheRuleOnScreen) {
    const std::string vendor = busiestVendor().first;
    beginTagging(vendor);
    settle();
    ASSERT_TRUE(form.canApply());
    const QString seen = form.applyTitle();

    // No settle() comes between this edit and the checks that follow, so they see the form while
    // the new dry run is still out. The old title stays in view, but pressing it is refused.
    form.setConditionText(0, QString::fromStdString(vendor) + QStringLiteral(" nowhere"));
    EXPECT_TRUE(form.offersApply());
    EXPECT_FALSE(form.canApply());
    EXPECT_EQ(form.applyTitle(), seen);
    const auto before = storedRules();
    EXPECT_FALSE(form.save(true));
    EXPECT_EQ(storedRules(), before);
    EXPECT_EQ(taggedDocuments(), 0);
    settle();
    EXPECT_FALSE(form.offersApply()) << "the rule as typed matches nothing";
    // Refused for another reason this time: the dry run is in, but it found nothing to change.
    EXPECT_FALSE(form.save(true));
    EXPECT_EQ(storedRules(), before);

    // Typed back, it can be applied once its own dry run is in.
    form.setConditionText(0, QString::fromStdString(vendor));
    // The text equals the one already tried, yet the earlier preview is not taken up again; the
    // form waits for a new dry run.
    EXPECT_FALSE(form.canApply());
    settle();
    ASSERT_TRUE(form.canApply());
    EXPECT_EQ(form.applyTitle(), seen);
    ASSERT_TRUE(form.save(true));
    EXPECT_EQ(storedRules(), before + 1);
    EXPECT_GT(taggedDocuments(), 0);
}

TEST_F(RuleEditorFormOverSample, RefusedSavesKeepTheSheetOpenWithTheProblem) {
    // A null problem marks the case whose message holds the business's name and so has to be put
    // together at run time.
    struct Case {
        const char* name;
        const char* condition;
        bool archived;
        const char* problem;
    };
    for (const Case& c : {
             Case{"   ", "Nimbusly", false, "Give the rule a name."},
             Case{"Hosting", "  ", false, "Add at least one condition and one action."},
             Case{"Hosting", "Nimbusly", true, nullptr},
         }) {
        // There is no WHERE clause, so all businesses get the flag. It is written on each pass,
        // which keeps one case from leaking into the next, and the reload makes the model see it.
        sample.sql("UPDATE entity SET archived = ?", {c.archived});
        sample.model.reload();
        // A new form for each case, so that no problem or row from the case before is left over.
        RuleEditorForm refused;
        refused.setModel(&sample.model);
        refused.begin({}, false);
        refused.setName(QString::fromUtf8(c.name));
        refused.addCondition();
        refused.setConditionText(0, QString::fromUtf8(c.condition));
        QSignalSpy saved(&refused, &RuleEditorForm::saved);
        const auto before = storedRules();
        // A plain save: applying waits for the dry run, which is not asked
        // for here.
        EXPECT_FALSE(refused.save(false));
        EXPECT_EQ(saved.count(), 0);
        const QString expected = c.problem ? QString::fromUtf8(c.problem)
                                           : QString::fromStdString(sample.model.entity()->name) +
                                                 QString::fromUtf8(" is archived, so it's read-only. Unarchive it in "
                                                                "Settings › Business to change it.");
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(refused.problem(), expected);
        EXPECT_EQ(storedRules(), before);
        // Every edit is kept, the blank condition included.
        EXPECT_EQ(refused.conditionCount(), 1);
        EXPECT_EQ(refused.name(), QString::fromUtf8(c.name));
    }
}

TEST(RuleEditorPreviewSentence, CountsAndTheLimitInEnglishFrenchAndArabic) {
    Rules::Preview preview;
    // Empty rows will do, since the sentence is built from their number and not from what they
    // contain.
    preview.rows.resize(40);
    preview.wouldChange = 3;
    struct Case {
        const char* language;
        bool truncated;
        const char* sentence;
    };
    for (const Case& c : {
             Case{"en", false, "This rule would have matched 40 documents; 3 would change."},
             Case{"en", true,
                  "This rule would have matched 40 documents (in the 10,000 most recent); 3 would "
                  "change."},
             Case{"fr", false, "Cette règle aurait concerné 40 documents, dont 3 à modifier."},
             Case{"ar", false, "كانت هذه القاعدة ستطابق 40 مستندًا؛ سيتغيّر منها 3."},
         }) {
        // The lambda refers to c, so it must not be called after its pass. The next pass replaces
        // it, and the line after the loop does so for the last case.
        Interface::setLocale([&] { return std::string(c.language); });
        preview.truncated = c.truncated;
        EXPECT_EQ(previewSentence(preview), QString::fromUtf8(c.sentence));
    }
    Interface::setLocale([] { return std::string("en"); });
    // One row switches the sentence to the singular "document". With no rows it becomes a
    // different sentence without numbers.
    preview.rows.resize(1);
    preview.wouldChange = 0;
    preview.truncated = false;
    EXPECT_EQ(previewSentence(preview),
              QStringLiteral("This rule would have matched 1 document; 0 would change."));
    preview.rows.clear();
    EXPECT_EQ(previewSentence(preview), QStringLiteral("This rule wouldn't have matched anything yet."));
    // The locale is shared by the whole process; taking the override away keeps it from reaching
    // later tests.
    Interface::setLocale(nullptr);
}

} // namespace rule_editor_form_test
} // namespace rz
