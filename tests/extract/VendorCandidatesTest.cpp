#include "extract/VendorCandidates.h"

#include "LineFixtures.h"
#include "extract/OrganisationNames.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace vendor_candidates_test {

using fixtures::exLine;
using Texts = std::vector<std::string>;

ExtractionContext business(std::string name = "Atlas Conseil SARL",
                           std::optional<std::string> legalName = std::nullopt) {
    return ExtractionContext(std::move(name), std::move(legalName), "MA", std::nullopt, true, {},
                             {}, std::nullopt, std::nullopt, *LocalDate::make(2025, 6, 1));
}

// A line 12 points high at the left margin whose vertical centre is `middle`.
struct At {
    std::string text;
    double middle;
};

std::vector<ExLine> placed(const std::vector<At>& lines) {
    std::vector<ExLine> made;
    for (const At& line : lines) {
        const auto index = static_cast<std::int64_t>(made.size());
        made.push_back(exLine(
            line.text, Box{40, line.middle - 6, 6.0 * static_cast<double>(line.text.size()), 12}, 0,
            index));
    }
    return made;
}

// Candidates as "name@confidence#line index" ("-" without a line).
Texts summaries(const std::vector<Extractor::VendorCandidate>& candidates,
                std::optional<double> onlyAt = std::nullopt) {
    Texts out;
    for (const auto& candidate : candidates) {
        if (onlyAt && candidate.confidence != *onlyAt) {
            continue;
        }
        std::ostringstream text;
        text << candidate.name << "@" << candidate.confidence << "#";
        if (candidate.line) {
            text << candidate.line->index;
        } else {
            text << "-";
        }
        out.push_back(text.str());
    }
    return out;
}

Texts candidates(const std::vector<At>& lines, std::optional<double> onlyAt = std::nullopt,
                 const ExtractionContext& ctx = business(), const TextPage* page = nullptr) {
    return summaries(Extractor::vendorCandidates(placed(lines), page, ctx), onlyAt);
}

TEST(VendorCandidates, a_sold_by_line_names_the_vendor_once) {
    const struct {
        std::vector<At> lines;
        Texts expected;
    } cases[] = {
        {{{"Vendu par :", 700}, {"Librairie du Port", 680}}, {"Librairie du Port@0.88#0"}},
        {{{"Sold by: Kasbah Books", 300}}, {"Kasbah Books@0.88#0"}},
        {{{"Verkauft von: - Bücherei Nord -", 300}}, {"Bücherei Nord@0.88#0"}},
        // The label on the page's last line has nothing to take.
        {{{"Librairie", 700}, {"Vendu par :", 680}}, {}},
        // The first acceptable line wins; the business itself is passed over.
        {{{"Sold by: Atlas Conseil", 700},
          {"Sold by: Kasbah Books", 680},
          {"Sold by: Other Shop", 660}},
         {"Kasbah Books@0.88#1"}},
        {{{"Vendu par : AB", 700}, {"X", 680}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(candidates(c.lines, 0.88), c.expected) << c.lines.front().text;
    }
}

TEST(VendorCandidates, a_short_line_ending_in_a_legal_form_in_the_top_band) {
    const struct {
        std::vector<At> lines;
        Texts expected;
    } cases[] = {
        {{{"Northwind Trading Ltd", 700}}, {"Northwind Trading Ltd@0.82#0"}},
        {{{"Northwind Trading Ltd", 300}}, {}},
        // Without a page the band starts above 589.4 points.
        {{{"Northwind Trading Ltd", 589.5}}, {"Northwind Trading Ltd@0.82#0"}},
        {{{"Northwind Trading Ltd", 589.4}}, {}},
        {{{"Ltd", 700}}, {}},
        {{{"Northwind Trading and Shipping of the North Ltd", 700}}, {}},
        {{{"12 rue des Lilas SARL", 700}}, {}},
        {{{"Kasbah 20000 SARL", 700}}, {}},
        {{{"Your receipt from Acme Ltd", 700}}, {"Acme Ltd@0.82#0"}},
        {{{"Atlas Conseil SARL", 700}}, {}},
        {{{"Hai-O Raya Berhad", 700}}, {"Hai-O Raya Berhad@0.82#0"}},
        {{{"Tan & Lim PLT", 700}}, {"Tan & Lim PLT@0.82#0"}},
        {{{"Northwind Corp", 700}}, {"Northwind Corp@0.82#0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(candidates(c.lines, 0.82), c.expected) << c.lines.front().text;
    }
    // A page of its own height moves the band.
    TextPage tall;
    tall.height_pt = 1000;
    EXPECT_EQ(candidates({{"Northwind Trading Ltd", 699}}, 0.82, business(), &tall), Texts{});
    EXPECT_EQ(candidates({{"Northwind Trading Ltd", 701}}, 0.82, business(), &tall),
              Texts{"Northwind Trading Ltd@0.82#0"});
}

TEST(VendorCandidates, the_brand_of_a_web_or_mail_address) {
    const struct {
        std::vector<At> lines;
        Texts expected;
    } cases[] = {
        // Only the address spells it: the capitalised key, by position.
        {{{"www.kasbah.ma", 700}}, {"Kasbah@0.8#0"}},
        {{{"www.kasbah.ma", 300}}, {"Kasbah@0.74#0"}},
        // A short brand printed only inside its address gives nothing.
        {{{"www.nomad.ma", 700}}, {}},
        // The words that spell it, wherever they stand, the highest first.
        {{{"Kasbah Store", 300}, {"www.kasbahstore.com", 100}}, {"Kasbah Store@0.74#0"}},
        {{{"Tel 0522 - www.kasbahstore.com", 100}, {"KASBAH STORE", 700}}, {"KASBAH STORE@0.8#1"}},
        // A top-band line one edit away wins over the address itself…
        {{{"www.kasbah.ma", 700}, {"Kasbeh", 680}}, {"Kasbeh@0.74#1"}},
        // …but a line spelling the brand exactly is never a near miss.
        {{{"www.kasbah.ma", 700}, {"Kasbah", 680}}, {"Kasbah@0.8#0"}},
        {{{"Kasbah", 700}, {"www.kasbah.ma", 680}}, {"Kasbah@0.8#0"}},
        // A hyphenated brand is found only one edit away.
        {{{"Kasbah Shop", 700}, {"www.kasbah-shop.ma", 300}}, {"Kasbah Shop@0.74#0"}},
        // Mail services, support addresses and repeats.
        {{{"contact@gmail.com", 700}}, {}},
        {{{"https://support.co.ma", 700}}, {}},
        {{{"www.kasbah.ma", 700}, {"info@kasbah.ma", 680}}, {"Kasbah@0.8#0"}},
        // The business's own brand.
        {{{"www.atlas-conseil.ma", 700}, {"Atlas Conseil", 680}}, {}},
    };
    for (const auto& c : cases) {
        const Texts found = candidates(c.lines);
        Texts brands;
        for (const std::string& one : found) {
            if (one.find("@0.8#") != std::string::npos || one.find("@0.74#") != std::string::npos) {
                brands.push_back(one);
            }
        }
        EXPECT_EQ(brands, c.expected) << c.lines.front().text;
    }
}

TEST(VendorCandidates, signers_and_tagged_organisations_come_last) {
    const struct {
        std::vector<At> lines;
        Texts expected;
    } cases[] = {
        {{{"Cachet et signature de la Pharmacie Centrale", 100}}, {"Pharmacie Centrale@0.7#0"}},
        {{{"Cachet et signature", 100}}, {}},
        {{{"Cachet et signature du client", 100}}, {}},
        {{{"Cachet Atlas Conseil", 100}}, {}},
        // Tagged twice outranks tagged once, whatever the positions; equals
        // keep their order in the text.
        {{{"Delta Foods Ltd", 300}, {"Omega Trade SARL", 280}, {"Omega Trade SARL", 260}},
         {"Omega Trade SARL@0.66#1", "Delta Foods Ltd@0.66#0"}},
        {{{"Delta Foods Ltd", 300}, {"Omega Trade SARL", 280}},
         {"Delta Foods Ltd@0.66#0", "Omega Trade SARL@0.66#1"}},
        {{{"Payé à Atlas Conseil SARL", 300}}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(candidates(c.lines), c.expected) << c.lines.front().text;
    }
}

TEST(VendorCandidates, rules_keep_their_order_and_the_final_filter_drops_non_names) {
    EXPECT_EQ(candidates({{"Northwind Trading Ltd", 780},
                          {"www.northwind.com", 760},
                          {"Vendu par : Librairie du Port", 740},
                          {"Cachet de la Pharmacie Centrale", 100}}),
              (Texts{"Librairie du Port@0.88#2", "Northwind Trading Ltd@0.82#0", "Northwind@0.8#0",
                     "Pharmacie Centrale@0.7#3", "Northwind Trading Ltd@0.66#0"}));
    // Bank wording on the line, a country or a currency as the name.
    EXPECT_EQ(candidates({{"Sold by: Kasbah Books RIB 0123", 700}}), Texts{});
    EXPECT_EQ(candidates({{"Sold by: Maroc", 700}}), Texts{});
    EXPECT_EQ(candidates({{"Vendu par : Euros", 700}}), Texts{});
    EXPECT_EQ(candidates({}), Texts{});
    // A customer's lines near the top name the customer, not the issuer.
    EXPECT_EQ(candidates({{"Client : Ateliers Réunis SAS", 780}}), Texts{});
    EXPECT_EQ(candidates({{"BILLING", 780}, {"Riverside Events Ltd", 764}}), Texts{});
    // The business's name misread by one letter is still the business.
    EXPECT_EQ(candidates({{"Atlas Studie GmbH", 780}}, std::nullopt,
                         business("Atlas Studio", std::string("Atlas Studio GmbH"))),
              Texts{});
    EXPECT_EQ(candidates({{"Atlas Stadium GmbH", 780}}, std::nullopt,
                         business("Atlas Studio", std::string("Atlas Studio GmbH")), nullptr),
              (Texts{"Atlas Stadium GmbH@0.82#0", "Atlas Stadium GmbH@0.66#0"}));
    // The legal name is the business too.
    EXPECT_EQ(candidates({{"Sold by: Nour Trading", 700}}, std::nullopt,
                         business("Atelier", std::string("Nour Trading SARL"))),
              Texts{});
}

TEST(VendorCandidates, a_legal_name_in_small_print_beside_a_large_name_is_read_alone) {
    const ExLine glued =
        fixtures::mixedLine({{"Agence Horizon", 24}, {"Agence Horizon SARL", 8}}, 40, 780);
    const auto found = Extractor::vendorCandidates({glued}, nullptr, business());
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().name, "Agence Horizon SARL");
    EXPECT_EQ(found.front().line->bbox.h, 8);
    // A line in one size, or whose sizes differ as lower and upper case do, is whole.
    const std::vector<ExLine> parts =
        Extractor::partsByTypeSize(fixtures::mixedLine({{"Agence", 12}, {"ou", 7}}, 40, 780));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.front().text, "Agence ou");
    // Words that recognition boxed large and small by turns are one type
    // size read unevenly, not a name beside small print.
    const ExLine uneven = fixtures::mixedLine(
        {{"GARDENIA", 18}, {"BAKERIES", 8}, {"(KL) SDN", 9}, {"BHD", 7}, {"(139386 X)", 18}}, 40,
        780);
    const std::vector<ExLine> whole = Extractor::partsByTypeSize(uneven);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole.front().text, uneven.text);
    const auto named = Extractor::vendorCandidates({uneven}, nullptr, business());
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(named.front().name, "GARDENIA BAKERIES (KL) SDN BHD");
    // So are words boxed small between large ones; a sign set small
    // between two words is type.
    const ExLine between = fixtures::mixedLine(
        {{"GARDEN", 16}, {"NIA BAKERIES (KL) SDN", 7}, {"BHD (139386 X)", 16}}, 40, 780);
    EXPECT_EQ(Extractor::partsByTypeSize(between).size(), 1u);
    const auto read = Extractor::vendorCandidates({between}, nullptr, business());
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.front().name, "GARDEN NIA BAKERIES (KL) SDN BHD");
    for (const std::string small : {"&", "> a,"}) {
        EXPECT_EQ(Extractor::partsByTypeSize(
                      fixtures::mixedLine({{"Carter", 34}, {small, 12}, {"Moss", 34}}, 45, 789))
                      .size(),
                  3u)
            << small;
    }
    // Large specks before a word that only just passes for large are no
    // one size around it.
    EXPECT_EQ(Extractor::partsByTypeSize(
                  fixtures::mixedLine({{"de ae", 27.6}, {"Batu", 11.8}, {"Tiga", 13.2}}, 45, 789))
                  .size(),
              3u);
}

TEST(VendorCandidates, what_is_not_a_name) {
    const struct {
        std::string text;
        bool notAName;
    } cases[] = {
        {"Nom et prénom", true},
        {"N° de compte", true},
        {"Date d'échéance", true},
        {"", true},
        {"— : —", true},
        {"Maroc", true},
        {"France", true},
        {"Morocco", true},
        {"Deutschland", true},
        {"Estados Unidos", true},
        {"\u0627\u0644\u0645\u063A\u0631\u0628", true},
        {"USA", true},
        {"MAD", true},
        {"Euros", true},
        {"USD Dollars", true},
        {"RIB", true},
        {"Coordonnées bancaires", true},
        {"IBAN MA64 0000", true},
        // Block headings and buyer words of every language read.
        {"LIVRAISON", true},
        {"Adresse de livraison", true},
        {"ACHETEUR", true},
        {"Lieferadresse", true},
        {"Dirección de envío", true},
        {"Indirizzo di spedizione", true},
        {"Afleveradres", true},
        {"Ship to", true},
        {"\u0639\u0646\u0648\u0627\u0646 \u0627\u0644\u062A\u0633\u0644\u064A\u0645", true},
        {"Einzelpreis", true},
        {"Cantidad Precio", true},
        {"Omschrijving", true},
        // A layout's placeholders, left where the logo or the name goes.
        {"Example", true},
        {"YOUR LOGO HERE", true},
        {"Company Name", true},
        {"Votre logo", true},
        {"Beispiel", true},
        {"Example Trading Sdn Bhd", false},
        {"Livraisons Dupont", false},
        {"Mad", false},
        {"Mad Hatter Café", false},
        {"Dollar Shave Club", false},
        {"Kasbah Events", false},
        {"Pharmacie Centrale", false},
        {"Nomad", false},
        // A total label whose qualifier reads like a legal form, and names
        // that merely open with the word.
        {"Total Inc.", true},
        {"TOTAL INCL. GST", true},
        {"Grand Total RM", true},
        {"TotalEnergies Marketing", false},
        {"Total Fitness Centre", false},
        // A shop's terms from the foot of a slip, and specks read as short
        // words in small letters.
        {"Goods Sold Are Not Returnable.", true},
        {"No Refund No Exchange", true},
        {"Marchandises vendues ni reprises ni échangées", true},
        {"de ae", true},
        {"ee ne ie", true},
        {"tod", true},
        {"AB & Co", false},
        {"Goodsold Trading", false},
        {"Returnable Packaging Ltd", false},
        // A tax named by its word or spelled out is no party's name, however
        // a till's note sets it; a firm that deals in tax is one.
        {"GST (Goods & Services Tax).", true},
        {"VAT", true},
        {"Value Added Tax", true},
        {"Taxe sur la valeur ajoutée", true},
        {"Mehrwertsteuer 19 %", true},
        {"IVA (Impuesto sobre el Valor Añadido)", true},
        {"ضريبة القيمة "
         "المضافة",
         true},
        // Nor is it one when recognition made a legal form of the label's
        // abbreviation beside it ("GST Incl." read "2 GST Inc"); a firm
        // named by letters that also abbreviate a tax is one.
        {"2 GST Inc", true},
        {"VAT Incl.", true},
        {"UST GmbH", false},
        {"IVA Ltd", false},
        {"Tax Partners LLP", false},
        {"VAT Advisers Ltd", false},
        {"Goods & Services Trading", false},
        // A till's field and its value, and the slip's thanks for the visit.
        {"Cashier [P.NISANTET] Machine [003]", true},
        {"TABLE : BAR 7", true},
        {"TQFOR SHOPPING WITH myNEWS com", true},
        {"Thanks for dining at Nasi Kandar Pelita", true},
        {"Counter Culture: Coffee", false},
        {"Sale Street Bakery", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extractor::isNotAName(c.text), c.notAName) << c.text;
    }
}

TEST(VendorCandidates, brands_signers_spans_and_distances) {
    const std::pair<std::string, Texts> brands[] = {
        {"Visit www.Kasbah-Shop.ma or write to info@kasbah-shop.ma", {"kasbah-shop"}},
        {"Amazon.fr et Fnac.com", {"amazon", "fnac"}},
        {"contact@gmail.com, x@hotmail.fr", {}},
        {"https://support.co.ma", {}},
        {"www.ab.com", {}},
    };
    for (const auto& [text, expected] : brands) {
        EXPECT_EQ(Extractor::domainBrands(text), expected) << text;
    }

    const std::pair<std::string, std::optional<std::string>> signers[] = {
        {"Cachet et signature de la Pharmacie Centrale", "Pharmacie Centrale"},
        {"Stamp of Northwind Trading", "Northwind Trading"},
        {"Tampon d’Atlas Services", "Atlas Services"},
        {"Signature du client", std::nullopt},
        {"Cachet et signature", std::nullopt},
        {"Signature : Jo", std::nullopt},
        {"Signatures", std::nullopt},
    };
    for (const auto& [line, name] : signers) {
        EXPECT_EQ(Extractor::signer(line), name) << line;
    }

    const struct {
        std::string text;
        std::string key;
        std::optional<std::string> span;
    } spans[] = {
        {"Kasbah Store", "kasbahstore", "Kasbah Store"},
        {"Visit KASBAH-STORE today", "kasbahstore", "KASBAH-STORE"},
        {"Kas bah sto re", "kasbahstore", "Kas bah sto re"},
        {"Kasbah, Store.", "kasbahstore", "Kasbah, Store"},
        {"www.kasbahstore.ma", "kasbahstore", "Kasbahstore"},
        // Windows hold at most four words; the fallback needs six characters.
        {"K a s b a h", "kasbah", "Kasbah"},
        {"www.souk.ma", "souk", std::nullopt},
        {"Atlas", "kasbah", std::nullopt},
    };
    for (const auto& c : spans) {
        EXPECT_EQ(Extractor::span(c.text, c.key), c.span) << c.text;
    }

    const struct {
        std::string one;
        std::string other;
        std::size_t distance;
    } distances[] = {
        {"kasbah", "kasbeh", 1}, {"kasbah", "kasbah", 0}, {"", "abc", 3},
        {"abc", "", 3},          {"café", "cafe", 1},     {"kitten", "sitting", 3},
    };
    for (const auto& c : distances) {
        EXPECT_EQ(Extractor::editDistance(c.one, c.other), c.distance) << c.one << "/" << c.other;
    }
}

TEST(VendorCandidates, the_tagger_finds_capitalised_runs_ending_in_a_legal_form) {
    const std::pair<std::string, Texts> cases[] = {
        {"Northwind Trading Ltd", {"Northwind Trading Ltd"}},
        {"Merci de votre achat chez ATLAS & FILS S.A.R.L., à bientôt", {"ATLAS & FILS S.A.R.L."}},
        {"Client: Omega SA\nOmega SA", {"Omega SA", "Omega SA"}},
        {"payé à omega sarl", {}},
        {"SARL", {}},
        {"One Two Three Four Five Six GmbH", {"Two Three Four Five Six GmbH"}},
        // Joining words between capitalised words belong to the name.
        {"Asesoría López y Asociados S.L. - Calle Mayor 21", {"Asesoría López y Asociados S.L."}},
        {"Banca del Tirreno S.p.A.", {"Banca del Tirreno S.p.A."}},
        {"Facture de Dupont SA", {"Dupont SA"}},
        {"vendu par de Dupont SA", {"Dupont SA"}},
        // "Inc." before a tax says the tax is included.
        {"Total Inc. GST 6%: 362,50", {}},
        {"Total Inc of VAT 104.00", {}},
        {"Acme Inc. GSTIN 27ABCDE1234F1Z5", {"Acme Inc."}},
        // A legal form set before the name, as French and Spanish usage has it.
        {"SAS Le Comptoir Gourmand au capital de 10 000 € - RCS Lyon 812 345 678",
         {"SAS Le Comptoir Gourmand"}},
        {"SL Bodega La Encina - Registro Mercantil de Madrid, tomo 1234", {"SL Bodega La Encina"}},
        {"S.A.R.L. Pâtisserie Al Warda, 9 rue de Fès", {"S.A.R.L. Pâtisserie Al Warda"}},
        {"Dupont SA Lyon", {"Dupont SA"}},
        {"Sa Majesté", {}},
        // An Arabic name opens on the word for establishment or company.
        {"مؤسسة الريان - سجل تجاري ١٠١٠٢٣٤٥٦٧", {"مؤسسة الريان"}},
        {"شركة الأمل للتجارة، الرياض", {"شركة الأمل للتجارة"}},
        {"شركة 12", {}},
    };
    for (const auto& [text, names] : cases) {
        EXPECT_EQ(Extractor::organisationNames(text), names) << text;
    }
}

} // namespace vendor_candidates_test
} // namespace rz
