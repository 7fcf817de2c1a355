/*
 * Tests the sheets and pickers of the review: rejecting a document, choosing its VAT treatment or
 * category, and the quick look. The first tests call plain functions for sizes, key handling,
 * matching and highlight movement, with no model. The others run on a sample business, where the
 * sheets, the pickers and the model share one state: opening a picker sets it, and a choice clears
 * it and writes to the document. Where a test changes the database directly, it reloads the model
 * before asking the pickers or the quick look again.
 */
#include "Review/ReviewSheets.h"

#include "Review/ReviewFacet.h"
#include "app/Detail/DetailPageBooks.h"
#include "app/model/SampleModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace review_sheets_test {

using detail_page_books::storeBox;
using sample_model::SampleModel;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The code is optional because a category may have none; the matching test needs one such
// category, "Meals".
CategoryRecord category(const char* id, const char* name, std::optional<std::string> code,
                        bool archived = false) {
    return {id, "biz", name, std::nullopt, CategoryRecord::Kind::expense, std::move(code), 0,
            archived};
}

std::vector<std::string> names(const std::vector<CategoryRecord>& categories) {
    std::vector<std::string> shown;
    for (const auto& c : categories) {
        shown.push_back(c.name);
    }
    return shown;
}

// The sizes fit 70% of the screen's width and 88% of its height, up to 980 by 880: a width of 1600
// would give 1120 and is cut to 980, while 1200 by 900 gives 840 by 792. An unknown or empty
// screen gets the same size as 1200 by 900.
TEST(ReviewSheetSizes, QuickLookFollowsTheScreenWithinItsLimits) {
    struct Case {
        std::optional<QSizeF> screen;
        QSizeF size;
    };
    for (const Case& c : std::vector<Case>{
             {QSizeF(1600, 1000), QSizeF(980, 880)},
             {QSizeF(1200, 900), QSizeF(840, 792)},
             {std::nullopt, QSizeF(840, 792)},
             {QSizeF(0, 0), QSizeF(840, 792)},
         }) {
        EXPECT_EQ(quickLookSize(c.screen), c.size);
    }
    // The category list grows a row at a time up to 300 points.
    for (const auto& [count, height] : std::vector<std::pair<int, int>>{
             {0, 27}, {1, 27}, {2, 54}, {11, 297}, {12, 300}, {40, 300}}) {
        // A row takes 27 points, so 11 rows need 297 and 12 would need 324, which is cut to 300.
        // An empty list still keeps the height of one row.
        EXPECT_EQ(categoryListHeight(count), height) << count;
    }
}

// Digits 1 to 5 choose the entries at index 0 to 4 and leave the highlight where it was, so "3"
// gives exempt with the highlight still on 0. Return and Space choose the highlighted entry. An
// arrow at either end counts as handled although nothing moves, while 0, 6 and letters are left
// unhandled for others to use.
TEST(VatPickerKeys, DigitsChooseArrowsMoveWithinTheEndsOthersPassOn) {
    struct Case {
        int key;
        const char* text;
        int highlighted;
        bool handled;
        int after;
        std::optional<VATTreatment> chosen;
        bool close;
    };
    for (const Case& c : std::vector<Case>{
             {Qt::Key_3, "3", 0, true, 0, VATTreatment::exempt, false},
             {Qt::Key_1, "1", 4, true, 4, VATTreatment::standard, false},
             {Qt::Key_5, "5", 0, true, 0, VATTreatment::unknown, false},
             {Qt::Key_0, "0", 2, false, 2, std::nullopt, false},
             {Qt::Key_6, "6", 2, false, 2, std::nullopt, false},
             {Qt::Key_Left, "", 0, true, 0, std::nullopt, false},
             {Qt::Key_Left, "", 3, true, 2, std::nullopt, false},
             {Qt::Key_Right, "", 3, true, 4, std::nullopt, false},
             {Qt::Key_Right, "", 4, true, 4, std::nullopt, false},
             {Qt::Key_Return, "\r", 3, true, 3, VATTreatment::notRecoverable, false},
             {Qt::Key_Space, " ", 1, true, 1, VATTreatment::reverseCharge, false},
             {Qt::Key_Escape, "", 1, true, 1, std::nullopt, true},
             {Qt::Key_A, "a", 1, false, 1, std::nullopt, false},
         }) {
        const VatPickerKey outcome = vatPickerKey(c.key, u(c.text), c.highlighted);
        EXPECT_EQ(outcome.handled, c.handled) << c.key;
        EXPECT_EQ(outcome.highlighted, c.after) << c.key;
        EXPECT_EQ(outcome.chosen, c.chosen) << c.key;
        EXPECT_EQ(outcome.close, c.close) << c.key;
    }
}

// The query is trimmed, and a blank one lists every category that is not archived. "13" finds
// "Rent 13" by its name, since its code 613 does not start with 13. "61" finds it by code and
// still leaves out the archived category whose code is exactly 61. Codes respect case, so "AB"
// matches AB1 and "ab" matches nothing.
TEST(CategoryPickerMatches, NamesWithoutCaseOrAccentsCodesFromTheirStartExactly) {
    const std::vector<CategoryRecord> all{
        category("c1", "Travel", "625"),   category("c2", "Télécom", "626"),
        category("c3", "Rent 13", "613"),  category("c4", "Bank fees", "AB1"),
        category("c5", "Old stuff", "61", true), category("c6", "Meals", std::nullopt),
    };
    using Names = std::vector<std::string>;
    struct Case {
        const char* query;
        Names shown;
    };
    for (const Case& c : std::vector<Case>{
             {"", {"Travel", "Télécom", "Rent 13", "Bank fees", "Meals"}},
             {"  \t ", {"Travel", "Télécom", "Rent 13", "Bank fees", "Meals"}},
             {"tele", {"Télécom"}},
             {"TRAV", {"Travel"}},
             {" trav ", {"Travel"}},
             {"61", {"Rent 13"}},
             {"13", {"Rent 13"}},
             {"62", {"Travel", "Télécom"}},
             {"AB", {"Bank fees"}},
             {"ab", {}},
             {"old", {}},
             {"zzz", {}},
         }) {
        EXPECT_EQ(names(categoryMatches(all, u(c.query))), c.shown) << c.query;
    }
}

TEST(CategoryPickerMatches, TheHighlightStartsOnTheCurrentCategoryAndStopsAtTheEnds) {
    const std::vector<CategoryRecord> all{
        category("c1", "A", std::nullopt), category("c2", "B", std::nullopt, true),
        category("c3", "C", std::nullopt), category("c4", "D", std::nullopt)};
    // Positions count the visible rows only: without the archived B the list is A, C, D, so c4 is
    // at 2 although it stands at 3 in the full list.
    EXPECT_EQ(categoryStartHighlight(all, u("c4")), 2) << "archived ones do not count";
    EXPECT_EQ(categoryStartHighlight(all, u("c2")), 0) << "an archived current one";
    EXPECT_EQ(categoryStartHighlight(all, std::nullopt), 0);
    // The arguments are the current row, the direction and the number of rows; the result stays
    // between 0 and the last row.
    EXPECT_EQ(categoryStep(0, -1, 3), 0);
    EXPECT_EQ(categoryStep(2, 1, 3), 2);
    EXPECT_EQ(categoryStep(0, 1, 0), 0) << "nothing to move to";
    // The list shrank under the highlight: Down goes to the last row.
    EXPECT_EQ(categoryStep(7, 1, 3), 2);
    EXPECT_EQ(categoryStep(2, -1, 3), 1);
}

class ReviewSheetsOverSample : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed English language with preferences held in memory keeps the texts compared below
        // independent of the computer's settings.
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        sheets.setModel(&sample.model);
        ASSERT_FALSE(sample.model.review().empty());
        // Kept as a copy of the id, because rejecting or approving takes the document off the
        // queue and changes what is at its front.
        first = QString::fromStdString(sample.model.review().front().id());
    }

    SampleModel sample;
    // Declared after the sample, so the sheets are destroyed before the model they point to.
    ReviewSheets sheets;
    QString first;
};

TEST_F(ReviewSheetsOverSample, RejectingClosesTheSheetFirstThenRejectsAsAnswered) {
    AppModel& model = sample.model;
    model.reviewing().setRejecting(RejectPrompt{first});
    EXPECT_EQ(sheets.rejectingID(), first);
    EXPECT_FALSE(model.lettersActive());

    // Cancelling only clears the prompt: the document keeps its status and can be put up for
    // rejection again.
    sheets.cancelReject();
    EXPECT_EQ(sheets.rejectingID(), QString());
    EXPECT_EQ(sample.document(first.toStdString()).status, DocumentRecord::Status::needsReview);

    model.reviewing().setRejecting(RejectPrompt{first});
    sheets.reject(u("  not mine \n"));
    EXPECT_FALSE(model.reviewing().rejecting().has_value());
    EXPECT_EQ(sample.document(first.toStdString()).status, DocumentRecord::Status::rejected);
    // A rejected document leaves the queue, so the front now holds another document, which the
    // second half of the test uses.
    const auto queue = sample.queueIDs();
    EXPECT_EQ(std::find(queue.begin(), queue.end(), first.toStdString()), queue.end());

    // "Not a document" drops what was typed.
    const QString second = QString::fromStdString(model.review().front().id());
    model.reviewing().setRejecting(RejectPrompt{second});
    sheets.rejectAsNotADocument();
    EXPECT_EQ(sample.document(second.toStdString()).status, DocumentRecord::Status::rejected);
    EXPECT_FALSE(model.reviewing().rejecting().has_value());
}

TEST_F(ReviewSheetsOverSample, PickersCloseBeforeTheyChangeTheDocument) {
    AppModel& model = sample.model;
    // The picker's kind and its document are held by the model. That is why the VAT picker below,
    // a separate object, can close what the sheets opened.
    sheets.openPicker(u("vat"), first);
    EXPECT_EQ(sheets.picking(), u("vat"));
    EXPECT_EQ(sheets.pickingID(), first);

    VatPicker vat;
    vat.setModel(&model);
    vat.setDocumentID(first);
    // Passes the key, its text, the modifiers and the highlighted row. Escape closes the picker
    // and chooses nothing, even with a row highlighted.
    const QVariantMap escape = vat.key(Qt::Key_Escape, {}, 0, 2);
    EXPECT_TRUE(escape.value(u("handled")).toBool());
    EXPECT_EQ(sheets.picking(), QString());

    sheets.openPicker(u("vat"), first);
    // The highlight is on row 0, yet the digit decides: "3" stores the entry at index 2, exempt,
    // and closes the picker.
    const QVariantMap three = vat.key(Qt::Key_3, u("3"), 0, 0);
    EXPECT_TRUE(three.value(u("handled")).toBool());
    EXPECT_EQ(sheets.picking(), QString());
    EXPECT_EQ(sample.document(first.toStdString()).vatTreatment, VATTreatment::exempt);
    // The highlight starts on the document's stored treatment, read again after the change, and
    // that entry is also the one marked as current.
    EXPECT_EQ(vat.startHighlight(), 2);
    EXPECT_TRUE(vat.choices().at(2).toMap().value(u("current")).toBool());
    // A treatment never chosen is "Not decided", the last choice, and only it
    // is marked.
    sample.sql("UPDATE document SET vat_treatment = NULL WHERE id = ?", {first.toStdString()});
    // The statement above went straight to the database, so the model still holds the old
    // treatment until it reloads.
    model.reload();
    EXPECT_EQ(vat.startHighlight(), 4);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(vat.choices().at(index).toMap().value(u("current")).toBool(), index == 4) << index;
    }
    // A digit with Ctrl held is the window's, not a choice.
    sheets.openPicker(u("vat"), first);
    EXPECT_FALSE(vat.key(Qt::Key_1, u("1"), Qt::ControlModifier, 0).value(u("handled")).toBool());
    EXPECT_EQ(sheets.picking(), u("vat"));
    sheets.closePicker();

    // Row 1 is chosen further down, so the list needs at least two entries.
    ASSERT_GE(model.categories().size(), 2u);
    sheets.openPicker(u("category"), first);
    CategoryPicker picker;
    picker.setModel(&model);
    picker.setDocumentID(first);
    picker.setQuery(u("no category is called this"));
    EXPECT_TRUE(picker.matches().isEmpty());
    // With an empty list there is no row 0; the call must neither change the document nor close
    // the picker.
    picker.chooseAt(0);
    EXPECT_EQ(sheets.picking(), u("category")) << "Return with no match keeps the picker open";
    picker.setQuery({});
    // Read before choosing, because this row's id is what the document must hold afterwards.
    const QVariantMap second = picker.matches().at(1).toMap();
    picker.chooseAt(1);
    EXPECT_EQ(sheets.picking(), QString());
    EXPECT_EQ(sample.document(first.toStdString()).categoryId,
              second.value(u("id")).toString().toStdString());
}

// Approving a document whose VAT nobody has decided asks for the treatment
// in the VAT picker, the business's usual one offered; the choice approves.
// Escape, or "Not decided", approves nothing.
TEST_F(ReviewSheetsOverSample, AnApprovalAsksForAnUndecidedVatTreatmentAndTheChoiceApproves) {
    AppModel& model = sample.model;
    const std::string id = first.toStdString();
    // The amounts add up (10000 + 2000 = 12000) and no review reasons are left, so the undecided
    // VAT treatment is what stands between this document and approval.
    sample.sql("UPDATE document SET kind = 'receipt', currency = 'MAD', net_minor = 10000, "
               "vat_minor = 2000, total_minor = 12000, doc_date = '2026-10-20', "
               "vat_treatment = NULL, review_reasons_json = '[]' WHERE id = ?",
               {id});
    model.reload();
    VatPicker vat;
    vat.setModel(&model);
    vat.setDocumentID(first);
    EXPECT_EQ(vat.kicker(), u("VAT treatment"));

    // Instead of approving, this opens the VAT picker for the document, and the heading changes to
    // say that a choice will approve it.
    model.reviewing().approve(first);
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);
    ASSERT_TRUE(model.picking().has_value());
    EXPECT_EQ(sheets.picking(), u("vat"));
    EXPECT_EQ(sheets.pickingID(), first);
    EXPECT_EQ(vat.kicker(), u("VAT treatment · choose one to approve"));
    EXPECT_EQ(vat.startHighlight(), 0) << "a business registered for VAT recovers it";
    // Escape ends the pending approval too, which is why approve() is called again for the next
    // part.
    vat.key(Qt::Key_Escape, {}, 0, 0);
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);

    // Not registered: its VAT is not recoverable, which is offered.
    sample.sql("UPDATE entity SET vat_scheme = NULL");
    model.reload();
    model.reviewing().approve(first);
    // With no VAT scheme the offered entry moves from index 0 to index 3, not recoverable.
    EXPECT_EQ(vat.startHighlight(), 3);
    // Index 4 is "Not decided": the picker closes, but the document still has no treatment and
    // stays in review.
    vat.choose(4);
    EXPECT_FALSE(model.picking().has_value());
    EXPECT_EQ(sample.document(id).status, DocumentRecord::Status::needsReview);

    model.reviewing().approve(first);
    // Choosing the offered entry does both steps at once, storing the treatment and approving the
    // document.
    vat.choose(vat.startHighlight());
    const DocumentRecord approved = sample.document(id);
    EXPECT_EQ(approved.vatTreatment, VATTreatment::notRecoverable);
    EXPECT_EQ(approved.status, DocumentRecord::Status::approved);
}

TEST_F(ReviewSheetsOverSample, QuickLookShowsTheShortVendorAndFlagsTheFieldsReasonsName) {
    AppModel& model = sample.model;
    QuickLook look;
    look.setModel(&model);
    // An unknown id is an ordinary state: nothing is found and the vendor is empty.
    look.setDocumentID(u("no such document"));
    EXPECT_FALSE(look.found());
    EXPECT_EQ(look.vendor(), QString());

    // A queued document whose reasons name the total, with boxes for the
    // total and the vendor.
    const std::string id = first.toStdString();
    sample.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?",
               {std::string(R"([{"code":"SUM_MISMATCH","text":"Check the total","field":"total"},)"
                            R"({"code":"LOW_CONFIDENCE","text":"Unsure"}])"),
                id});
    // One box belongs to a field that a reason names and one does not. The second reason,
    // LOW_CONFIDENCE, names no field and so must flag neither.
    storeBox(model, id, "f1", "total", 1, "[100, 700, 60, 12]");
    storeBox(model, id, "f2", "vendor", 1, "[50, 780, 120, 14]");
    model.reload();
    look.setDocumentID(first);
    ASSERT_TRUE(look.found());
    EXPECT_EQ(look.vendor().toStdString(), Format::shortVendor(model.review().front().vendor));
    std::map<QString, bool> flagged;
    for (const QVariant& box : look.boxes()) {
        flagged[box.toMap().value(u("field")).toString()] = box.toMap().value(u("flagged")).toBool();
    }
    // Comparing the whole map also shows that no box for any other field turns up.
    EXPECT_EQ(flagged, (std::map<QString, bool>{{u("total"), true}, {u("vendor"), false}}));
}

} // namespace review_sheets_test
} // namespace rz
