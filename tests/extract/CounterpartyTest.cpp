#include "extract/Counterparty.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace counterparty_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

// The counterparty's name and the index of its line, as "name#index".
std::optional<std::string> found(const std::vector<ExLine>& lines) {
    const std::optional<FieldValue> value = Extractor::counterparty(lines);
    if (!value) {
        return std::nullopt;
    }
    for (const ExLine& line : lines) {
        if (value->bbox == line.bbox && value->source == line.text) {
            return value->text + "#" + std::to_string(line.index);
        }
    }
    return value->text + "#?";
}

// The vendor field as the parser reads it from the line that heads the page.
FieldValue vendorReadFrom(const ExLine& line) {
    return FieldValue{.name = "vendor",
                      .text = line.text,
                      .confidence = 0.6,
                      .page = 0,
                      .bbox = line.bbox,
                      .source = line.text};
}

TEST(Counterparty, the_name_after_a_bill_to_label) {
    const struct {
        Texts lines;
        std::optional<std::string> name;
    } cases[] = {
        {{"Bill to: Kasbah Events SARL"}, "Kasbah Events SARL#0"},
        {{"Facturé à :", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Bill to Address:", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Invoice address: Kasbah Events"}, "Kasbah Events#0"},
        {{"To: Kasbah Events"}, "Kasbah Events#0"},
        {{"Destinataire - Kasbah Events -"}, "Kasbah Events#0"},
        // Two characters after the label: the line below is read instead.
        {{"Client : AB", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Client : Nom : Dupont"}, "Dupont#0"},
        {{"Client : Type : Particulier", "Nom : Dupont"}, "Dupont#1"},
        {{"Client : Type : Entreprise", "Adresse : 3 rue X", "Raison sociale : Kasbah SARL"},
         "Kasbah SARL#2"},
        // The holder kind is refused only as a value after a colon.
        {{"Client : Entreprise"}, "Entreprise#0"},
        // Refused names: the next label line is tried.
        {{"Client : jo@example.com", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Customer: 3D Print Studio", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Bill to: De Vries", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Client: Von Allmen", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        // An article-like first word before a name of two words or more.
        {{"Klant: De Vries & Bakker Advocaten"}, "De Vries & Bakker Advocaten#0"},
        {{"Kunde: Von Allmen & Söhne"}, "Von Allmen & Söhne#0"},
        {{"Cliente: De la Fuente Eventos"}, "De la Fuente Eventos#0"},
        {{"Bill to: Client Services", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Bill to: To Kasbah", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Client : Nom et prénom", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Client : Maroc", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        {{"Bill to: Al", "Bill to: Kasbah Events"}, "Kasbah Events#1"},
        // Labels of the other languages read.
        {{"Klant: Kasbah Events"}, "Kasbah Events#0"},
        {{"Facturar a:", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Spett.le Kasbah Events"}, "Kasbah Events#0"},
        {{"Rechnungsadresse:", "Kasbah Events"}, "Kasbah Events#1"},
        {{"\u0627\u0644\u0639\u0645\u064A\u0644: \u0634\u0631\u0643\u0629 "
          "\u0627\u0644\u0645\u062F\u0627\u0631"},
         "\u0634\u0631\u0643\u0629 \u0627\u0644\u0645\u062F\u0627\u0631#0"},
        {{"ACHETEUR", "Kasbah Events"}, "Kasbah Events#1"},
        // Recognition debris before a label, or as all that follows it.
        {{"_FACTURATION", "Kasbah Events"}, "Kasbah Events#1"},
        {{"CLIENT BE :", "Kasbah Events"}, "Kasbah Events#1"},
        {{"FACTURATION", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Sold to: Kasbah Events"}, "Kasbah Events#0"},
        {{"Buyer: Kasbah Events"}, "Kasbah Events#0"},
        {{"Käufer: Kasbah Events"}, "Kasbah Events#0"},
        {{"Comprador:", "Kasbah Events"}, "Kasbah Events#1"},
        {{"Acquirente: Kasbah Events"}, "Kasbah Events#0"},
        {{"Koper: Kasbah Events"}, "Kasbah Events#0"},
        {{"\u0627\u0644\u0645\u0634\u062A\u0631\u064A: \u0634\u0631\u0643\u0629 "
          "\u0627\u0644\u0645\u062F\u0627\u0631"},
         "\u0634\u0631\u0643\u0629 \u0627\u0644\u0645\u062F\u0627\u0631#0"},
        // A label in two languages is one label, whichever comes first, and
        // the name printed beside its translation keeps the page's script.
        {{"Client / \u0627\u0644\u0632\u0628\u0648\u0646 : Clinique Al Amal"},
         "Clinique Al Amal#0"},
        {{"\u0627\u0644\u0632\u0628\u0648\u0646 Client", "Clinique Vétérinaire des Deux Rives"},
         "Clinique Vétérinaire des Deux Rives#1"},
        {{"Client : Clinique Al Amal \u0627\u0644\u0632\u0628\u0648\u0646 : "
          "\u0645\u0635\u062D\u0629 "
          "\u0627\u0644\u0623\u0645\u0644"},
         "Clinique Al Amal#0"},
        // A till's note on the tax opens with the word "To".
        {{"To GST (Goods & Services Tax)."}, std::nullopt},
        // A till's copy and its service line; a sentence wrapped at "to".
        {{"CUSTOMER'S COPY"}, std::nullopt},
        {{"Customer’s Payment"}, std::nullopt},
        {{"Customer Service 1-300-22-2828"}, std::nullopt},
        {{"to view our Personal Data"}, std::nullopt},
        {{"TO: Kasbah Events"}, "Kasbah Events#0"},
        {{"Client : Type : Particulier"}, std::nullopt},
        {{"Clientèle : Kasbah Events"}, std::nullopt},
        {{"Kasbah Events"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(stacked(c.lines)), c.name) << (c.lines.empty() ? "" : c.lines.front());
    }
}

TEST(Counterparty, the_value_is_built_from_its_own_line) {
    const std::vector<ExLine> lines = stacked({"Invoice 12", "Bill to: Kasbah Events SARL"}, 2);
    EXPECT_EQ(
        Extractor::counterparty(lines),
        (FieldValue{"counterparty", "Kasbah Events SARL", std::nullopt, std::nullopt, 0.85,
                    FieldValue::Method::parser, 2, lines[1].bbox, "Bill to: Kasbah Events SARL"}));
}

TEST(Counterparty, the_line_below_a_label_must_sit_close_under_it) {
    // The label is 12 points high with its bottom edge at y = 700.
    const ExLine label = exLine("Facturé à :", Box{40, 700, 66, 12}, 0, 0);
    const struct {
        Box name;
        std::int64_t page;
        bool taken;
    } cases[] = {
        {Box{40, 652, 78, 12}, 0, true},   // top 36 points (3 heights) under
        {Box{40, 640, 78, 12}, 0, false},  // top 4 heights under
        {Box{75, 680, 78, 12}, 0, true},   // 35 points to the right
        {Box{76, 680, 78, 12}, 0, false},  // 3 heights to the right
        {Box{40, 688.5, 78, 12}, 0, true}, // overlapping by half a point
        // A scan's boxes take in ascenders and descenders: they reach into
        // each other by up to a quarter of a line.
        {Box{40, 690.9, 78, 12}, 0, true}, // by 2.9 points
        {Box{40, 691, 78, 12}, 0, false},  // by 3 points
        {Box{40, 680, 78, 12}, 1, false},  // on the next page
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines{label, exLine("Kasbah Events", c.name, c.page, 1)};
        EXPECT_EQ(found(lines).has_value(), c.taken) << c.name.x << "," << c.name.y;
    }
}

TEST(Counterparty, under_a_right_to_left_label_the_name_aligns_on_the_right) {
    // "اسم العميل:" (customer name) at the right margin, the name under it.
    const ExLine label = exLine(
        "\u0627\u0633\u0645 \u0627\u0644\u0639\u0645\u064A\u0644:", Box{506, 700, 49, 12}, 0, 0);
    const std::string name = "\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0641\u062C\u0631";
    EXPECT_EQ(found({label, exLine(name, Box{449, 685, 106, 12}, 0, 1)}), name + "#1");
    EXPECT_EQ(found({label, exLine(name, Box{400, 685, 106, 12}, 0, 1)}), std::nullopt);
    // As a scan boxes them: the label's box reaches below its baseline, the
    // name's above its letters, two points into each other; the address
    // under the name is not the name.
    const ExLine scanned = exLine(
        "اسم العميل: :", Box{635, 933, 104, 20}, 0, 0);
    EXPECT_EQ(found({scanned, exLine(". " + name, Box{602, 920, 147, 15}, 0, 1),
                     exLine("حي النخيل",
                            Box{690, 902, 54, 17}, 0, 2)}),
              name + "#1");
}

TEST(Counterparty, an_address_block_without_a_label_other_than_the_vendors) {
    const ExtractionContext ctx("Atlas Studio", std::string("Atlas Studio SARL"), "FR",
                                std::nullopt, true, {}, {}, std::nullopt, std::nullopt,
                                *LocalDate::make(2025, 6, 1));
    // The vendor's block at the top left, the vendor field read from its first line.
    const std::vector<ExLine> vendorBlock{exLine("Imprimerie Lambert", {40, 780, 160, 20}, 0, 0),
                                          exLine("12 rue des Lilas", {40, 764, 80, 10}, 0, 1),
                                          exLine("75011 Paris", {40, 752, 60, 10}, 0, 2)};
    const FieldValue vendor = vendorReadFrom(vendorBlock[0]);
    const auto block = [](const std::vector<std::string>& texts, double x, double top,
                          std::int64_t first) {
        std::vector<ExLine> lines;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const double y = top - 12.0 * static_cast<double>(i + 1);
            lines.push_back(exLine(texts[i], {x, y, 6.0 * static_cast<double>(texts[i].size()), 10},
                                   0, first + static_cast<std::int64_t>(i)));
        }
        return lines;
    };
    const auto read = [&](const std::vector<std::vector<ExLine>>& blocks) {
        std::vector<ExLine> lines = vendorBlock;
        for (const auto& b : blocks) {
            lines.insert(lines.end(), b.begin(), b.end());
        }
        const auto found = Extractor::unlabelledCounterparty(lines, 842, vendor, ctx);
        return found ? std::optional(found->text + "@" +
                                     std::to_string(found->confidence).substr(0, 3))
                     : std::nullopt;
    };
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> blocks;
        std::optional<std::string> expected;
    } cases[] = {
        {"a customer's block",
         {{"Orion Events", "5 rue Victor Hugo", "69002 Lyon"}},
         "Orion Events@0.7"},
        {"a street under a line of its own",
         {{"Orion Events", "Service comptable", "Keizersgracht 120"}},
         "Orion Events@0.7"},
        {"a postcode and town", {{"Müller GmbH", "10115 Berlin"}}, "Müller GmbH@0.7"},
        {"no address under the name", {{"Orion Events", "Merci de votre confiance"}}, std::nullopt},
        {"two blocks, neither the business's",
         {{"Orion Events", "5 rue Victor Hugo"}, {"Kasbah Events", "3 rue de Fès"}},
         std::nullopt},
        {"two blocks, one the business's",
         {{"Orion Events", "5 rue Victor Hugo"}, {"Atlas Studio SARL", "3 rue de Fès"}},
         "Atlas Studio SARL@0.7"},
        {"a label line is no name", {{"Livraison :", "5 rue Victor Hugo"}}, std::nullopt},
        {"a table's heading is no name",
         {{"Description U.P Qty Amt", "2 Park Row", "Bristol"}},
         std::nullopt},
        {"a delivery heading is no name",
         {{"LIVRAISON", "Entrepôt Nord", "5 rue Victor Hugo"}},
         std::nullopt},
        {"an English street", {{"Orion Events", "2 Park Row", "Bristol"}}, "Orion Events@0.7"},
        {"a street without a number",
         {{"Orion Events", "Avenue Mohammed V", "Rabat"}},
         "Orion Events@0.7"},
        {"a street with its number after it and no street word opens no block",
         {{"Schulz & Partner", "Marktplatz 8", "70173 Stuttgart"}, {"Gewerbepark 5", "50667 Köln"}},
         "Schulz & Partner@0.7"},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<ExLine>> blocks;
        double top = 730;
        std::int64_t index = 3;
        for (const auto& texts : c.blocks) {
            blocks.push_back(block(texts, 330, top, index));
            top -= 60;
            index += static_cast<std::int64_t>(texts.size());
        }
        EXPECT_EQ(read(blocks), c.expected) << c.what;
    }
    // The vendor's own block alone is no customer, nor is a block low on the page.
    EXPECT_EQ(read({}), std::nullopt);
    EXPECT_EQ(read({block({"Orion Events", "5 rue Victor Hugo"}, 330, 300, 3)}), std::nullopt);
    // Nor is the vendor's block where a line stands over the vendor's name:
    // a title beside it.
    const std::vector<ExLine> titled{
        exLine("Amazon Web Services Invoice", {40, 800, 160, 12}, 0, 0),
        exLine("Amazon Web Services EMEA SARL", {40, 786, 170, 10}, 0, 1),
        exLine("38 Avenue John F. Kennedy, L-1855 Luxembourg", {40, 774, 240, 10}, 0, 2)};
    EXPECT_EQ(Extractor::unlabelledCounterparty(titled, 842, vendorReadFrom(titled[1]), ctx),
              std::nullopt);
    // A right-to-left block lines up on its right edge.
    const std::vector<ExLine> arabic{
        exLine("\u0634\u0631\u0643\u0629 \u0627\u0644\u0645\u062F\u0627\u0631", {449, 700, 106, 12},
               0, 3),
        exLine("\u062D\u064A \u0627\u0644\u0646\u062E\u064A\u0644", {518, 688, 37, 10}, 0, 4)};
    EXPECT_EQ(read({arabic}), "\u0634\u0631\u0643\u0629 \u0627\u0644\u0645\u062F\u0627\u0631@0.7");
}

// A till centres its heading: the shop's name, its street, its district and
// its town. No line of it opens a customer's block, however its lines are cut.
TEST(Counterparty, a_till_receipts_centred_heading_names_no_customer) {
    const ExtractionContext ctx("Atlas Studio", std::string("Atlas Studio SARL"), "MY",
                                std::nullopt, true, {}, {}, std::nullopt, std::nullopt,
                                *LocalDate::make(2025, 6, 1));
    const std::vector<ExLine> lines{
        exLine("MR. D.I.Y. (M) SDN BHD", {69, 493, 144, 11}, 0, 0),
        exLine("LOT 1851-A & 1851-B, JALAN KPB 6,", {12, 466, 232, 13}, 0, 1),
        exLine("KAWASAN PERINDUSTRIAN BALAKONG,", {36, 452, 202, 11}, 0, 2),
        exLine("43300 SERI KEMBANGAN, SELANGOR", {24, 438, 215, 12}, 0, 3),
        exLine("-TAX INVOICE-", {96, 399, 84, 11}, 0, 4)};
    const auto found = Extractor::unlabelledCounterparty(lines, 500, vendorReadFrom(lines[0]), ctx);
    EXPECT_FALSE(found.has_value()) << (found ? found->text : "");
}

TEST(Counterparty, values_after_labels_and_names_in_forms) {
    const std::pair<std::string, std::optional<std::string>> values[] = {
        {"Nom : Dupont", "Dupont"},
        {"Raison sociale : Kasbah SARL", "Kasbah SARL"},
        {"Nom :", ""},
        {"Dupont : VIP", std::nullopt},
        {"12 : 30", std::nullopt},
        {"No colon here", std::nullopt},
    };
    for (const auto& [text, value] : values) {
        EXPECT_EQ(Extractor::valueAfterLabel(text), value) << text;
    }

    // The nearest form line under the header in its column, within eight
    // header heights.
    const ExLine header = exLine("Client", Box{40, 700, 36, 10}, 0, 0);
    const std::vector<ExLine> lines{
        header,
        exLine("Nom et prénom : Amine Alaoui", Box{40, 640, 168, 10}, 0, 1),
        exLine("Type : Particulier", Box{40, 680, 108, 10}, 0, 2),
        exLine("Company name: Far Below", Box{40, 609, 138, 10}, 0, 3),
        exLine("Société : Aside", Box{70, 690, 90, 10}, 0, 4),
        exLine("Nom : X", Box{40, 660, 42, 10}, 0, 5),
    };
    const auto form = Extractor::formName(header, lines);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->first, "Amine Alaoui");
    EXPECT_EQ(form->second, lines[1]);
    EXPECT_FALSE(Extractor::formName(header, {header, lines[3], lines[4]}));
}

ExtractionContext business(std::optional<std::string> vatNumber = std::nullopt,
                           std::string name = "Atlas Conseil SARL") {
    return ExtractionContext(std::move(name), std::nullopt, "MA", std::move(vatNumber), true, {},
                             {}, std::nullopt, std::nullopt, *LocalDate::make(2025, 6, 1));
}

FieldValue customer(std::string name = "Kasbah Events", std::optional<std::int64_t> page = 0,
                    std::optional<Box> box = Box{40, 600, 78, 12}) {
    return FieldValue{.name = "counterparty",
                      .text = std::move(name),
                      .confidence = 0.85,
                      .method = FieldValue::Method::parser,
                      .page = page,
                      .bbox = box};
}

TEST(Counterparty, the_issuer_line_names_the_business_above_the_customer) {
    const struct {
        std::string line;
        double y;
        std::optional<std::string> vatNumber;
        bool issuer;
    } cases[] = {
        {"ATLAS CONSEIL SARL – Casablanca", 700, std::nullopt, true},
        {"Atlas Conseillers", 700, std::nullopt, false},
        // The business's VAT digits as one run, whatever surrounds them.
        {"ICE : 12 345 678", 700, "MA-12345678", true},
        {"ICE : 12 345 67", 700, "MA-12345678", false},
        {"TVA 1234567", 700, "1234567", false},
        // Only lines above the customer's top edge less one point.
        {"Atlas Conseil", 611.01, std::nullopt, true},
        {"Atlas Conseil", 611, std::nullopt, false},
        {"Atlas Conseil", 500, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> page1{exLine(c.line, Box{40, c.y, 120, 12}, 0, 0),
                                        exLine("Kasbah Events", Box{40, 600, 78, 12}, 0, 1)};
        EXPECT_EQ(Extractor::issuerLine(page1, customer(), business(c.vatNumber)).has_value(),
                  c.issuer)
            << c.line << " at " << c.y;
    }
}

TEST(Counterparty, no_issuer_line_without_a_customer_apart_from_the_business) {
    const std::vector<ExLine> page1{exLine("Atlas Conseil SARL", Box{40, 700, 108, 12}, 0, 0),
                                    exLine("AB", Box{40, 680, 12, 12}, 0, 1)};
    EXPECT_TRUE(Extractor::issuerLine(page1, customer(), business()));
    EXPECT_FALSE(
        Extractor::issuerLine(page1, customer("Kasbah Events", 0, std::nullopt), business()));
    EXPECT_FALSE(Extractor::issuerLine(page1, customer("Kasbah Events", 1), business()));
    EXPECT_FALSE(Extractor::issuerLine(page1, customer("Atlas Conseil"), business()));
    EXPECT_FALSE(Extractor::issuerLine(page1, customer("Atlas"), business()));
    EXPECT_FALSE(Extractor::issuerLine(page1, customer("Atlas Conseil Maroc"), business()));
    EXPECT_FALSE(Extractor::issuerLine(page1, customer("—"), business()));
    // A key of two characters is never searched.
    EXPECT_FALSE(Extractor::issuerLine(page1, customer(), business(std::nullopt, "AB")));
    EXPECT_FALSE(Extractor::issuerLine({}, customer(), business()));
}

} // namespace counterparty_test
} // namespace rz
