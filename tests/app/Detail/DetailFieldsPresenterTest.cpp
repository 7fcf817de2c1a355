#include "Detail/DetailFieldsPresenter.h"

#include "../model/ModelOverStore.h"
#include "Detail/DetailFieldsTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "core/Localized.h"
#include "ledger/Edits.h"
#include "model/RatesFacet.h"
#include "records/Record.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace detail_fields_presenter_test {

using model_over_store::ModelOverStore;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QVariantMap drafts(std::initializer_list<std::pair<const char*, QString>> entries) {
    QVariantMap map;
    for (const auto& [key, text] : entries) {
        map.insert(u(key), text);
    }
    return map;
}

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// The sample business with the fields column's presenter on one of its
// documents in review.
struct Column {
    Column() {
        id = sample.model.review().front().id();
        fields.setModel(&sample.model);
        fields.setDocumentID(q(id));
    }
    DocumentRecord stored() {
        return *sample.store().writer().read(
            [&](Connection& c) { return Record::fetchOne<DocumentRecord>(c, {id}); });
    }
    void reasons(const std::string& json) {
        sample.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?", {json, id});
        sample.model.reload();
    }
    void readOnlyCopy() {
        sample.model.setBundleCopy(
            BundleCopyInfo{"bundle.zip", "ab", ledger_books::now(), "Stone Bay", "Oct"});
    }

    InterfaceIn english{"en"};
    ModelOverStore sample;
    std::string id;
    DetailFieldsPresenter fields;
};

// Saving goes field by field: a date the ledger cannot read is reported and
// dropped while the total beside it is saved; the editing mode ends.
TEST(DetailFieldsSaving, ARefusedFieldIsReportedAndTheOthersAreSaved) {
    Column column;
    auto& model = column.sample.model;
    const auto dateBefore = column.stored().docDate;
    column.fields.startEditing();
    ASSERT_TRUE(model.editing());

    column.fields.saveDrafts(drafts({{"total", u("12.34")}, {"doc_date", u("soon")}}));
    ASSERT_TRUE(model.blocked());
    EXPECT_NE(model.blocked()->message.indexOf(QStringLiteral("soon")), -1)
        << model.blocked()->message.toStdString();
    EXPECT_EQ(column.stored().totalMinor, 1234);
    EXPECT_EQ(column.stored().docDate, dateBefore);
    EXPECT_FALSE(model.editing());
    EXPECT_EQ(column.fields.totalText().toStdString(),
              detail_fields::amountText(1234, column.stored().currency));
}

// The editor shows dates and amounts as the interface writes them; what the
// reviewer types back in that form is what gets stored.
TEST(DetailFieldsSaving, DatesAndAmountsAreReadInTheInterfaceLanguage) {
    Column column;
    {
        InterfaceIn arabic("ar_MA@numbers=arab");
        column.fields.saveDrafts(drafts({{"doc_date", column.fields.docDateText()},
                                             {"due_date", u("١٥/١٢/٢٠٢٦")},
                                             {"net", u("١٢٣٫٤٥")}}));
    }
    EXPECT_FALSE(column.sample.model.blocked());
    EXPECT_EQ(column.stored().dueDate, LocalDate::fromIso("2026-12-15"));
    EXPECT_EQ(column.stored().netMinor, 12345);
    {
        InterfaceIn french("fr");
        column.fields.saveDrafts(drafts({{"doc_date", u("2 déc. 2026")}}));
    }
    EXPECT_FALSE(column.sample.model.blocked());
    EXPECT_EQ(column.stored().docDate, LocalDate::fromIso("2026-12-02"));
}

// A read-only copy refuses every drafted field, once each, writes nothing
// and still ends the editing mode; the rate and keep-both actions are
// refused the same way.
TEST(DetailFieldsSaving, AReadOnlyCopyRefusesEveryChange) {
    Column column;
    column.reasons(R"([{"code":"INVOICE_NUMBER_TAKEN","text":"Number taken","field":"doc_number"}])");
    auto& model = column.sample.model;
    const auto before = column.stored();
    column.readOnlyCopy();
    model.setEditing(true);
    QSet<QString> reports;
    QObject::connect(&model, &AppModel::blockedChanged, [&] {
        if (model.blocked()) {
            reports.insert(model.blocked()->id);
        }
    });

    column.fields.saveDrafts(drafts({{"total", u("1")}, {"net", u("2")}}));
    EXPECT_EQ(reports.size(), 2);
    EXPECT_FALSE(model.editing());
    column.fields.keepBoth();
    column.fields.useDaysRate();
    EXPECT_EQ(reports.size(), 4);
    EXPECT_EQ(column.stored(), before);
}

TEST(DetailFieldsNotices, KeepBothSettlesATakenNumber) {
    Column column;
    auto& model = column.sample.model;
    const auto invoices = model.income().invoices();
    ASSERT_FALSE(invoices.empty());
    const std::string number = invoices.front().invoice.number;
    column.sample.sql("UPDATE document SET doc_number = ? WHERE id = ?", {number, column.id});
    column.reasons(R"([{"code":"INVOICE_NUMBER_TAKEN","text":"Number taken","field":"doc_number"},)"
                   R"({"code":"SUM_MISMATCH","text":"Sums differ","field":"net"}])");

    auto notices = column.fields.notices();
    ASSERT_EQ(notices.size(), 1) << "only the actionable reason is a notice";
    auto notice = notices.front().toMap();
    EXPECT_EQ(notice[u("invoiceID")].toString(), q(invoices.front().invoice.id));
    EXPECT_EQ(notice[u("replaceTitle")].toString(), q("Replace the PDF of invoice " + number));

    column.fields.keepBoth();
    EXPECT_FALSE(model.blocked());
    EXPECT_TRUE(column.fields.notices().isEmpty());
    EXPECT_EQ(column.stored().reviewReasonsJson.find("INVOICE_NUMBER_TAKEN"), std::string::npos);
    EXPECT_NE(column.stored().reviewReasonsJson.find("SUM_MISMATCH"), std::string::npos);

    // A number no issued invoice carries: the notice has no actions.
    column.sample.sql("UPDATE document SET doc_number = 'NOT-ISSUED' WHERE id = ?", {column.id});
    column.reasons(R"([{"code":"INVOICE_NUMBER_TAKEN","text":"Number taken","field":"doc_number"}])");
    notice = column.fields.notices().front().toMap();
    EXPECT_TRUE(notice[u("invoiceID")].toString().isEmpty());
}

// "Use the day's rate" drops the rate typed for this document; "Change
// rate…" asks for a rate on the document's date, today without one, while
// "Enter it…" needs a date.
TEST(DetailFieldsRates, DaysRateAndTheRatePrompt) {
    Column column;
    auto& model = column.sample.model;
    const auto base = model.entity()->baseCurrency;
    const Currency foreign = base == Currency::eur() ? Currency::usd() : Currency::eur();
    column.sample.sql("UPDATE document SET currency = ?, doc_date = '2026-10-21', total_minor = 10000 WHERE id = ?",
                      {foreign.code(), column.id});
    Edits(column.sample.store()).setDocumentRate(column.id, std::string("10.5"), ledger_books::now());
    model.reload();
    ASSERT_EQ(column.stored().rateSource, ExchangeRate::Source::document);
    EXPECT_TRUE(column.fields.offersDaysRate());

    column.fields.useDaysRate();
    EXPECT_NE(column.stored().rateSource, ExchangeRate::Source::document);
    EXPECT_FALSE(column.fields.offersDaysRate());

    column.fields.changeRate();
    ASSERT_TRUE(model.rates().ratePrompt());
    EXPECT_EQ(model.rates().ratePrompt()->date, LocalDate::fromIso("2026-10-21"));
    EXPECT_EQ(model.rates().ratePrompt()->currency, foreign);
    EXPECT_EQ(model.rates().ratePrompt()->base, base);
    EXPECT_FALSE(model.rates().ratePrompt()->approveAfter);

    model.rates().setRatePrompt(std::nullopt);
    column.sample.sql("UPDATE document SET doc_date = NULL WHERE id = ?", {column.id});
    model.reload();
    column.fields.enterRate();
    EXPECT_FALSE(model.rates().ratePrompt());
    column.fields.changeRate();
    ASSERT_TRUE(model.rates().ratePrompt());
    EXPECT_EQ(model.rates().ratePrompt()->date, model.today());
}

// The grid's rows in order with their badges: the treatment's is always
// "rule", the category's "vendor" only for the vendor's own default.
TEST(DetailFieldsGrid, RowsAndTheirBadges) {
    Column column;
    column.sample.sql("UPDATE document SET category_id = NULL WHERE id = ?", {column.id});
    column.sample.model.reload();
    const auto rows = column.fields.rows();
    ASSERT_EQ(rows.size(), 8);
    QStringList fieldsInOrder;
    for (const auto& row : rows) {
        fieldsInOrder << row.toMap()[u("field")].toString();
    }
    EXPECT_EQ(fieldsInOrder, (QStringList{u("vendor"), u("doc_number"), u("doc_date"), u("net"), u("vat"),
                                          u("total"), QString(), QString()}));
    EXPECT_EQ(rows[6].toMap()[u("badge")].toString(), QStringLiteral("rule"));
    EXPECT_EQ(rows[6].toMap()[u("coach")].toString(), QStringLiteral("vat"));
    EXPECT_EQ(rows[7].toMap()[u("badge")].toString(), QString());
    EXPECT_EQ(rows[5].toMap()[u("coach")].toString(), QStringLiteral("field:total"));
    EXPECT_TRUE(rows[5].toMap()[u("medium")].toBool());
    EXPECT_FALSE(rows[3].toMap()[u("attention")].toBool());

    // A reason naming the net: that row alone asks for a look.
    column.reasons(R"([{"code":"SUM_MISMATCH","text":"Sums differ","field":"net"}])");
    const auto flagged = column.fields.rows();
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(flagged[row].toMap()[u("attention")].toBool(), row == 3) << row;
    }
    EXPECT_EQ(flagged[3].toMap()[u("badge")].toString(), QStringLiteral("?"));
    EXPECT_TRUE(column.fields.spokenRow(u("net"), u("Net"), QString()).endsWith(u(", to check")));
    EXPECT_EQ(column.fields.categoryOptions().front().toMap()[u("label")].toString(),
              QStringLiteral("Uncategorised"));
    EXPECT_EQ(column.fields.categorySelection(), QString());
}

// An approval selects the next document and reads the queue again, with the
// model's signals by the dozen: what follows them is brought up to date once,
// at the end, and the column then shows the next document as a column made
// anew over the model does.
TEST(DetailFieldsTelling, AnApprovalUpdatesOnceAndEndsAsAFreshColumn) {
    Column column;
    AppModel& model = column.sample.model;
    // As the detail pane follows the selection.
    QObject::connect(&model, &AppModel::selectedReviewIDChanged, &column.fields,
                     [&] { column.fields.setDocumentID(model.selectedReviewID()); });
    model.setSelectedReviewID(q(column.id));
    ModelPresenter follower({&AppModel::reviewChanged, &AppModel::revisionChanged,
                             &AppModel::selectedReviewIDChanged, &AppModel::periodsChanged,
                             &AppModel::toastChanged},
                            nullptr);
    follower.setModel(&model);
    QSignalSpy told(&follower, &ModelPresenter::changed);
    QSignalSpy title(&column.fields, &DetailFieldsPresenter::titleChanged);

    model.reviewing().approve(q(column.id));
    ASSERT_FALSE(model.blocked());
    const QString next = model.selectedReviewID();
    ASSERT_FALSE(next.isEmpty());
    ASSERT_NE(next, q(column.id));
    EXPECT_EQ(told.count(), 1);
    EXPECT_LE(title.count(), 1);

    DetailFieldsPresenter fresh;
    fresh.setModel(&model);
    fresh.setDocumentID(next);
    EXPECT_EQ(column.fields.documentID(), next);
    EXPECT_EQ(column.fields.title(), fresh.title());
    EXPECT_EQ(column.fields.metaLine(), fresh.metaLine());
    EXPECT_EQ(column.fields.stateText(), fresh.stateText());
    EXPECT_EQ(column.fields.rows(), fresh.rows());
    EXPECT_EQ(column.fields.notices(), fresh.notices());
    EXPECT_EQ(column.fields.remarks(), fresh.remarks());
    EXPECT_EQ(column.fields.totalText(), fresh.totalText());
}

} // namespace detail_fields_presenter_test
} // namespace rz

namespace rz {
namespace detail_fields_presenter_test {

// The kind menu marks the document's kind, and only it; a document not
// sorted yet has none marked, "Not sure yet" being no choice.
TEST(DetailFieldsKinds, TheKindInForceIsTheOneMarked) {
    Column column;
    for (const DocumentRecord::Kind kind :
         {DocumentRecord::Kind::receipt, DocumentRecord::Kind::unknown}) {
        column.sample.sql("UPDATE document SET kind = ? WHERE id = ?",
                          {std::string(toRaw(kind)), column.id});
        column.sample.model.reload();
        int marked = 0;
        for (const QVariant& choice : column.fields.kindChoices()) {
            const QVariantMap map = choice.toMap();
            if (map[u("current")].toBool()) {
                ++marked;
                EXPECT_EQ(map[u("value")].toInt(), static_cast<int>(kind));
            }
        }
        EXPECT_EQ(marked, kind == DocumentRecord::Kind::unknown ? 0 : 1) << toRaw(kind);
    }
}

// Each value is told only when it changed, since QML evaluates every binding
// on a value again when told: a reload that changes nothing of the document
// tells none, a new number tells the number and leaves the kind alone, and
// a search for it marks it.
TEST(DetailFieldsTelling, AReloadTellsOnlyTheValuesThatChanged) {
    Column column;
    AppModel& model = column.sample.model;
    QSignalSpy number(&column.fields, &DetailFieldsPresenter::numberTextChanged);
    QSignalSpy marked(&column.fields, &DetailFieldsPresenter::numberMarkedChanged);
    QSignalSpy rows(&column.fields, &DetailFieldsPresenter::rowsChanged);
    QSignalSpy kind(&column.fields, &DetailFieldsPresenter::kindLabelChanged);
    QSignalSpy remarks(&column.fields, &DetailFieldsPresenter::remarksChanged);
    QSignalSpy found(&column.fields, &DetailFieldsPresenter::foundChanged);
    model.reload();
    for (const QSignalSpy* spy : {&number, &marked, &rows, &kind, &remarks, &found}) {
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
    }

    column.sample.sql("UPDATE document SET doc_number = 'FA7731' WHERE id = ?", {column.id});
    model.reload();
    EXPECT_EQ(number.count(), 1);
    EXPECT_EQ(column.fields.numberText(), u("FA7731"));
    EXPECT_EQ(rows.count(), 1) << "the number's row is spoken with its value";
    EXPECT_EQ(kind.count(), 0);
    EXPECT_EQ(found.count(), 0);
    EXPECT_TRUE(column.fields.numberMarked().isEmpty());

    model.go(Section::library);
    model.documents().setSearch(u("FA7731"));
    EXPECT_EQ(marked.count(), 1);
    EXPECT_TRUE(column.fields.numberMarked().contains(u("FA7731")));
    EXPECT_EQ(number.count(), 1);
}

} // namespace detail_fields_presenter_test
} // namespace rz
