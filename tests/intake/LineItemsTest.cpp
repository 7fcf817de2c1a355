/*
 * Tests the line items of an invoice along their whole path. LineItems::find() reads them from
 * printed text under a table header, and LineItems::items() takes them from a parsed e-invoice and
 * uses the text only to place them on a page. record() then stores them and says whether they add
 * up to the net, saved() reads them back, and addsUp() repeats the check on stored lines. Amounts
 * are whole minor units, so 25.00 euros is 2500.
 */
#include "intake/LineItems.h"

#include "PrintedText.h"
#include "extract/EInvoice.h"
#include "extract/EInvoiceXML.h"
#include "ledger/LedgerBooks.h"
#include "records/DatabaseError.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace rz {
namespace line_items_test {

using ledger_books::Books;
using printed_text::line;
using printed_text::page;
using printed_text::rows;
using Item = LineItems::Item;

const std::optional<Currency> eur = Currency::eur();

// Reads the pages in euros; a test of another currency, or of none, has to call find() itself.
std::vector<Item> found(std::vector<TextPage> pages) {
    return LineItems::find(TextDocument{std::move(pages)}, eur);
}

std::vector<std::string> descriptions(const std::vector<Item>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        texts.push_back(item.description);
    }
    return texts;
}

TEST(LineItemsFromText, each_row_of_a_table_reads_as_description_quantity_price_rate_and_amount) {
    // An empty description means that the row must give no item, and its amount is then not looked
    // at. Spaces are read as thousands only before groups of three digits: "1 9 520,00" is
    // quantity 1 and 9520.00, "2 10,00" is quantity 2 and 10.00, and "1 234 567,89" is a single
    // amount. In "Setup 1,200" the comma groups thousands too, giving 120000 minor units. A rate
    // over 100, as in "Storage 150%", is dropped without losing the row.
    const struct {
        std::string row;
        std::optional<std::string> description;
        std::optional<std::string> quantity;
        std::optional<std::int64_t> unit;
        std::optional<std::string> rate;
        std::int64_t amount;
    } cases[] = {
        {"Widget 2 12.50 20% 25.00", "Widget", "2", 1250, "20", 2500},
        {"Consulting 1,5 80,00 120,00", "Consulting", "1,5", 8000, {}, 12000},
        {"Hosting 10 % 9,90", "Hosting", {}, {}, "10", 990},
        {"Porto 4,90", "Porto", {}, {}, {}, 490},
        {"Widget 2 10,00 19,6 % 20,00", "Widget", "2", 1000, "19.6", 2000},
        {"Fee 12,50 20,0%", "Fee", {}, {}, {}, 1250},
        {"Setup 1,200", "Setup", {}, {}, {}, 120000},
        {"Storage 150% 10,00", "Storage", {}, {}, {}, 1000},
        {"Reduced 5,5% 10,00", "Reduced", {}, {}, "5.5", 1000},
        {"Refund -12,50", "Refund", {}, {}, {}, -1250},
        {"Shipping 0,00", {}, {}, {}, {}, 0},
        {"12 Widget 25.00", {}, {}, {}, {}, 0},
        {"Thing 25", {}, {}, {}, {}, 0},
        // Thousands set apart by spaces belong to their amount.
        {"Licence annuelle 1 9 520,00", "Licence annuelle", "1", {}, {}, 952000},
        {"Serveurs 2 1 260,00 2 520,00", "Serveurs", "2", 126000, {}, 252000},
        {"Conseil 1 234 567,89", "Conseil", {}, {}, {}, 123456789},
        {"Avoir -1 250,00", "Avoir", {}, {}, {}, -125000},
        {"Widget 2 10,00 20,00", "Widget", "2", 1000, {}, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The header row comes first because rows outside an open table are not read.
        const auto items = found({rows({"Description Qty Price VAT Amount", c.row})});
        if (!c.description) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].description, *c.description);
        EXPECT_EQ(items[0].quantity, c.quantity);
        EXPECT_EQ(items[0].unitMinor, c.unit);
        EXPECT_EQ(items[0].vatRate, c.rate);
        EXPECT_EQ(items[0].totalMinor, c.amount);
        EXPECT_FALSE(items[0].unitText);
        EXPECT_FALSE(items[0].netMinor);
    }
}

TEST(LineItemsFromText, a_price_that_is_no_amount_in_the_currency_is_kept_as_text) {
    // 0,1255 euros is 12.55 cents, which no whole number of minor units can hold, so the price
    // stays as printed, while the row's total still reads as 25.
    const auto items = found({rows({"Description", "Paper 2 0,1255 0,25"})});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].unitMinor, std::nullopt);
    EXPECT_EQ(items[0].unitText, "0,1255");
    EXPECT_EQ(items[0].totalMinor, 25);
}

TEST(LineItemsFromText, tables_open_under_a_header_in_each_language_and_close_at_a_total_row) {
    // The headers must match whatever their letter case, and also when é is written as e followed
    // by a combining accent. "Montant HT" appears in one case both in the header and in the
    // closing row: beside "Libellé" it opens the table, at the start of an amount row it closes
    // it.
    const struct {
        std::string header;
        std::string item;
        std::string closing;
        std::string description;
    } cases[] = {
        {"Description  Qty  Amount", "Widget 2 25,00", "Total 25,00", "Widget"},
        {"DÉSIGNATION  QTÉ  MONTANT", "Câble 1 9,90", "Sous-total 9,90", "Câble"},
        {"De\u0301signation  Montant", "Câble 1 9,90", "Net à payer 9,90", "Câble"},
        {"Libellé  Montant HT", "Forfait 40,00", "Montant HT 40,00", "Forfait"},
        {"Pos.  Bezeichnung  Menge  Betrag", "Kabel 3 4,50", "Summe 4,50", "Kabel"},
        {"Descripción  Importe", "Cable 1 4,50", "Grand Total 4,50", "Cable"},
        {"البيان  الكمية  المبلغ", "خدمة 1 100,00", "المجموع 100,00", "خدمة"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Rows before the header and after the total are no items.
        const auto items =
            found({rows({"Address 12,50", c.header, c.item, c.closing, "Shipping 4,90"})});
        EXPECT_EQ(descriptions(items), std::vector<std::string>{c.description});
    }
}

TEST(LineItemsFromText, only_a_closing_word_at_the_start_or_after_a_space_closes_the_table) {
    // "Widget 2,00" lies in the closed stretch and is lost. "Item after the header 3,00" is taken
    // as a header, so it gives no item in spite of its amount.
    const auto items = found({rows({"Description", "Pretotal fee 5,00", "Bulk total 9,00",
                                    "Widget 2,00", "Item after the header 3,00", "Gizmo 1,00"})});
    // "Pretotal" keeps the table open, "Bulk total" closes it, and a header
    // word in a later row opens it again.
    EXPECT_EQ(descriptions(items), (std::vector<std::string>{"Pretotal fee", "Gizmo"}));
}

TEST(LineItemsFromText,
     items_are_read_only_under_a_header_on_their_own_page_and_numbered_over_the_document) {
    // The second argument of rows() is the page, counted from 0. "Beta" stands on page 1 without a
    // header, and the table opened on page 0 does not carry over to it.
    const auto items = found({rows({"Description", "Alpha 1,00"}, 0), rows({"Beta 2,00"}, 1),
                              rows({"Description", "Gamma 3,00", "Delta 4,00"}, 2)});
    EXPECT_EQ(descriptions(items), (std::vector<std::string>{"Alpha", "Gamma", "Delta"}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].position, 1);
    // Positions run on across pages: Alpha is 1, Gamma 2 and Delta 3, though Gamma is the first
    // item on its page.
    EXPECT_EQ(items[2].position, 3);
    EXPECT_EQ(items[1].page, 2);
    EXPECT_EQ(items[1].box, (Box{40, 740, 60, 10}));
}

TEST(LineItemsFromText, the_lines_of_one_row_are_gathered_by_their_vertical_middles) {
    // Lines join when their middles are closer than half the height of the amounts line, with 3
    // points as the least limit. At height 5 half is 2.5, so the limit is 3: 2.9 joins and 3 does
    // not. At height 10 the limit is 5: 4.9 joins and 5 does not.
    const struct {
        std::string name;
        double height;
        double offset;
        bool oneRow;
    } cases[] = {
        {"a short line 2.9 points off joins under the 3-point floor", 5, 2.9, true},
        {"a short line 3 points off stays apart", 5, 3, false},
        {"a tall line joins below half its height", 10, 4.9, true},
        {"a tall line exactly half its height off stays apart", 10, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The description stands in its own column: its first line names it,
        // digits and all.
        const TextLine description = line("Licence 2026", 40, 600);
        // The amounts line is placed by its middle, exactly the offset below the description's.
        // Its lower edge is therefore half its height further down, which keeps the offset the
        // same for short and tall lines.
        const double middle = description.bbox.midY() - c.offset;
        const auto items = found({page({line("Description  Qty  Amount", 40, 640), description,
                                        line("1  99,00", 300, middle - c.height / 2, c.height)})});
        // Left apart, neither line makes an item: one has no amount and the other no description.
        if (!c.oneRow) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].description, "Licence 2026");
        EXPECT_EQ(items[0].quantity, "1");
        EXPECT_EQ(items[0].totalMinor, 9900);
        // The box spans both lines, from the left edge of the description to the right end of the
        // amounts.
        EXPECT_EQ(items[0].box->x, 40);
        EXPECT_EQ(items[0].box->maxX(), 342);
    }
}

TEST(LineItemsFromText, without_a_currency_nothing_is_read) {
    EXPECT_TRUE(LineItems::find(TextDocument{{rows({"Description", "Widget 2,00"})}}, std::nullopt)
                    .empty());
}

TEST(LineItemsRate, a_rate_is_a_plain_decimal_up_to_100) {
    // A comma becomes a point and closing zeros go, so "5,50" and "5,5" give the same text. 100 is
    // still a rate and 100.5 is not. A percent sign, a minus, a second point or digits other than
    // 0 to 9 give none.
    const struct {
        std::string text;
        std::optional<std::string> rate;
    } cases[] = {
        {"20", "20"},  {"20.0", "20"}, {"5,5", "5.5"}, {"5,50", "5.5"}, {"100", "100"},
        {"0", "0"},    {"100.5", {}},  {"150", {}},    {"", {}},        {"20%", {}},
        {"1.2.3", {}}, {"-5", {}},     {"٢٠", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineItems::rate(c.text), c.rate) << c.text;
    }
}

// Dereferences without a check, so the text must be a valid decimal.
Decimal decimal(std::string_view text) {
    return *Decimal::fromText(text);
}

TEST(LineItemsFromEInvoice, lines_keep_their_numbers_and_are_placed_where_the_text_names_them) {
    EInvoice invoice;
    // Each line gives description, quantity, unit price, net and rate. The second has no net and
    // yields no item, but it keeps its number, so the third line still comes out at position 3.
    invoice.lines = {
        {"Beratung Süd", "2", decimal("150"), decimal("300"), "19"},
        {"Line without an amount", "1", decimal("5"), std::nullopt, "19"},
        {"Schrauben", "100", decimal("0.12345"), decimal("12.35"), "7"},
    };
    // The printed row is in capitals, without the umlaut and with a number in front, and must
    // still be found for "Beratung Süd". "Schrauben" is printed nowhere, so that item gets neither
    // page nor box.
    const TextDocument text{{rows({"Rechnung"}, 0), rows({"Pos", "1 BERATUNG SUD 2 150,00"}, 1)}};

    const auto items = LineItems::items(invoice, text, eur);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (Item{.position = 1,
                              .description = "Beratung Süd",
                              .quantity = "2",
                              .unitMinor = 15000,
                              .vatRate = "19",
                              .totalMinor = 30000,
                              .unitText = std::nullopt,
                              .page = 1,
                              .box = text.pages[1].blocks[0].lines[1].bbox,
                              .netMinor = 30000}));
    EXPECT_EQ(items[1].position, 3);
    EXPECT_EQ(items[1].unitMinor, std::nullopt);
    // 0.12345 euros is finer than a cent, so the price is kept in words and unitMinor stays empty.
    EXPECT_EQ(items[1].unitText, "0.12345");
    EXPECT_EQ(items[1].page, std::nullopt);
    EXPECT_EQ(items[1].box, std::nullopt);

    EXPECT_TRUE(LineItems::items(invoice, text, std::nullopt).empty());
}

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path corpus = fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice";

TEST(LineItemsFromEInvoice, every_official_sample_gives_its_lines_with_their_nets_in_minor_units) {
    // Stops here with the path in the message if the folder is not there; the directory iterator
    // below would throw instead.
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        auto extension = entry.path().extension().string();
        std::ranges::transform(extension, extension.begin(), ::tolower);
        if (!entry.is_regular_file() || extension != ".xml") {
            continue;
        }
        const auto invoice = EInvoiceXML::parse(fileBytes(entry.path()));
        const auto currency =
            invoice && invoice->currency ? Currency::fromCode(*invoice->currency) : std::nullopt;
        // Samples that do not parse, or whose currency is absent or unknown, are skipped and not
        // counted as read.
        if (!currency) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        ++read;
        const auto items = LineItems::items(*invoice, TextDocument{}, currency);
        std::size_t withNet = 0;
        for (const auto& line : invoice->lines) {
            withNet += line.net ? 1 : 0;
        }
        // An item is expected for each line that has a net, and for no other.
        ASSERT_EQ(items.size(), withNet);
        for (const auto& item : items) {
            // The position is the line's number in the invoice, counted from 1. It leads back to
            // the right line even where earlier lines without a net were left out, which the
            // item's own index would not.
            const auto& line = invoice->lines[static_cast<std::size_t>(item.position - 1)];
            EXPECT_EQ(item.description, line.description);
            EXPECT_EQ(item.netMinor, EInvoice::minor(*line.net, *currency));
            EXPECT_EQ(item.totalMinor, item.netMinor);
            // A unit price is in minor units or, finer than that, in words.
            EXPECT_EQ(line.unitPrice.has_value(),
                      item.unitMinor.has_value() || item.unitText.has_value());
            if (item.unitText) {
                // Compared as decimals, so a different spelling of the same number would not fail.
                EXPECT_EQ(Decimal::fromText(*item.unitText), line.unitPrice);
            }
        }
    }
    // Without this the test would pass even if every sample had been skipped.
    EXPECT_GT(read, 50);
}

class LineItemsStored : public ::testing::Test {
protected:
    Books books;
    // Must stay declared after books, since its initializer stores the receipt there.
    std::string document = books.receipt("2026-10-15", 12000);

    // The insert runs inside books.write(), which hands in the connection. The result is the
    // verdict on the sum, not a sign of whether the lines were stored.
    bool record(const std::vector<Item>& items, std::optional<std::int64_t> net,
                const std::string& id) {
        return books.write(
            [&](Connection& connection) { return LineItems::record(items, id, net, connection); });
    }
    bool record(const std::vector<Item>& items, std::optional<std::int64_t> net) {
        return record(items, net, document);
    }
    std::vector<LineItems::Line> saved() {
        return books.read(
            [&](Connection& connection) { return LineItems::saved(document, connection); });
    }
};

std::vector<Item> amounts(std::initializer_list<std::int64_t> totals) {
    std::vector<Item> items;
    for (const auto total : totals) {
        // The position is taken from the size before the push, so the first item gets 0 + 1 = 1.
        items.push_back(Item{.position = static_cast<std::int64_t>(items.size()) + 1,
                             .description = "Line",
                             .totalMinor = total});
    }
    return items;
}

TEST_F(LineItemsStored, record_says_whether_the_lines_come_to_the_net_within_one_minor_unit) {
    // Three times 3333 is 9999, one off 10000, and passes; 9998 is two off and fails; 10001 passes
    // as well. An empty list is refused even with a net of 0, where the sums would be equal.
    const struct {
        std::string name;
        std::vector<Item> items;
        std::optional<std::int64_t> net;
        bool addsUp;
    } cases[] = {
        {"a cent short", amounts({3333, 3333, 3333}), 10000, true},
        {"two cents short", amounts({3333, 3333, 3332}), 10000, false},
        {"a cent over", amounts({5001, 5000}), 10000, true},
        {"no net", amounts({10000}), std::nullopt, false},
        {"no lines", {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new receipt for each case keeps the stored lines of one case apart from those of the
        // next.
        EXPECT_EQ(record(c.items, c.net, books.receipt("2026-10-15", 10000)), c.addsUp);
    }
    // Lines are stored whatever the verdict was: the two cases that failed with lines are counted
    // here as well.
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM line_item"), 3 + 3 + 2 + 1);
}

TEST_F(LineItemsStored,
       stored_lines_read_back_in_position_order_with_their_net_before_their_total) {
    // Position 3 is given first, so the order read back below cannot come from the order of
    // insertion.
    record({Item{.position = 3,
                 .description = "Schrauben",
                 .quantity = "100",
                 .vatRate = "7",
                 .totalMinor = 1235,
                 .unitText = "0.12345",
                 .page = 0,
                 .box = Box{40, 700.04, 120, 10},
                 .netMinor = 1234},
            Item{.position = 1,
                 .description = "Widget",
                 .quantity = "2",
                 .unitMinor = 1250,
                 .vatRate = "20",
                 .totalMinor = 2500}},
           std::nullopt);
    const auto lines = saved();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].description, "Widget");
    // This line has no net, so its total of 2500 stands in.
    EXPECT_EQ(lines[0].amountMinor, 2500);
    EXPECT_EQ(lines[0].unitMinor, 1250);
    EXPECT_EQ(lines[1].position, 3);
    // The net of 1234 is preferred to the total of 1235.
    EXPECT_EQ(lines[1].amountMinor, 1234);
    EXPECT_EQ(lines[1].unitText, "0.12345");
    EXPECT_EQ(lines[1].unitMinor, std::nullopt);
    // The page is stored counted from 1, so page 0 becomes 1, and the box is rounded to one
    // decimal, 700.04 to 700.0. The total keeps its own column beside the net.
    EXPECT_EQ(
        books.value<std::string>("SELECT page || ' ' || bbox_json || ' ' || total_minor || ' ' || "
                                 "coalesce(vat_minor, 'none') FROM line_item WHERE position = 3"),
        "1 [40.0,700.0,120.0,10.0] 1235 none");
    // coalesce() gives "none" only if both page and box are NULL, so one value checks the two.
    EXPECT_EQ(books.value<std::string>("SELECT coalesce(page, bbox_json, 'none') FROM line_item "
                                       "WHERE position = 1"),
              "none");

    // A NULL description must read back as an empty text.
    books.sql("UPDATE line_item SET description = NULL WHERE position = 1");
    EXPECT_EQ(saved()[0].description, "");
}

TEST_F(LineItemsStored, a_failed_insert_is_passed_on_and_the_write_keeps_no_line) {
    // The amounts come to the net of 300, so the unknown document id is what makes the insert
    // fail.
    EXPECT_THROW(record(amounts({100, 200}), 300, "no-such-document"), DatabaseError);
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count(*) FROM line_item"), 0);
}

TEST(LineItemsAddUp, stored_lines_are_checked_against_the_net_or_the_total) {
    const auto lines = [](std::initializer_list<std::optional<std::int64_t>> amounts) {
        std::vector<LineItems::Line> made;
        for (const auto& amount : amounts) {
            // Only the amount matters to the sum; the id is the same for each line made here.
            made.push_back(LineItems::Line{.id = "l", .amountMinor = amount});
        }
        return made;
    };
    // The verdict is empty when there is nothing to compare: no lines, or neither net nor total.
    // The net goes first: 60 + 40 matches 100 although the total is 120. The total is used only
    // without a net, again within one unit, so 60 + 60 passes against 121. A line without an
    // amount adds 0, which leaves 99 against 100 and passes.
    const struct {
        std::string name;
        std::vector<LineItems::Line> lines;
        std::optional<std::int64_t> net;
        std::optional<std::int64_t> total;
        std::optional<bool> verdict;
    } cases[] = {
        {"no lines", {}, 100, 120, std::nullopt},
        {"neither amount", lines({100}), std::nullopt, std::nullopt, std::nullopt},
        {"the net", lines({60, 40}), 100, 120, true},
        {"the total when the net is absent", lines({60, 60}), std::nullopt, 121, true},
        {"only the total given", lines({60, 40}), std::nullopt, 120, false},
        {"a line without an amount counts nothing", lines({99, std::nullopt}), 100, std::nullopt,
         true},
        {"two off", lines({98}), 100, 102, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineItems::addsUp(c.lines, c.net, c.total), c.verdict) << c.name;
    }
}

} // namespace line_items_test
} // namespace rz
