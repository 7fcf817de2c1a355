/*
 * Checks which review reasons the chip shows and what choosing one does. The first tests call the
 * free functions with hand-made values: one filters the reasons, one turns a field into a target
 * and one words the count. The later tests run the presenter over a sample store, where reasons
 * and document states are written with SQL and reach the chip after the model reloads. Opening a
 * field acts on the model's editing mode, which those tests watch.
 */
#include "Detail/ChecksChipPresenter.h"
#include "Detail/ChecksChipTexts.h"
#include "DetailExtrasBooks.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace checks_chip_test {

using namespace detail_extras_books;
using Kind = DocumentRecord::Kind;
using Reason = ReviewItem::Reason;

// Reduces the reasons to their codes in the same order, so a comparison covers which reasons are
// left and how they are sorted.
std::vector<std::string> codesOf(const std::vector<Reason>& reasons) {
    std::vector<std::string> codes;
    for (const auto& reason : reasons) {
        codes.push_back(reason.code);
    }
    return codes;
}

// The chip lists every reason the notices leave: not the duplicate and the
// taken number, "KIND_UNSURE" only while the kind is unknown, and a sentence
// once, the first reason with it deciding where it goes.
TEST(ChecksChipList, LeavesTheNoticesAndRepeatedSentencesOut) {
    struct Case {
        const char* what;
        Kind kind;
        std::vector<Reason> reasons;
        std::vector<std::string> codes;
    };
    const Reason duplicate{"POSSIBLE_DUPLICATE", "Looks like a copy", std::nullopt};
    const Reason taken{"INVOICE_NUMBER_TAKEN", "Number taken", "doc_number"};
    const Reason unsure{"KIND_UNSURE", "Not sure of the kind", std::nullopt};
    const Reason sums{"SUM_MISMATCH", "Net and VAT don't add up", "total"};
    // The last two cases repeat a sentence under another code. LOW_CONFIDENCE has the text of
    // SUM_MISMATCH, so only the earlier one stays, although their fields differ. NUMBER_ODD has
    // the text of the taken number, and it goes as well: a reason left to the notices still uses
    // up its sentence.
    const Case cases[] = {
        {"only notices", Kind::invoice, {duplicate, taken}, {}},
        {"no reasons", Kind::invoice, {}, {}},
        {"kind known", Kind::invoice, {unsure, sums}, {"SUM_MISMATCH"}},
        {"kind unknown", Kind::unknown, {unsure, sums}, {"KIND_UNSURE", "SUM_MISMATCH"}},
        {"same sentence twice", Kind::invoice,
         {sums, {"LOW_CONFIDENCE", sums.text, "net"}}, {"SUM_MISMATCH"}},
        {"a notice's sentence again", Kind::invoice,
         {taken, {"NUMBER_ODD", taken.text, "doc_number"}, sums}, {"SUM_MISMATCH"}},
    };
    for (const auto& c : cases) {
        // Only the kind and the reasons are filled in; the rest of the item keeps its default
        // values.
        ReviewItem item{};
        item.document.kind = c.kind;
        item.reasons = c.reasons;
        EXPECT_EQ(codesOf(checks_chip::checks(item)), c.codes) << c.what;
    }
}

// A check on a typed field of an editable document opens its editor; any
// other field is only marked; a check without a field does nothing.
TEST(ChecksChipList, ChoosingACheckMarksOrOpensItsField) {
    using checks_chip::Target;
    struct Case {
        std::optional<std::string> field;
        bool canEdit;
        std::optional<Target> target;
    };
    // The flag in a target tells whether the editor opens. "total" gives true when the document
    // can be edited and false when it cannot, but it is marked either way. An empty field name
    // counts as no field, so it gives no target.
    const Case cases[] = {
        {"total", true, Target{"total", true}},
        {"doc_date", true, Target{"doc_date", true}},
        {"total", false, Target{"total", false}},
        {"vendor", true, Target{"vendor", false}},
        {"currency", true, Target{"currency", false}},
        {"vat_rate", true, Target{"vat_rate", false}},
        {std::nullopt, true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checks_chip::target(c.field, c.canEdit), c.target)
            << c.field.value_or("(none)") << " " << c.canEdit;
    }
}

TEST(ChecksChipList, TheCountIsInTheInterfaceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "3 to check"}, {"fr", "3 à vérifier"}, {"ar", "3 للتحقق"}};
    for (const auto& [locale, text] : cases) {
        // The count function takes only the number, so the language has to be set before the call.
        InterfaceIn language(locale);
        EXPECT_EQ(checks_chip::countText(3), text) << locale;
    }
}

// The chip over the sample's first document in review.
struct Chip {
    Chip() {
        // The sample must have at least one document in review, since front() has no meaning on an
        // empty queue.
        id = sample.model.review().front().id();
        chip.setModel(&sample.model);
        chip.setDocumentID(q(id));
    }
    // Replaces all the reasons of the document in the store. The model does not take part in that
    // write, so the reload is what brings the new reasons to it.
    void reasons(const std::string& json) {
        sample.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?", {json, id});
        sample.model.reload();
    }

    // Declared first, so English is set before the sample and the chip are built.
    InterfaceIn english{"en"};
    ModelOverStore sample;
    std::string id;
    // Declared after the sample, so it is destroyed before the model it points to.
    ChecksChipPresenter chip;
};

TEST(ChecksChip, CountsAndListsTheReasonsOfTheShownDocument) {
    Chip shown;
    // A possible duplicate is left to the notices, so a document with that reason alone has
    // nothing to count.
    shown.reasons(R"([{"code":"POSSIBLE_DUPLICATE","text":"Looks like a copy"}])");
    EXPECT_EQ(shown.chip.count(), 0);
    EXPECT_TRUE(shown.chip.checks().isEmpty());

    shown.reasons(R"([{"code":"SUM_MISMATCH","text":"Net and VAT don't add up","field":"total"},)"
                  R"({"code":"NO_DATE","text":"No date found"}])");
    EXPECT_EQ(shown.chip.count(), 2);
    EXPECT_EQ(shown.chip.countText(), QStringLiteral("2 to check"));
    const auto checks = shown.chip.checks();
    // Stops the test before the indexing below if the list is shorter than expected.
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0].toMap().value(QStringLiteral("text")).toString(),
              QStringLiteral("Net and VAT don't add up"));
    EXPECT_EQ(checks[0].toMap().value(QStringLiteral("field")).toString(), QStringLiteral("total"));
    // The second reason was stored without a field, which reads as an empty string here.
    EXPECT_EQ(checks[1].toMap().value(QStringLiteral("field")).toString(), QString());
}

// Opening a typed field starts the editing mode (once); a field without an
// editor, or a document that may not change, leaves the mode as it was.
TEST(ChecksChip, OpeningAFieldEditsOnlyWhereTheDocumentMayChange) {
    Chip shown;
    auto& model = shown.sample.model;
    EXPECT_FALSE(shown.chip.open(QStringLiteral("vendor")));
    EXPECT_FALSE(model.editing());
    EXPECT_FALSE(shown.chip.open(QString()));
    EXPECT_FALSE(model.editing());

    // Watches from after the refused calls. The first open turns editing on and gives one signal;
    // the second also returns true, but the mode is already on, so the count stays at 1.
    QSignalSpy editingChanges(&model, &AppModel::editingChanged);
    EXPECT_TRUE(shown.chip.open(QStringLiteral("total")));
    EXPECT_TRUE(model.editing());
    EXPECT_TRUE(shown.chip.open(QStringLiteral("net")));
    EXPECT_TRUE(model.editing());
    EXPECT_EQ(editingChanges.count(), 1);

    for (const char* state : {"frozen = 1", "status = 'rejected'", "status = 'archived'"}) {
        // Editing is still on from the step above, so it is ended first. Otherwise the last check
        // could not tell a refused open from one that worked.
        model.setEditing(false);
        // Puts the row back to an editable state, so each pass tests one obstacle alone. Without
        // this the document would still be frozen when 'rejected' is tried, and the refusal would
        // prove nothing about the status.
        shown.sample.sql("UPDATE document SET frozen = 0, status = 'needs_review' WHERE id = ?",
                         {shown.id});
        shown.sample.sql(std::string("UPDATE document SET ") + state + " WHERE id = ?", {shown.id});
        model.reload();
        EXPECT_FALSE(shown.chip.open(QStringLiteral("total"))) << state;
        EXPECT_FALSE(model.editing()) << state;
    }
}

} // namespace checks_chip_test
} // namespace rz
