#include "Detail/RelatedLinePresenter.h"
#include "Detail/RelatedLineTexts.h"
#include "DetailExtrasBooks.h"
#include "Documents/DocumentsFacet.h"
#include "model/Format.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace related_line_test {

using namespace detail_extras_books;
using Kind = DocumentRecord::Kind;

DocumentRecord booked() {
    DocumentRecord document{};
    document.id = "r1";
    document.kind = Kind::invoice;
    document.ledgerNo = "2026-0041";
    document.docNumber = "INV-11";
    document.docDate = LocalDate::fromIso("2026-10-03");
    document.currency = Currency::fromCode("MAD");
    document.totalMinor = 120000;
    document.vatTreatment = VATTreatment::standard;
    return document;
}

// The line names the booked entry, the vendor's short name, the kind with
// its number and the date; its figures the total in the currency's own
// style and the VAT treatment, each part only when there is one.
TEST(RelatedLineTexts, DescriptionAndFiguresShowWhatIsThere) {
    InterfaceIn english("en");
    const auto document = booked();
    EXPECT_EQ(related_line::description(document, "Acme Widgets GmbH"),
              "2026-0041 · Acme Widgets — Invoice INV-11, " + Format::shortDate(document.docDate));
    EXPECT_EQ(related_line::figures(document),
              "1,200.00\u00A0MAD · " + Format::treatment(VATTreatment::standard));

    auto bare = document;
    bare.docNumber.reset();
    bare.docDate.reset();
    bare.totalMinor.reset();
    bare.vatTreatment.reset();
    EXPECT_EQ(related_line::description(bare, "Acme"), "2026-0041 · Acme — Invoice, —");
    EXPECT_EQ(related_line::figures(bare), "—");
    bare.totalMinor = 500;
    bare.currency.reset();
    EXPECT_EQ(related_line::figures(bare), "—");
    bare.currency = Currency::fromCode("EUR");
    EXPECT_EQ(related_line::figures(bare), "€5.00");
}

TEST(RelatedLineTexts, DescriptionIsInTheInterfaceLanguage) {
    auto document = booked();
    document.docDate.reset();
    InterfaceIn french("fr");
    EXPECT_EQ(related_line::description(document, "Acme"),
              "2026-0041 · Acme — " + Format::kind(Kind::invoice) + " INV-11, du —");
}

// Over the sample: a document whose vendor has booked others recalls the
// latest of them, never itself; without a vendor there is no line.
TEST(RelatedLine, RecallsTheVendorsLastBookedDocument) {
    InterfaceIn english("en");
    ModelOverStore sample;
    const ReviewItem* withRelated = nullptr;
    std::optional<DocumentRecord> expected;
    auto items = sample.model.review();
    items.insert(items.end(), sample.model.documents().library().begin(),
                 sample.model.documents().library().end());
    for (const auto& item : items) {
        if ((expected = sample.model.related(item.document))) {
            withRelated = &item;
            break;
        }
    }
    ASSERT_TRUE(withRelated) << "the sample has a vendor with a booked document";
    const std::string id = withRelated->id();
    RelatedLinePresenter line;
    line.setModel(&sample.model);
    line.setDocumentID(q(id));
    // Read on the worker pool.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.shown(); }, 30'000));
    EXPECT_NE(expected->id, id);
    EXPECT_TRUE(line.description().startsWith(q(*expected->ledgerNo + " · ")))
        << line.description().toStdString();
    EXPECT_EQ(line.figures(), q(related_line::figures(*expected)));

    sample.sql("UPDATE document SET vendor_id = NULL WHERE id = ?", {id});
    sample.model.reload();
    // Read again once the reload's signals are all told.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !line.shown(); }, 30'000));
    EXPECT_EQ(line.description(), QString());
}

} // namespace related_line_test
} // namespace rz
