#include "intake/VendorLayouts.h"

#include "PrintedText.h"
#include "ledger/EditBooks.h"
#include "records/PeriodRecord.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace vendor_layouts_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using printed_text::line;
using printed_text::page;
using Spot = VendorLayouts::Spot;

// An invoice of the vendor as printed: its number and date at the top, the
// total's label and amount side by side lower down.
TextDocument invoice(std::string number = "F-123", std::string amount = "120,00",
                     double amountX = 450, std::string label = "Total") {
    return TextDocument{{page(
        {line("Acme Supplies", 50, 750), line("Invoice no. " + number, 50, 700),
         line("Date: 2026-10-01", 50, 650), line(label, 350, 200), line(amount, amountX, 200)})}};
}

// The vendor's documents in a store folder, where they keep their text
// models.
class VendorBooks {
public:
    // The store is opened inside `folder_`, so that member must be built first. Members are built
    // in the order they are declared, which is why `folder_` stands above `books`; in reverse, the
    // store goes before its folder.
    VendorBooks()
        : books(Currency::eur(), 1,
                Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {}

    std::string vendor(const std::string& name = "Acme Supplies") {
        return edit_books::vendor(books, name + " " + std::to_string(++made));
    }

    // A document of the vendor in review, with its text model stored unless
    // there is none.
    std::string document(const std::optional<std::string>& vendorID,
                         const std::optional<TextDocument>& text) {
        const auto id = books.receipt("2026-10-01", 12000);
        books.sql("UPDATE document SET vendor_id = ? WHERE id = ?", {vendorID, id});
        if (text) {
            const auto json = text->json();
            // A document without this file still counts in the share of agreeing ones, as a blank
            // sighting.
            books.store().writeFile(std::vector<std::uint8_t>(json.begin(), json.end()),
                                    "derived/" + id + "/text.json");
        }
        return id;
    }

    // A current field row as extraction leaves it; page counted from 1.
    void field(const std::string& documentID, const std::string& name,
               std::optional<std::int64_t> page, std::optional<std::string> bbox,
               std::string method = "parser") {
        // The row's page starts at 1 while Spot counts from 0: a field stored with page 1 comes
        // back as a spot on page 0.
        books.sql("INSERT INTO field (id, document_id, name, value_text, confidence, method, "
                  "page, bbox_json, created_at) VALUES (?, ?, ?, 'value', 0.8, ?, ?, ?, ?)",
                  {"field-" + std::to_string(++made), documentID, name, method, page, bbox, now()});
    }

    // Approved `secondsAgo` before the fixed moment.
    void approve(const std::string& documentID, std::int64_t secondsAgo) {
        // All documents share one period with a fixed id, so it is inserted on the first call
        // only; a second insert would reuse the id.
        if (!period) {
            const auto row = PeriodRecord::create("period", books.entity, PeriodRecord::Kind::year,
                                                  day("2026-01-01"), day("2026-12-31"),
                                                  PeriodRecord::Status::open, 0, 0);
            books.write([&](Connection& connection) { Record::insert(connection, row); });
            period = true;
        }
        // Sets the approval columns directly instead of going through the ledger, so that the
        // moment of approval can be chosen. A larger `secondsAgo` is an older approval.
        books.sql("UPDATE document SET status = 'approved', approved_at = ?, ledger_no = ?, "
                  "period_id = 'period' WHERE id = ?",
                  {now(-secondsAgo), "2026-" + std::to_string(++made), documentID});
    }

    std::vector<Spot> spots(const std::string& vendorID) {
        return books.read([&](Connection& connection) {
            return VendorLayouts::spots(vendorID, books.store(), connection);
        });
    }

    std::int64_t learnedCount() {
        return books.read([&](Connection& connection) {
            return VendorLayouts::learnedCount(books.store(), connection);
        });
    }

private:
    testing::TemporaryFolder folder_;
    // Shared by vendor names, field ids and ledger numbers, and raised before each use, so no
    // number comes up twice within one store.
    std::int64_t made = 0;
    bool period = false;

public:
    Books books;
};

// What one approved document shows for its total.
enum class Sighting {
    agrees,         // the total at (450, 200) after the label "Total"
    moved,          // a tenth of the page further right
    shiftedExactly, // exactly 3 % of the page width further right
    wider,          // the same place with a wider box
    otherLabel,     // the same place after "Total due"
    typed,          // typed by the reviewer
    blank,          // no box stored
    threeNumbers,   // a box of three numbers
    noText,         // no text model stored
};

void approvedSighting(VendorBooks& books, const std::string& vendor, Sighting sighting,
                      std::int64_t secondsAgo) {
    // On a page 600 wide, 510 is 60 points or a tenth to the right of 450, and 468 is 18 points or
    // 3 %. The same x goes into the printed text and the stored box.
    const double x = sighting == Sighting::moved            ? 510
                     : sighting == Sighting::shiftedExactly ? 468
                                                            : 450;
    const auto text =
        invoice("F-1", "120,00", x, sighting == Sighting::otherLabel ? "Total due" : "Total");
    const auto id =
        books.document(vendor, sighting == Sighting::noText ? std::nullopt : std::optional(text));
    const std::string width = sighting == Sighting::wider ? "80.0" : "36.0";
    const std::string box =
        "[" + std::to_string(static_cast<int>(x)) + ".0,200.0," + width + ",10.0]";
    books.field(id, "total", 1,
                sighting == Sighting::blank ? std::nullopt
                : sighting == Sighting::threeNumbers
                    ? std::optional<std::string>("[450.0,200.0,36.0]")
                    : std::optional(box),
                sighting == Sighting::typed ? "user" : "parser");
    books.approve(id, secondsAgo);
}

// A spot needs two agreeing documents and a large enough share of the last six: 4 of 5 is 0.8 and
// passes, 3 of 4 is 0.75 and fails. Blank sightings stay in the divisor, so five agreeing and one
// blank give 5/6. Of seven documents the oldest drops out, giving 6 and 1.0 rather than 6 of 7.
// Places must lie less than 3 % of the page width apart, since 18 points of 600 already disagree,
// while box widths of 36 and 80 still agree.
TEST(VendorLayoutsLearning, a_place_is_learned_when_most_of_the_last_six_approved_documents_agree) {
    using enum Sighting;
    const struct {
        std::string name;
        // Newest approval first.
        std::vector<Sighting> sightings;
        std::optional<std::pair<std::int64_t, double>> learned;
    } cases[] = {
        {"one document is not enough", {agrees}, std::nullopt},
        {"two agreeing documents", {agrees, agrees}, std::pair{2, 1.0}},
        {"four of five agree", {agrees, agrees, agrees, agrees, moved}, std::pair{4, 0.8}},
        {"three of four are too few", {agrees, agrees, agrees, moved}, std::nullopt},
        {"a blank sighting counts in the share",
         {agrees, agrees, agrees, agrees, agrees, blank},
         std::pair{5, 5.0 / 6}},
        {"a box of three numbers is blank",
         {agrees, agrees, agrees, agrees, threeNumbers},
         std::pair{4, 0.8}},
        {"a missing text model is blank",
         {agrees, agrees, agrees, agrees, noText},
         std::pair{4, 0.8}},
        {"the newest typed by the reviewer", {typed, agrees, agrees, agrees}, std::nullopt},
        {"exactly 3 % of the width apart", {agrees, shiftedExactly}, std::nullopt},
        {"a different width alone", {agrees, wider}, std::pair{2, 1.0}},
        {"the same place after another label", {agrees, otherLabel}, std::nullopt},
        {"an older seventh document does not count",
         {agrees, agrees, agrees, agrees, agrees, agrees, moved},
         std::pair{6, 1.0}},
    };
    VendorBooks books;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vendor per case keeps the documents of earlier cases, which stay in the same
        // store, out of the count.
        const auto vendor = books.vendor();
        for (std::size_t i = 0; i < c.sightings.size(); ++i) {
            // Position i is approved i minutes before the fixed moment, so the list runs from
            // newest to oldest.
            approvedSighting(books, vendor, c.sightings[i], static_cast<std::int64_t>(i) * 60);
        }
        const auto spots = books.spots(vendor);
        if (!c.learned) {
            EXPECT_TRUE(spots.empty());
            continue;
        }
        ASSERT_EQ(spots.size(), 1u);
        EXPECT_EQ(spots[0].field, "total");
        EXPECT_EQ(spots[0].seen, c.learned->first);
        EXPECT_DOUBLE_EQ(spots[0].accuracy, c.learned->second);
    }
}

TEST(VendorLayoutsLearning, a_spot_holds_the_newest_place_as_fractions_of_the_page_with_its_label) {
    VendorBooks books;
    const auto vendor = books.vendor();
    approvedSighting(books, vendor, Sighting::agrees, 0);
    approvedSighting(books, vendor, Sighting::wider, 60);
    // Where the two boxes differ the newest wins: its width gives 36/600 = 0.06, not the older 80.
    // The rest is 450/600 = 0.75, 200/800 = 0.25 and 10/800 = 0.0125.
    EXPECT_EQ(books.spots(vendor),
              (std::vector<Spot>{{"total", 0, Box{0.75, 0.25, 0.06, 0.0125}, "total", 2, 1.0}}));

    // Documents in review, and another vendor's, teach nothing.
    const auto inReview = books.document(vendor, invoice("F-1", "120,00", 510));
    // This total stands at 510. If it counted, only 2 of 3 would agree, a share of 0.67, and the
    // spot would vanish; that one is still there shows it is not looked at.
    books.field(inReview, "total", 1, "[510.0,200.0,36.0,10.0]");
    EXPECT_EQ(books.spots(vendor).size(), 1u);
    EXPECT_EQ(books.spots(books.vendor()), std::vector<Spot>{});
}

TEST(VendorLayoutsLearning, only_vendors_with_a_spot_are_counted) {
    VendorBooks books;
    const auto learned = books.vendor();
    approvedSighting(books, learned, Sighting::agrees, 0);
    approvedSighting(books, learned, Sighting::agrees, 60);
    const auto single = books.vendor();
    approvedSighting(books, single, Sighting::agrees, 0);
    const auto disagreeing = books.vendor();
    approvedSighting(books, disagreeing, Sighting::agrees, 0);
    approvedSighting(books, disagreeing, Sighting::moved, 60);
    EXPECT_EQ(books.learnedCount(), 1);
}

TEST(VendorLayoutsLabel, the_label_is_the_words_before_the_box_else_the_line_just_above) {
    const Box value{400, 300, 36, 10};
    // In the first case "20" and "%" are nearest the box but hold no letters, so they are passed
    // over. "Total amount" is 72 wide, from 380 to 452, and so runs into the box at 400. A line
    // above is not reduced to its last three words but cut after 40 characters, which is why the
    // expected label ends in a space. "Summe" spans 300 to 330 and shares no x with the value.
    const struct {
        std::string name;
        std::vector<TextLine> lines;
        std::optional<std::string> label;
    } cases[] = {
        {"the last three words with letters before it",
         {line("Amount due incl. VAT 20 %", 150, 300)},
         "due incl. vat"},
        {"a line reaching into the box is no label", {line("Total amount", 380, 300)}, {}},
        {"a line the box height off its row is no label", {line("Total", 300, 290)}, {}},
        {"the nearest line above that overlaps it",
         {line("Gesamtbetrag inklusive Umsatzsteuer und Versandkosten", 380, 315),
          line("Far above", 380, 400)},
         "gesamtbetrag inklusive umsatzsteuer und "},
        {"a line above that does not overlap it", {line("Summe", 300, 315)}, {}},
        {"nothing near", {line("Elsewhere", 50, 700)}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VendorLayouts::label(value, page(c.lines)), c.label) << c.name;
    }
}

TEST(VendorLayoutsReading, the_words_centred_in_the_widened_box_are_read) {
    // The spot's box is x 300 to 360 and y 400 to 410. Each side is widened by 3 % of the page, 18
    // points across and 24 up and down, which gives the window below.
    const Spot spot{"total", 0, Box{0.5, 0.5, 0.1, 0.0125}, "total", 2, 1.0};
    // The window runs from x 282 to 378 and from y 376 to 434 points.
    const TextDocument text{{page({line("9,99", 366, 400), line("EUR", 273, 429),
                                   line("far", 370.5, 400), line("1,00", 200, 400)})}};
    const TextDocument other{{page({line("Outside", 100, 100)})}};
    // "9,99" and "EUR" are centred on the right and left edges; "far" just
    // beyond the right one.
    const auto reading = VendorLayouts::read(spot, text);
    // "9,99" is 24 wide, so its centre is at 366 + 12 = 378. "EUR" is centred at 273 + 9 = 282 and
    // 429 + 5 = 434, a corner of the window. Both are read, so the edges belong to the window;
    // "far" is centred at 379.5 and left out.
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->text, "9,99 EUR");
    // The box joins the whole boxes of both words, even where they reach beyond the window: x 273
    // to 390 and y 400 to 439.
    EXPECT_EQ(reading->box, (Box{273, 400, 117, 39}));
    EXPECT_EQ(VendorLayouts::read(spot, other), std::nullopt);
}

TEST(VendorLayoutsReading, a_spot_on_a_page_the_document_lacks_reads_nothing_and_changes_nothing) {
    Extraction extraction("invoice");
    extraction.fields["total"] =
        FieldValue{.name = "total", .text = "10.00", .minor = 1000, .confidence = 0.5};
    const Extraction before = extraction;
    // Page 2 counted from 0 is the third page, while the invoice has one. The total found earlier
    // keeps its value and its confidence.
    const Spot onThirdPage{"total", 2, Box{0.7, 0.2, 0.1, 0.02}, std::nullopt, 2, 1.0};
    const auto text = invoice();
    EXPECT_EQ(VendorLayouts::read(onThirdPage, text), std::nullopt);
    EXPECT_TRUE(VendorLayouts::apply(extraction, text, {onThirdPage}, Currency::eur()).empty());
    EXPECT_EQ(extraction.fields, before.fields);
}

// A spot over the middle of the page, and a document printing `printed` there.
Spot middleOf(std::string field) {
    // Covers x 30 to 570 and y 400 to 440 even before widening. The lines printed at 60, 410 lie
    // wholly inside and are read in full, so the cases differ only in what `apply` makes of the
    // text.
    return Spot{std::move(field), 0, Box{0.05, 0.5, 0.9, 0.05}, std::nullopt, 2, 1.0};
}
TextDocument printedInTheMiddle(const std::string& printed) {
    return TextDocument{{page({line(printed, 60, 410)})}};
}

// The field's name decides which part of the line is taken and how. Dates are turned into ISO
// form, "15.11.2026" into "2026-11-15", while an amount keeps its printed text beside its minor
// units: "120,00" and 12000. "12 ABC" gives no document number; the "12" is not used instead. An
// amount without a currency gives nothing, as with "100,00".
TEST(VendorLayoutsApplying, what_is_read_is_made_into_the_fields_value) {
    const struct {
        std::string field;
        std::string printed;
        std::optional<Currency> currency;
        std::optional<std::string> text;
        std::optional<std::int64_t> minor = std::nullopt;
        std::optional<LocalDate> date = std::nullopt;
    } cases[] = {
        {"doc_date", "Date: 2026-10-01", {}, "2026-10-01", {}, day("2026-10-01")},
        {"due_date", "Payable by: 15.11.2026", {}, "2026-11-15", {}, day("2026-11-15")},
        {"doc_date", "2026-10-01", {}, "2026-10-01", {}, day("2026-10-01")},
        {"doc_date", "Date: soon", {}, {}},
        {"doc_number", "Invoice no. F-123", {}, "F-123"},
        {"doc_number", "12 ABC", {}, {}},
        {"total", "Total 120,00 €", Currency::eur(), "120,00", 12000},
        {"vat", "VAT 20 % 24,00", Currency::eur(), "24,00", 2400},
        {"net", "100,00", {}, {}},
        // Only the last piece holding a number is tried.
        {"total", "9,99 12,345.678", Currency::eur(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + ": " + c.printed);
        Extraction extraction("invoice");
        const auto names = VendorLayouts::apply(extraction, printedInTheMiddle(c.printed),
                                                {middleOf(c.field)}, c.currency);
        if (!c.text) {
            EXPECT_TRUE(names.empty());
            EXPECT_TRUE(extraction.fields.empty());
            continue;
        }
        EXPECT_EQ(names, std::vector<std::string>{c.field});
        const auto& value = extraction.fields.at(c.field);
        EXPECT_EQ(value.text, *c.text);
        EXPECT_EQ(value.minor, c.minor);
        EXPECT_EQ(value.date, c.date);
        EXPECT_EQ(value.confidence, 0.95);
        EXPECT_EQ(value.method, FieldValue::Method::template_);
        EXPECT_EQ(value.page, 0);
        // Source and box describe the whole line that was read, not just the part that became the
        // value: "Total 120,00 €" beside the text "120,00".
        EXPECT_EQ(value.source, c.printed);
        EXPECT_EQ(value.bbox, printedInTheMiddle(c.printed).pages[0].blocks[0].lines[0].bbox);
    }
}

TEST(VendorLayoutsApplying, a_read_value_confirms_an_agreeing_one_and_replaces_only_a_weak_one) {
    // The parser's "120.00" and the printed "120,00" are written differently, so agreement shows
    // in the minor units, 12000 on both sides.
    const auto current = [](double confidence, std::int64_t minor) {
        return FieldValue{.name = "total",
                          .text = minor == 12000 ? "120.00" : "99.00",
                          .minor = minor,
                          .confidence = confidence,
                          .method = FieldValue::Method::parser,
                          .source = "Total 120.00"};
    };
    // The printed line gives 12000. It replaces 9900 held at 0.85 but not at 0.9, so the limit
    // lies above 0.85 and no higher than 0.9. Agreement raises 0.9 to 0.98 but does not lower
    // 0.99.
    const struct {
        std::string name;
        std::optional<FieldValue> before;
        double confidence;
        FieldValue::Method method;
        std::int64_t minor;
        // True also when a value is only confirmed, so a returned name does not mean that the
        // value was changed.
        bool named;
    } cases[] = {
        {"no value yet", std::nullopt, 0.95, FieldValue::Method::template_, 12000, true},
        {"a weak disagreeing value", current(0.85, 9900), 0.95, FieldValue::Method::template_,
         12000, true},
        {"a strong disagreeing value", current(0.9, 9900), 0.9, FieldValue::Method::parser, 9900,
         false},
        {"an agreeing value", current(0.9, 12000), 0.98, FieldValue::Method::parser, 12000, true},
        {"an agreeing surer value", current(0.99, 12000), 0.99, FieldValue::Method::parser, 12000,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction extraction("invoice");
        if (c.before) {
            extraction.fields["total"] = *c.before;
        }
        const auto names = VendorLayouts::apply(extraction, printedInTheMiddle("Total 120,00"),
                                                {middleOf("total")}, Currency::eur());
        EXPECT_EQ(names.size(), c.named ? 1u : 0u);
        const auto& value = extraction.fields.at("total");
        EXPECT_DOUBLE_EQ(value.confidence, c.confidence);
        EXPECT_EQ(value.method, c.method);
        EXPECT_EQ(value.minor, c.minor);
        if (c.before && c.method == FieldValue::Method::parser) {
            EXPECT_EQ(value.source, c.before->source);
            EXPECT_EQ(value.text, c.before->text);
        }
    }
}

TEST(VendorLayouts, a_layout_learned_from_corrected_approved_documents_reads_the_vendors_next_one) {
    VendorBooks books;
    const auto acme = books.vendor();
    // The boxes match what `invoice` prints: "Invoice no. " is 12 characters or 72 points, so the
    // number starts at 50 + 72 = 122, and the date at 50 + 36 = 86.
    const auto extracted = [&](const std::string& id, const std::string& amountBox) {
        books.field(id, "total", 1, amountBox);
        books.field(id, "doc_number", 1, "[122.0,700.0,30.0,10.0]");
        books.field(id, "doc_date", 1, "[86.0,650.0,60.0,10.0]");
    };
    // The first was known to come from the vendor; the reviewer chose the
    // vendor of the second and typed its date.
    const auto first = books.document(acme, invoice("F-120", "120,00"));
    extracted(first, "[450.0,200.0,36.0,10.0]");
    // This amount starts 6 points left of the first one's 450. That is 1 % of the page width, so
    // the two places agree.
    const auto second = books.document(std::nullopt, invoice("F-121", "1.250,00", 444));
    extracted(second, "[444.0,200.0,48.0,10.0]");
    Edits edits(books.books.store());
    edits.setVendor(second, acme, std::nullopt, now());
    edits.set(second, "doc_date", "2026-10-02", now());
    EXPECT_TRUE(books.spots(acme).empty());

    books.books.ledger().approve(first, DocumentRecord::ApprovedBy::user, std::nullopt,
                                 day("2026-11-20"), now(10));
    // Approved ten seconds after the first, which makes the document with the typed date the
    // newest.
    books.books.ledger().approve(second, DocumentRecord::ApprovedBy::user, std::nullopt,
                                 day("2026-11-20"), now(20));
    const auto spots = books.spots(acme);
    std::vector<std::string> fields;
    for (const auto& spot : spots) {
        fields.push_back(spot.field);
    }
    // The newest date was typed, so no place is known for it.
    EXPECT_EQ(fields, (std::vector<std::string>{"doc_number", "total"}));
    EXPECT_EQ(books.learnedCount(), 1);

    // The extractor missed the next invoice's total and misread its number.
    Extraction next("invoice");
    next.vendor = VendorInfo{.id = acme, .name = "Acme Supplies"};
    next.currency = Currency::eur();
    // At 0.6 this wrong number is weak enough to be replaced, while the absent total is simply
    // added.
    next.fields["doc_number"] =
        FieldValue{.name = "doc_number", .text = "Supplies", .confidence = 0.6};
    const auto names =
        VendorLayouts::apply(next, invoice("F-130", "245,50", 447), spots, Currency::eur());
    EXPECT_EQ(names, (std::vector<std::string>{"doc_number", "total"}));
    EXPECT_EQ(next.fields.at("doc_number").text, "F-130");
    EXPECT_EQ(next.fields.at("total").minor, 24550);
    EXPECT_EQ(next.fields.at("total").method, FieldValue::Method::template_);
    EXPECT_EQ(next.money().total, (Money{24550, Currency::eur()}));
}

} // namespace vendor_layouts_test
} // namespace rz
