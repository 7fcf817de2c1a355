/*
 * Checks approving several queued documents at once: which reasons count as warnings, what the
 * sheet says and leaves out, and what the batch and its undo do to the stored documents. The
 * fixture's tests edit rows by SQL, reload the model, select documents and then approve through
 * the sheet or through approveAll directly. Approving and undoing finish later, so settle() has to
 * come before any check of their results. The interface locale is process-wide state: tests that
 * change it set it again before they end.
 */
#include "Review/BulkApprove.h"
#include "Review/ReviewFacet.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace bulk_approval_test {

using sample_model::SampleModel;

// Expected texts hold Arabic, accents and special spaces, so literals are decoded explicitly as
// UTF-8 before they are compared.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Each sentence is built from its code, so the text firstWarning returns shows which reason it
// picked. No reason names a field.
ReviewItem withReasons(const std::vector<const char*>& codes) {
    ReviewItem item;
    for (const char* code : codes) {
        item.reasons.push_back({code, std::string("Sentence of ") + code, std::nullopt});
    }
    return item;
}

TEST(BulkApprovalWarnings, OnlyReasonsOutsideTheQuietSixAreWarnings) {
    struct Case {
        std::vector<const char*> codes;
        bool warned;
        const char* first;
    };
    // The quiet codes are VENDOR_NEW and the five of the third case. The first warning follows the
    // order of the reasons, skipping quiet ones: LOW_CONFIDENCE wins over TOTALS_DONT_ADD_UP
    // because it stands earlier. Codes match by exact case, so vendor_new is not quiet.
    for (const Case& c : std::vector<Case>{
             {{}, false, ""},
             {{"VENDOR_NEW"}, false, ""},
             {{"KIND_UNSURE", "WOULD_AUTO_APPROVE", "NEEDS_PDF", "PDF_ENCRYPTED", "NO_TEXT"}, false, ""},
             {{"VENDOR_NEW", "POSSIBLE_DUPLICATE"}, true, "Sentence of POSSIBLE_DUPLICATE"},
             {{"VENDOR_NEW", "KIND_UNSURE", "LOW_CONFIDENCE", "TOTALS_DONT_ADD_UP"},
              true,
              "Sentence of LOW_CONFIDENCE"},
             {{"vendor_new"}, true, "Sentence of vendor_new"},
         }) {
        const ReviewItem item = withReasons(c.codes);
        EXPECT_EQ(ReviewFacet::hasWarnings(item), c.warned);
        EXPECT_EQ(ReviewFacet::firstWarning(item), u(c.first));
    }
}

// VAT that nobody has decided the treatment of is a warning: on a paper the
// ledger books without asking (a quote, a contract) a batch would book it
// as neither recoverable nor not; an invoice or a receipt is left out anyway.
TEST(BulkApprovalWarnings, VATWithoutADecidedTreatmentIsAWarning) {
    struct Case {
        std::optional<std::int64_t> vat;
        std::optional<VATTreatment> treatment;
        bool warned;
    };
    // It takes a VAT amount other than zero and a treatment that is absent or unknown. Zero or
    // missing VAT leaves nothing to decide, so no treatment is then needed.
    for (const Case& c : std::vector<Case>{
             {200000, std::nullopt, true},
             {200000, VATTreatment::unknown, true},
             {200000, VATTreatment::standard, false},
             {0, std::nullopt, false},
             {std::nullopt, std::nullopt, false},
         }) {
        // VENDOR_NEW is quiet, so a warning here can come from the VAT alone.
        ReviewItem item = withReasons({"VENDOR_NEW"});
        item.document.kind = DocumentRecord::Kind::other;
        item.document.vatMinor = c.vat;
        item.document.vatTreatment = c.treatment;
        // A failure prints the VAT amount, with -1 for none.
        EXPECT_EQ(ReviewFacet::hasWarnings(item), c.warned) << c.vat.value_or(-1);
        EXPECT_EQ(ReviewFacet::firstWarning(item),
                  c.warned ? u("Its VAT treatment is not decided yet.") : QString());
    }
}

class BulkApproval : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected texts are in English, so the shared language store is replaced before each test
        // by one whose platform language is en_GB.
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        // The tests index queued[0] to queued[2] without checking. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_GE(sample.model.review().size(), 3u);
        for (const ReviewItem& item : sample.model.review()) {
            queued << QString::fromStdString(item.id());
        }
    }
    DocumentRecord::Status status(const QString& id) {
        return sample.document(id.toStdString()).status;
    }
    // The batch's summary lines in the history.
    std::vector<std::string> summaries() {
        // Approvals recorded for one document carry its id; the batch's line has none, and the
        // NULL test picks it out. The texts are copied into strings, so they outlive the rows.
        return sample.store().writer().read([](Connection& c) {
            std::vector<std::string> found;
            c.forEachRow("SELECT summary FROM event WHERE kind = 'approved' AND document_id IS NULL",
                         {}, [&](const Row& row) { found.push_back(row.get<std::string>(0)); });
            return found;
        });
    }
    // Gives every queued document what an approval needs.
    void completeQueue() {
        // The amounts agree (10000 + 2000 = 12000) and the reasons are emptied, so a test that
        // then spoils one column knows what causes the outcome. Only documents still awaiting
        // review are touched.
        sample.sql("UPDATE document SET kind = 'receipt', net_minor = 10000, vat_minor = 2000, "
                   "total_minor = 12000, currency = 'MAD', vat_treatment = 'standard', "
                   "doc_date = '2026-10-20', review_reasons_json = '[]' WHERE status = 'needs_review'");
        // The SQL goes past the model, which shows the old values until it reloads. The ids are
        // then collected again, in the order of the visible queue.
        sample.model.reload();
        queued.clear();
        for (const ReviewItem& item : sample.model.visibleReview()) {
            queued << QString::fromStdString(item.id());
        }
    }

    SampleModel sample;
    QStringList queued;
};

TEST_F(BulkApproval, ABatchIsApprovedSummedUpAndTakenBackByOneUndo) {
    AppModel& model = sample.model;
    completeQueue();
    // The fourth id belongs to no queued document, so it must count neither in the title nor in
    // the batch: 3, not 4.
    model.setMultiSelection({queued[0], queued[1], queued[2], u("not in the queue")});
    model.reviewing().setBulkApproving(true);
    BulkApprove sheet;
    sheet.setModel(&model);
    EXPECT_EQ(sheet.title(), u("Approve 3 documents?"));
    EXPECT_EQ(sheet.sentence(), u("None of them has a warning."));
    EXPECT_EQ(sheet.approveLabel(), u("Approve 3"));
    EXPECT_EQ(sheet.toApprove(), (QStringList{queued[0], queued[1], queued[2]}));

    sheet.approve();
    // Approval has only been started at this point; the statuses, toast and undo step are checked
    // once it has finished.
    ASSERT_TRUE(sample.settle());
    for (const QString& id : {queued[0], queued[1], queued[2]}) {
        EXPECT_EQ(status(id), DocumentRecord::Status::approved) << id.toStdString();
    }
    EXPECT_TRUE(model.multiSelection().isEmpty());
    EXPECT_FALSE(model.reviewing().bulkApproving());
    EXPECT_EQ(model.toast(), u("Approved 3"));
    const auto lines = summaries();
    ASSERT_EQ(lines.size(), 1u);
    // Only the opening of the line and an en dash somewhere in it are fixed; the rest is left
    // open.
    EXPECT_TRUE(lines[0].starts_with("Approved 3 documents together (2026-10-"));
    EXPECT_NE(lines[0].find("\u2013"), std::string::npos);
    // Three approvals make a single undo step, so one undo takes all of them back.
    ASSERT_EQ(sample.undo.count(), 1);
    EXPECT_EQ(sample.undo.undoText(), u("Approve 3 Documents"));

    sample.undo.undo();
    // The undo runs in the background as well, so it needs its own wait.
    ASSERT_TRUE(sample.settle());
    for (const QString& id : {queued[0], queued[1], queued[2]}) {
        EXPECT_EQ(status(id), DocumentRecord::Status::needsReview) << id.toStdString();
    }
    EXPECT_EQ(model.toast(), u("3 approvals undone. Their numbers stay reserved."));
    EXPECT_FALSE(sample.undo.canRedo()) << "a batch taken back is not approved again by Redo";
    EXPECT_EQ(summaries().size(), 1u) << "the summary line stays";
}

// A thousand approvals take seconds: the batch and its undo run off the
// window, each under a progress line in the interface's language, and a
// second request while one runs approves nothing twice.
TEST_F(BulkApproval, TheBatchAndItsUndoRunOffTheWindowUnderAProgressLine) {
    AppModel& model = sample.model;
    completeQueue();
    model.setToast({});
    struct Case {
        const char* language;
        const char* approving;
        const char* undoing;
    };
    for (const Case& c : {Case{"en", "Approving 0 of 3…", "Undoing approvals: 0 of 3…"},
                          Case{"fr", "Approbation\u00A0: 0 sur 3…", "Annulation des approbations\u00A0: 0 sur 3…"},
                          Case{"ar", "جارٍ اعتماد 0 من 3…", "جارٍ إلغاء الاعتمادات: 0 من 3…"}}) {
        // The function refers to the loop's own case, so it must not be called once the loop is
        // over; the setLocale after the loop replaces it.
        Interface::setLocale([&c] { return std::string(c.language); });
        const QStringList batch{queued[0], queued[1], queued[2]};
        model.setMultiSelection({queued[0], queued[1], queued[2]});
        model.reviewing().approveAll(batch);
        // Checked before settle(), while the batch is still under way: the progress line is there
        // at once and has counted 0 of 3.
        ASSERT_FALSE(model.busy().isEmpty()) << c.language;
        EXPECT_EQ(model.busy().front(), u("\u00B7") + u(c.approving)) << c.language;
        EXPECT_FALSE(model.multiSelection().isEmpty()) << "emptied once the batch is done";
        // The same three ids again while the first request runs. One undo step and, at the end,
        // one summary line per language show that this request was refused.
        model.reviewing().approveAll(batch);
        ASSERT_TRUE(sample.settle());
        EXPECT_TRUE(model.multiSelection().isEmpty());
        for (const QString& id : batch) {
            EXPECT_EQ(status(id), DocumentRecord::Status::approved) << c.language;
        }
        // The toast is built through the same translation lookup, so the check holds in each of
        // the three languages.
        EXPECT_EQ(model.toast(), QString::fromStdString(L("Approved %lld", {3LL}))) << c.language;
        ASSERT_EQ(sample.undo.count(), 1) << "the refused second request left no step";

        sample.undo.undo();
        // Guards the front() below, which must not be called on an empty list.
        ASSERT_FALSE(model.busy().isEmpty());
        EXPECT_EQ(model.busy().front(), u("\u00B7") + u(c.undoing)) << c.language;
        ASSERT_TRUE(sample.settle());
        for (const QString& id : batch) {
            EXPECT_EQ(status(id), DocumentRecord::Status::needsReview) << c.language;
        }
        // The batch's step is gone from the stack, which lets the next language start from the
        // same state and again expect exactly 1.
        EXPECT_EQ(sample.undo.count(), 0);
    }
    Interface::setLocale([] { return std::string("en"); });
    // Undo removes no summary line, so three languages with one batch each leave 3.
    EXPECT_EQ(summaries().size(), 3u) << "one line per batch, none for the refused request";
}

TEST_F(BulkApproval, LateAndRefusedDocumentsStayAndAreCountedTheRefusedOneSelected) {
    AppModel& model = sample.model;
    completeQueue();
    // One dated in a closed month, one without a total.
    sample.sql("UPDATE document SET doc_date = '2026-08-12' WHERE id = ?", {queued[1].toStdString()});
    sample.sql("UPDATE document SET total_minor = NULL, net_minor = NULL, vat_minor = NULL "
               "WHERE id = ?",
               {queued[2].toStdString()});
    model.reload();
    // Goes past the sheet, which would have left out the incomplete document. The batch itself has
    // to sort the three into approved, late and refused.
    model.reviewing().approveAll({queued[0], queued[1], queued[2]});
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(status(queued[0]), DocumentRecord::Status::approved);
    EXPECT_EQ(status(queued[1]), DocumentRecord::Status::needsReview);
    EXPECT_EQ(status(queued[2]), DocumentRecord::Status::needsReview);
    EXPECT_EQ(model.toast(),
              u("Approved 1 · 1 late: approve them one by one to choose the month · 1 need a fix first"));
    // Of the two left behind, the refused one is selected and the late one is not.
    EXPECT_EQ(model.selectedReviewID(), queued[2]);

    // Undo counts the approvals it took back, not the documents asked for.
    sample.undo.undo();
    // The batch was asked for three documents but approved one, so the toast reads 1 and takes the
    // singular form.
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(status(queued[0]), DocumentRecord::Status::needsReview);
    EXPECT_EQ(model.toast(), u("1 approval undone. Its number stays reserved."));
    // In French and Arabic the count chooses the form too.
    for (const auto& [language, toast] :
         {std::pair{"fr", "1 approbation annulée. Son numéro reste réservé."},
          std::pair{"ar", "أُلغي 1 اعتماد. يبقى رقمه محجوزًا."}}) {
        Interface::setLocale([code = std::string(language)] { return code; });
        // The undo before this put the document back in the queue, so the same one can be approved
        // and undone once per language.
        model.reviewing().approveAll({queued[0]});
        ASSERT_TRUE(sample.settle());
        sample.undo.undo();
        ASSERT_TRUE(sample.settle());
        EXPECT_EQ(model.toast(), u(toast)) << language;
    }
    // Drops the function set in the loop, so later tests do not inherit Arabic.
    Interface::setLocale(nullptr);
}

TEST_F(BulkApproval, WarnedDocumentsAreLeftOutUnlessAsked) {
    AppModel& model = sample.model;
    completeQueue();
    // One quiet reason followed by one that warns: the document counts as warned, and the sheet
    // must quote the second text, not the first.
    sample.sql(R"(UPDATE document SET review_reasons_json = '[{"code":"VENDOR_NEW","text":"New"},)"
               R"({"code":"POSSIBLE_DUPLICATE","text":"Looks like one you have"}]' WHERE id = ?)",
               {queued[1].toStdString()});
    model.reload();
    model.setMultiSelection({queued[0], queued[1], queued[2]});
    BulkApprove sheet;
    sheet.setModel(&model);
    EXPECT_EQ(sheet.sentence(), u("1 of them has a warning:"));
    // Must hold before the next line reads element 0.
    ASSERT_EQ(sheet.warned().size(), 1);
    EXPECT_EQ(sheet.warned()[0].toMap()[u("warning")], u("Looks like one you have"));
    EXPECT_EQ(sheet.leaveOutLabel(), u("Leave out the 1 with a warning: it stays in the queue"));
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(sheet.leaveOutLabel(),
              u("Laisser de côté le 1 avec avertissement\u00A0: il reste dans la file"));
    Interface::setLocale(nullptr);
    // Leaving out warned documents is the sheet's default, so queued[1] is missing here. Switching
    // it off below brings the count from 2 back to 3.
    EXPECT_EQ(sheet.toApprove(), (QStringList{queued[0], queued[2]}));
    sheet.setLeaveOutWarnings(false);
    EXPECT_EQ(sheet.approveLabel(), u("Approve 3"));

    // Nothing selected: nothing to approve; approving an empty list still
    // reports, reloads and registers its (empty) undo.
    model.setMultiSelection({});
    // The sheet reads the model's current selection, so clearing it changes the title without
    // setting the model again.
    EXPECT_EQ(sheet.title(), u("Approve 0 documents?"));
    EXPECT_EQ(sheet.approveCount(), 0);
    model.reviewing().approveAll({});
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(model.toast(), u("Approved 0"));
    EXPECT_TRUE(summaries().empty());
    // The sheet never approved anything in this test, so the one step belongs to the empty batch.
    // That batch writes no summary line.
    EXPECT_EQ(sample.undo.count(), 1);
}

// The sheet never says "none" of documents the detail pane shows something
// to check on.
TEST_F(BulkApproval, TheSentenceCountsWhatTheDocumentsCarry) {
    AppModel& model = sample.model;
    completeQueue();
    // A lone quiet reason: not a warning, but still something to check.
    sample.sql(R"(UPDATE document SET review_reasons_json = '[{"code":"VENDOR_NEW","text":"New"}]')"
               R"( WHERE id = ?)",
               {queued[1].toStdString()});
    model.reload();
    model.setMultiSelection({queued[0], queued[1], queued[2]});
    BulkApprove sheet;
    sheet.setModel(&model);
    // The document is mentioned in the sentence yet stays in the batch: all 3 are approved and
    // none is left out.
    EXPECT_EQ(sheet.sentence(), u("None of them has a warning; 1 still has something to check."));
    EXPECT_EQ(sheet.toApprove().size(), 3);
    EXPECT_TRUE(sheet.leftOut().isEmpty());

    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(sheet.sentence(),
              u("Aucun ne porte d’avertissement\u00A0; 1 a encore quelque chose à vérifier."));
    Interface::setLocale([] { return std::string("ar"); });
    // Only the start and the end of the Arabic sentence are fixed; the wording of the count
    // between them is left open.
    EXPECT_TRUE(sheet.sentence().startsWith(u("لا يحمل أي منها تنبيهًا؛ لا يزال ")))
        << sheet.sentence().toStdString();
    EXPECT_TRUE(sheet.sentence().endsWith(u(" منها فيه ما يجب التحقق منه.")));
    Interface::setLocale([] { return std::string("en"); });
}

// A document the ledger would refuse is never approved in a batch, warning
// or not: the sheet names it with what it lacks, takes a missing rate in
// place and gives an undecided VAT the business's usual treatment.
TEST_F(BulkApproval, IncompleteDocumentsAreLeftOutWithWhatTheyLackAndARateIsTakenInPlace) {
    AppModel& model = sample.model;
    completeQueue();
    ASSERT_GE(queued.size(), 3);
    const std::string empty = queued[0].toStdString();
    const std::string dinars = queued[1].toStdString();
    const std::string undecided = queued[2].toStdString();
    // Of no kind, amounts read but no currency: what became a ledger entry
    // of dashes.
    sample.sql("UPDATE document SET kind = 'unknown', currency = NULL, vendor_id = NULL, "
               "counterparty_name = NULL, origin_path = 'inbox/scan-0042.pdf' WHERE id = ?",
               {empty});
    // The amounts are now in a currency other than the business's own, with no rate known for the
    // document's date.
    sample.sql("UPDATE document SET currency = 'KWD' WHERE id = ?", {dinars});
    sample.sql("UPDATE document SET vat_treatment = NULL WHERE id = ?", {undecided});
    model.reload();
    model.setMultiSelection({queued[0], queued[1], queued[2]});
    BulkApprove sheet;
    sheet.setModel(&model);
    // Even with warned documents let in, incomplete ones stay out: the title still counts the 3
    // selected, while the button offers 0.
    sheet.setLeaveOutWarnings(false);
    EXPECT_EQ(sheet.title(), u("Approve 3 documents?"));
    EXPECT_EQ(sheet.leftOutSentence(), u("3 can't be approved until they're complete:"));
    EXPECT_EQ(sheet.sentence(), QString()) << "all left out: only what they lack is said";
    EXPECT_TRUE(sheet.toApprove().isEmpty());
    EXPECT_EQ(sheet.approveLabel(), u("Approve 0"));
    // A copy of the list as it stands now; the row checks below do not see later changes in the
    // sheet. Rows follow the order of the selection.
    const QVariantList leftOut = sheet.leftOut();
    ASSERT_EQ(leftOut.size(), 3);
    const auto row = [&](int index) { return leftOut[index].toMap(); };
    // With neither vendor nor counterparty, the row is named after the file, without its folder.
    // It lacks a currency too, but only the missing kind is reported. The empty fix means the
    // sheet offers no remedy in place.
    EXPECT_EQ(row(0)[u("vendor")], u("scan-0042.pdf"));
    EXPECT_EQ(row(0)[u("lacks")], u("Choose what kind of document this is first."));
    EXPECT_EQ(row(0)[u("fix")], QString());
    EXPECT_EQ(row(1)[u("lacks")],
              u("No rate for KWD on 20\u00A0Oct. Enter one, or connect to fetch it."));
    // The fix value tells which remedy the row offers: rate comes with the two halves of the
    // equation to fill in, vat with a label for the usual treatment.
    EXPECT_EQ(row(1)[u("fix")], u("rate"));
    EXPECT_EQ(row(1)[u("rateLead")], u("1 KWD ="));
    EXPECT_EQ(row(1)[u("rateBase")], QString::fromStdString(model.entity()->baseCurrency.code()));
    EXPECT_EQ(row(2)[u("lacks")], u("Choose how its VAT is treated first."));
    EXPECT_EQ(row(2)[u("fix")], u("vat"));
    EXPECT_EQ(row(2)[u("vatLabel")], u("Treat its VAT as standard"));

    // Typed in place, in the interface's own way of writing numbers, the
    // rate goes to the rate book and the document joins the batch.
    EXPECT_EQ(sheet.saveRate(queued[1], u("abc")),
              QString::fromStdString(
                  L("That isn't a rate: type how many %@ one %@ was worth, a number above zero.",
                    {model.entity()->baseCurrency.code(), "KWD"})));
    // An empty answer means the rate was accepted; a refusal returns the sentence to show. The
    // decimal comma is understood and the approved document holds the rate as 32.5.
    EXPECT_EQ(sheet.saveRate(queued[1], u("32,5")), QString());
    // The saved rate counts at once, without a reload by the test.
    EXPECT_EQ(sheet.toApprove(), QStringList{queued[1]});
    sheet.useDefaultVatTreatment(queued[2]);
    // The treatment is written to the document itself right away, before any approval.
    EXPECT_EQ(sample.document(undecided).vatTreatment, VATTreatment::standard);
    EXPECT_EQ(sheet.toApprove(), (QStringList{queued[1], queued[2]}));
    ASSERT_EQ(sheet.leftOut().size(), 1);

    // Approves the two completed documents. The one without a kind is still selected, but stays in
    // the queue and is not counted in the toast.
    sheet.approve();
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(status(queued[0]), DocumentRecord::Status::needsReview);
    for (const QString& id : {queued[1], queued[2]}) {
        EXPECT_EQ(status(id), DocumentRecord::Status::approved) << id.toStdString();
    }
    EXPECT_EQ(sample.document(dinars).rateToBase, "32.5");
    EXPECT_EQ(model.toast(), u("Approved 2"));
}

TEST_F(BulkApproval, AReadOnlyCopyApprovesNothing) {
    AppModel& model = sample.model;
    completeQueue();
    // From here on the model shows a copy of a bundle, and approveAll must do nothing although the
    // document is complete.
    model.setBundleCopy(BundleCopyInfo{"bundle.zip", "ab", model.services().clock->now(), "Stone Bay", "Oct"});
    model.setMultiSelection({queued[0]});
    model.reviewing().approveAll({queued[0]});
    // Waits all the same, so that a batch started against the rule would have finished and shown
    // up in the checks below.
    ASSERT_TRUE(sample.settle());
    EXPECT_EQ(status(queued[0]), DocumentRecord::Status::needsReview);
    // A finished batch empties the selection, so its survival shows that none ran.
    EXPECT_FALSE(model.multiSelection().isEmpty());
    EXPECT_EQ(sample.undo.count(), 0);
}

} // namespace bulk_approval_test
} // namespace rz
