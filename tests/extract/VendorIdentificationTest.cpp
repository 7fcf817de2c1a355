/*
 * Checks how the issuer of a document is settled from its first page's lines, its tax numbers and
 * IBANs and the sender's mail address. Tests build lines with hand-set boxes and a context of
 * known vendors, then `identify` runs Extractor::identifyVendor on a fresh extraction. The outcome
 * is a known vendor scored by its evidence, a new vendor name filed at 0.6, or neither. Heights
 * run upwards, so a larger `middle` is nearer the top, and a line's index is its reading order,
 * which need not follow its height.
 */
#include "extract/VendorIdentification.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace vendor_identification_test {

using fixtures::exLine;

// Names are compared in a reduced form: small letters without accents, punctuation turned into
// single spaces, bracketed parts dropped and legal forms cut from the end. "Café de l'Océan
// (Siège) SARL" loses SARL and the bracket and becomes "cafe de l ocean". The matching tests below
// rest on this: a vendor on file with S/B is found on a line that prints SDN BHD, because neither
// form survives.
TEST(VendorIdentification, normal_form_of_names) {
    const struct {
        std::string name;
        // The rows also fix smaller rules: Arabic-Indic digits come out as ASCII ones, line breaks
        // and tabs count as spaces, two brackets in a row both go, and "Ets" at the front of a
        // name stays. A legal form may be spelt with dots, a slash or spaces, as in "S.A.", "S/B"
        // and "Sp. z o.o.", and is cut all the same.
        std::string normal;
    } cases[] = {
        {"Café de l'Océan (Siège) SARL", "cafe de l ocean"},
        // Trailing legal forms go one after the other.
        {"ACME Co. Ltd.", "acme"},
        {"Orange S.A.", "orange"},
        {"O'Reilly Media, Inc.", "o reilly media"},
        {"Müller GmbH & Co. KG", "muller gmbh"},
        // A name that is only a legal form stays whole.
        {"SARL", "sarl"},
        {"Ets \u0663\u0664 Trading", "ets 34 trading"},
        {"  Line\nbreak\t\tname  ", "line break name"},
        {"Cobalt", "cobalt"},
        {"Bureau (Paris) (Nord) SAS", "bureau"},
        // The legal forms of Malaysia, Singapore, India and Poland, and
        // "Sdn" as scans often read it.
        {"KHIAM AIK CHAN SDN BHD (88842-H)", "khiam aik chan"},
        {"Warakuya Permas City Son Bhd", "warakuya permas city"},
        {"Mynews Retail S/B", "mynews retail"},
        {"Lion Kitchen Pte. Ltd.", "lion kitchen"},
        {"Tata Consulting Pvt Ltd", "tata consulting"},
        {"Drukarnia Nowak Sp. z o.o.", "drukarnia nowak"},
        {"HAI-O RAYA BERHAD", "hai o raya"},
        {"Maju Jaya Sdn. Berhad", "maju jaya"},
        {"Tan & Lim PLT", "tan lim"},
        {"Kookaburra Supplies Pty Ltd", "kookaburra supplies"},
        {"Harbour & Finch LLP", "harbour finch"},
        {"Northwind Corp.", "northwind"},
        {"", ""},
    };
    // EXPECT and not ASSERT in the loop, so one wrong row does not hide the rows after it; the
    // streamed name tells which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(Extractor::normalizeVendor(c.name), c.normal) << c.name;
    }
}

// The words follow the field's key: "doc_" is left out, underscores become spaces, "vat" is set in
// capitals and "the" goes in front, while "net" gains the word "amount". So "vat_rate" gives "the
// VAT rate" and "doc_number" gives just "the number".
TEST(VendorIdentification, display_words_of_fields) {
    const std::pair<std::string, std::string> cases[] = {
        {"doc_date", "the date"},
        {"due_date", "the due date"},
        {"doc_number", "the number"},
        {"net", "the net amount"},
        {"vat", "the VAT"},
        {"vat_rate", "the VAT rate"},
        {"payment_terms", "the payment terms"},
        {"vendor", "the vendor"},
        {"service_period", "the service period"},
    };
    for (const auto& [field, words] : cases) {
        EXPECT_EQ(Extractor::display(field), words) << field;
    }
}

// A vendor with nothing but an id and a name: no aliases, no numbers, no mail domains. Tests then
// set the one piece of evidence they are about, so a match can be traced to it. Left as it is, the
// vendor can be found only by its printed name.
VendorInfo vendor(std::string id, std::string name) {
    return VendorInfo{std::move(id), std::move(name), {}, std::nullopt,
                      std::nullopt,  std::nullopt,    {}};
}

// The business is the same in each context, "Atelier Nour" with the legal name "Atelier Nour
// SARL", and must not come out as its own vendor. The date is fixed at 1 June 2025, which keeps
// the results independent of the day the tests run; it is a real date, so the value from
// LocalDate::make can be dereferenced unchecked. The order of `vendors` matters, as equal scores
// go to the earlier one.
ExtractionContext context(std::vector<VendorInfo> vendors,
                          std::optional<std::string> sender = std::nullopt) {
    return ExtractionContext("Atelier Nour", std::string("Atelier Nour SARL"), "MA", std::nullopt,
                             true, {}, std::move(vendors), std::move(sender), std::nullopt,
                             *LocalDate::make(2025, 6, 1));
}

// Lets the rows compare plain values. In the extraction, `vendor` holds a known vendor and
// newVendorName a name read off the page; the "vendor" field carries text, score and place for
// either. vendorId() gives "-" when no known vendor was found, which does not mean that no name
// was.
struct Found {
    Extraction extraction{"invoice"};
    std::optional<FieldValue> field() const { return extraction.value("vendor"); }
    std::string vendorId() const { return extraction.vendor ? extraction.vendor->id : "-"; }
};

// Tax numbers and IBANs are handed over already recognised: a line that prints a tax number is
// only text of the page here and adds nothing to taxIDs. The page comes last, although
// identifyVendor takes it third, so that calls can leave it out. Without it the height of an A4
// page is assumed, and nothing says that the lines come from a scan.
Found identify(const std::vector<ExLine>& page1, const ExtractionContext& ctx,
               const std::vector<TaxID>& taxIDs = {}, const std::vector<std::string>& ibans = {},
               const TextPage* page = nullptr) {
    Found found;
    Extractor::identifyVendor(found.extraction, page1, page, taxIDs, ibans, ctx);
    return found;
}

// A line of a scan's first page as recognition boxed it, with its confidence.
ExLine scanned(const std::string& text, Box box, std::int64_t index, double conf) {
    // The box is taken as it stands, so the uneven heights, gaps and overlaps of a scan can be set
    // exactly, where lineAt works the box out from the text. The confidence is a fraction such as
    // 0.89 and affects what is believed: specks read at 0.00 or 0.03 can be placed among good
    // lines without changing the expected name.
    ExLine line = exLine(text, box, 0, index);
    line.conf = conf;
    return line;
}

// A line whose vertical centre lies at `middle` on page 0.
ExLine lineAt(const std::string& text, double middle, std::int64_t index, double height = 12) {
    // The width allows 6 points for each byte, not each letter, so text with accents or Arabic
    // letters gets a wider box than its length suggests. "ALAM" at 800 with the usual height gives
    // a box starting 40 from the left and 794 up, 24 wide and 12 high.
    return exLine(text,
                  Box{40, middle - height / 2, 6.0 * static_cast<double>(text.size()), height}, 0,
                  index);
}

// With no lines given, only the numbers and the sender can decide. Stored numbers are compared
// without regard to spaces or letter case, so "de 123 456 789" meets "DE123456789". A VAT number
// or an IBAN scores 0.97 and a mail domain 0.95; the domain thus beats a name printed low on the
// page (0.92) but not one printed near its top (0.96).
TEST(VendorIdentification, hard_evidence_matches_a_known_vendor_without_a_place) {
    VendorInfo byVAT = vendor("v1", "Cloudbase GmbH");
    byVAT.vatNumber = "de 123 456 789";
    VendorInfo byIBAN = vendor("v2", "Banque Populaire");
    byIBAN.iban = "ma64 0111 1000 0001 2345 6789 0123";
    VendorInfo byDomain = vendor("v3", "Acme Trading");
    byDomain.emailDomains = {"acme.fr"};
    const ExtractionContext ctx = context({byVAT, byIBAN, byDomain});

    const Found vat = identify({}, ctx, {{"DE123456789", "DE"}});
    EXPECT_EQ(vat.vendorId(), "v1");
    // The field carries the name on file and has neither page nor box, since no line was matched.
    // A place set here would point at text that does not exist.
    EXPECT_EQ(vat.field(),
              (FieldValue{"vendor", "Cloudbase GmbH", std::nullopt, std::nullopt, 0.97,
                          FieldValue::Method::rule, std::nullopt, std::nullopt, "Cloudbase GmbH"}));
    // Once a known vendor is found, no new name is proposed beside it.
    EXPECT_EQ(vat.extraction.newVendorName, std::nullopt);

    const Found iban = identify({}, ctx, {}, {"MA64011110000001234567890123"});
    EXPECT_EQ(iban.vendorId(), "v2");
    EXPECT_EQ(iban.field()->confidence, 0.97);

    // What follows the @ is compared in any letter case, and a subdomain of the stored domain
    // counts: "Mail.ACME.fr" ends in ".acme.fr". "notacme.fr" also ends in "acme.fr" but without
    // the dot before it, so a plain test of the ending would accept a stranger. A sender without
    // an @ is taken as a bare domain, and one with nothing after the @ matches no one.
    const struct {
        std::string sender;
        std::string vendorId;
    } senders[] = {
        {"invoices@acme.fr", "v3"},
        {"Invoices@Mail.ACME.fr", "v3"},
        {"billing@notacme.fr", "-"},
        {"acme.fr", "v3"},
        {"@", "-"},
    };
    for (const auto& s : senders) {
        const Found domain = identify({}, context({byDomain}, s.sender));
        EXPECT_EQ(domain.vendorId(), s.vendorId) << s.sender;
        // Rows that expect "-" have no vendor field to read, so the score is checked only where a
        // vendor was found. The id compared just above already catches a vendor found or missed by
        // mistake.
        if (domain.extraction.vendor) {
            EXPECT_EQ(domain.field()->confidence, 0.95) << s.sender;
        }
    }

    // Mail from a shared sending service says nothing about the vendor.
    VendorInfo onGmail = vendor("v4", "Karim Design");
    // The stored domain and the sender's are equal, so an ordinary domain match would give 0.95.
    // The refusal holds even though the shared service is on file for this vendor.
    onGmail.emailDomains = {"gmail.com"};
    EXPECT_EQ(identify({}, context({onGmail}, "karim@gmail.com")).vendorId(), "-");
}

// A printed name is sought as whole words in reduced form, so the legal form on file need not be
// printed and other words may stand around the name. In the top quarter of the page a hit scores
// 0.96, lower down 0.92: with A4 assumed, 700 lies above the border at 631.5 and 400 below it. A
// name that occurs only inside a mail or web address does not count, while the same name beside
// the address does.
TEST(VendorIdentification, a_printed_name_scores_by_its_height_on_the_page) {
    const ExtractionContext ctx = context({vendor("v1", "Orange S.A.")});
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        // Empty where the vendor must not be found.
        std::optional<double> score;
    } cases[] = {
        {"top quarter", {lineAt("ORANGE", 700, 0)}, 0.96},
        {"lower", {lineAt("Facture Orange Maroc", 400, 0)}, 0.92},
        {"glued to letters", {lineAt("L'orangerie du parc", 700, 0)}, std::nullopt},
        {"only in a mail address", {lineAt("contact@orange.ma", 700, 0)}, std::nullopt},
        {"only in a web address", {lineAt("www.orange.com", 700, 0)}, std::nullopt},
        {"beside a web address", {lineAt("Orange - www.orange.com", 700, 0)}, 0.96},
        {"the first line that names it counts",
         {lineAt("Paid to Orange", 300, 0), lineAt("Orange", 760, 1)},
         0.92},
    };
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        if (!c.score) {
            // Only the known vendor is looked at. The same line may still be filed as a new
            // vendor's name, which these rows leave open.
            EXPECT_EQ(found.extraction.vendor, std::nullopt) << c.what;
            continue;
        }
        // Ends the test when the vendor was missed, because the lines below read through field(),
        // which would then be empty.
        ASSERT_EQ(found.vendorId(), "v1") << c.what;
        EXPECT_EQ(found.field()->confidence, *c.score) << c.what;
        EXPECT_EQ(found.field()->page, 0) << c.what;
        EXPECT_EQ(found.field()->bbox, c.lines[0].bbox) << c.what;
        EXPECT_EQ(found.field()->source, c.lines[0].text) << c.what;
        // The text is the name on file, legal form included, whatever the line prints; the printed
        // words are kept in the source.
        EXPECT_EQ(found.field()->text, "Orange S.A.") << c.what;
    }
}

// On a scan one wrong letter in a name is forgiven, under conditions that the rows take away one
// at a time: the page was read by recognition, the line stands in the heading, and the name is
// long enough that one letter does not turn it into another name. Such a match scores 0.88, below
// the 0.92 of an exact name low on the page, so it wins only where no better evidence is found.
TEST(VendorIdentification, a_scan_names_a_known_vendor_with_one_letter_misread) {
    const ExtractionContext ctx =
        context({vendor("v1", "GARDENIA BAKERIES (KL) SDN BHD"), vendor("v2", "AEON CO. (M) BHD"),
                 vendor("v3", "99 SPEED MART S/B")});
    TextPage scan = fixtures::page(0, {}, 842);
    scan.source = TextPage::Source::ocr;
    // This page has the same height and differs from the one above only in its source, so the row
    // that uses it tests that condition and nothing else.
    const TextPage layer = fixtures::page(0, {}, 842);
    const std::string gardenia = "GARDENIA BAKERIES (KL) SDN BHD";
    // In the row with "97" for "99" the one wrong character is a figure. "5/8" is a look-alike of
    // the legal form S/B and costs nothing, and the number in its misread bracket stands after the
    // name, where it is not compared. With "SPEEB" as well, two characters are wrong and the
    // vendor is refused.
    const struct {
        const char* what;
        std::string line;
        double middle;
        const TextPage* page;
        std::string vendorId;
        std::string name;
    } cases[] = {
        {"one letter misread in the heading", "GARDENTA BAKERIES (KL) SDN BHD (139386 X)", 800,
         &scan, "v1", gardenia},
        {"two letters misread", "GARDENTA BAKERLES (KL) SDN BHD", 800, &scan, "-", ""},
        {"a short name one letter away is another name", "AEGON CO. (M) BHD", 800, &scan, "-", ""},
        {"below the heading", "GARDENTA BAKERIES (KL) SDN BHD", 400, &scan, "-", ""},
        {"a text layer prints what it means", "GARDENTA BAKERIES (KL) SDN BHD", 800, &layer, "-",
         ""},
        {"a heading that opens with the name, its number in a misread bracket after it",
         "97 SPEED MART 5/8 {519537-X)", 800, &scan, "v3", "99 SPEED MART S/B"},
        {"but not with two letters of its first words misread", "97 SPEEB MART 5/8 {519537-X)", 800,
         &scan, "-", ""},
    };
    for (const auto& c : cases) {
        const Found found = identify({lineAt(c.line, c.middle, 0)}, ctx, {}, {}, c.page);
        EXPECT_EQ(found.vendorId(), c.vendorId) << c.what;
        // Rows that expect "-" leave `name` empty and skip these checks. For the others the text
        // must be the name on file and not the misread heading.
        if (found.extraction.vendor) {
            EXPECT_EQ(found.field()->confidence, 0.88) << c.what;
            EXPECT_EQ(found.field()->text, c.name) << c.what;
        }
    }
    // Printed right further down, the name is found as printed.
    const Found both = identify({lineAt("GARDENTA BAKERIES (KL) SDN BHD", 800, 0),
                                 lineAt("Gardenia Bakeries (KL) Sdn Bhd", 400, 1)},
                                ctx, {}, {}, &scan);
    // The exact print at 400 scores 0.92 and beats the 0.88 of the misread heading, although the
    // heading comes first in order and stands higher.
    EXPECT_EQ(both.field()->confidence, 0.92);
}

TEST(VendorIdentification, the_page_height_sets_the_top_quarter) {
    const ExtractionContext ctx = context({vendor("v1", "Orange")});
    // Without a page an A4 height is assumed: the top quarter starts at 631.5.
    EXPECT_EQ(identify({lineAt("Orange", 631, 0)}, ctx).field()->confidence, 0.92);
    // The two lines, one point apart, stand on either side of 842 × 0.75 = 631.5. The line's
    // centre is what counts: this box runs from 626 to 638, so its lower edge is still under the
    // border, and the upper edge of the one before, at 637, was already over it.
    EXPECT_EQ(identify({lineAt("Orange", 632, 0)}, ctx).field()->confidence, 0.96);
    // Three quarters of 700 is 525, so a line at 530 is in the top quarter of this page. Measured
    // against A4 it would lie well under 631.5 and score 0.92.
    const TextPage low = fixtures::page(0, {}, 700);
    EXPECT_EQ(identify({lineAt("Orange", 530, 0)}, ctx, {}, {}, &low).field()->confidence, 0.96);
}

// Vendors compete by their best piece of evidence. The first one's name is not on the page, so it
// has only its mail domain, 0.95. The second is printed at 760 and gets 0.96. The third is printed
// at 300, worth 0.92, but its VAT number lifts it to 0.97. The order of the list matters only when
// the best scores are equal.
TEST(VendorIdentification, stronger_evidence_wins_and_ties_go_to_the_earlier_vendor) {
    VendorInfo first = vendor("first", "Northwind");
    first.emailDomains = {"northwind.com"};
    VendorInfo second = vendor("second", "Contoso");
    VendorInfo third = vendor("third", "Fabrikam");
    third.vatNumber = "FR40303265045";
    const std::vector<ExLine> page1{lineAt("Contoso", 760, 0), lineAt("Fabrikam", 300, 1)};
    const std::vector<TaxID> taxIDs{{"FR40303265045", "FR"}};

    // A name at 0.96 beats an earlier vendor's domain at 0.95 ...
    EXPECT_EQ(identify(page1, context({first, second}, "a@northwind.com")).vendorId(), "second");
    // ... and a VAT number at 0.97 beats both, whatever the order.
    EXPECT_EQ(
        identify(page1, context({first, second, third}, "a@northwind.com"), taxIDs).vendorId(),
        "third");
    // Equal scores: the earlier vendor.
    VendorInfo alsoContoso = vendor("fourth", "Contoso Ltd");
    // Both names reduce to "contoso" and meet the same line at 0.96, so the order of the list is
    // all that separates them.
    EXPECT_EQ(identify(page1, context({alsoContoso, second})).vendorId(), "fourth");
    // An alias counts like the name.
    VendorInfo aliased = vendor("fifth", "Fabrikam Holdings International");
    // The first alias has two characters, too few to be matched, and must not stop the search from
    // reaching the second.
    aliased.aliases = {"XY", "Contoso"};
    // The full name on file is not on the page, and the lone "Fabrikam" stands at 300, where a hit
    // could give no more than 0.92. The score of 0.96 can therefore come only from the alias,
    // printed at 760.
    EXPECT_EQ(identify(page1, context({aliased})).field()->confidence, 0.96);
}

// A vendor on file can be barred from every match or only from a match by name. The business
// itself and a vendor stored as a country are barred outright, even against a VAT number worth
// 0.97. A vendor named like the words that receipts print is barred by name only, so that hard
// evidence can still find it.
TEST(VendorIdentification, some_known_vendors_are_never_matched) {
    // Names of fewer than three characters after normalising.
    EXPECT_EQ(
        identify({lineAt("XY SARL", 760, 0)}, context({vendor("v1", "XY SARL")})).extraction.vendor,
        std::nullopt);
    // The business itself, even by its VAT number.
    VendorInfo self = vendor("self", "ATELIER NOUR s.a.r.l.");
    // The same number is passed in taxIDs below, so without the bar this vendor would win at 0.97.
    // Its name differs from the business's in letter case and in the dots of the legal form, and
    // still reduces to "atelier nour".
    self.vatNumber = "FR40303265045";
    const Found found =
        identify({lineAt("Atelier Nour", 760, 0)}, context({self}), {{"FR40303265045", "FR"}});
    EXPECT_EQ(found.extraction.vendor, std::nullopt);
    // A vendor stored under something that cannot be a name, such as a country.
    VendorInfo country = vendor("country", "France");
    country.vatNumber = "FR40303265045";
    EXPECT_EQ(identify({}, context({country}), {{"FR40303265045", "FR"}}).extraction.vendor,
              std::nullopt);
    // A vendor filed under a tax label that recognition gave a legal form
    // ("GST Inc") claims no till slip that prints the tax's number.
    const Found slip =
        identify({lineAt("KEDAI PAPAN YEW CHUAN", 760, 0), lineAt("GST ID: 000681574400", 740, 1)},
                 context({vendor("gst", "GST Inc")}));
    EXPECT_EQ(slip.extraction.vendor, std::nullopt);
    // Refusing the vendor on file does not leave the slip without one: the search goes on, and its
    // heading is filed as a new name.
    EXPECT_EQ(slip.extraction.newVendorName, "KEDAI PAPAN YEW CHUAN");
    // Nor does a vendor whose name is, its legal form set aside, the words
    // every receipt prints; its VAT number still finds it.
    VendorInfo title = vendor("title", "TAX INVOICE AG");
    VendorInfo total = vendor("total", "Total SA");
    total.vatNumber = "FR40303265045";
    VendorInfo tax = vendor("ust", "UST GmbH");
    // The last three lines are each aimed at one vendor on file. With their legal forms cut, the
    // names are "tax invoice", "ust" and "total", and all three stand here as whole words. An
    // ordinary name match would give the title, at 760, a score of 0.96 and the receipt to the
    // wrong vendor.
    const std::vector<ExLine> receipt{lineAt("KEDAI MAJU", 780, 0), lineAt("TAX INVOICE", 760, 1),
                                      lineAt("USt 19 %", 420, 2), lineAt("TOTAL 12.00", 400, 3)};
    const Found titled = identify(receipt, context({title, total, tax}));
    EXPECT_EQ(titled.extraction.vendor, std::nullopt);
    EXPECT_EQ(titled.extraction.newVendorName, "KEDAI MAJU");
    // The receipt and the vendors are the same as before; the VAT number alone makes the
    // difference.
    EXPECT_EQ(identify(receipt, context({title, total, tax}), {{"FR40303265045", "FR"}}).vendorId(),
              "total");
    // A vendor filed under a word of the slip's closing ("Again", read off a
    // slip whose name recognition lost) claims no slip for its closing line;
    // a name printed beside the thanks is still found.
    const std::vector<VendorInfo> known{vendor("again", "AGAIN"), vendor("ikea", "IKEA")};
    // "AGAIN" is a whole word of the closing line, so at a height of 200 an ordinary name match
    // would give it 0.92, more than the 0.6 of the new name expected here.
    const Found closing =
        identify({lineAt("KEDAI MAJU", 780, 0), lineAt("THANK YOU, PLEASE COME AGAIN.", 200, 1)},
                 context(known));
    EXPECT_EQ(closing.extraction.vendor, std::nullopt);
    EXPECT_EQ(closing.extraction.newVendorName, "KEDAI MAJU");
    // This closing line contains the names of both vendors on file, at the same height and so for
    // the same score. The one that is a word of the thanks stays barred, although it comes first
    // in the list and would win the tie.
    EXPECT_EQ(identify({lineAt("KEDAI MAJU", 780, 0),
                        lineAt("THANK YOU FOR SHOPPING AT IKEA. COME AGAIN", 200, 1)},
                       context(known))
                  .vendorId(),
              "ikea");
}

// With bracket and legal form cut, the first name is a two-letter word and three single letters,
// and the second has three characters, the fewest that are still matched. The rule that drops runs
// of short small words as debris must not be applied to them in that form.
TEST(VendorIdentification, a_known_vendor_of_short_words_or_initials_is_found_by_its_name) {
    // Normalised, such names are short words in small letters, which is
    // how specks read; they are names all the same.
    const ExtractionContext ctx =
        context({vendor("diy", "MR. D.I.Y. (M) SDN BHD"), vendor("kfc", "KFC")});
    EXPECT_EQ(identify({lineAt("MR. D.I.Y. (M) SDN BHD (860671-D)", 780, 0)}, ctx).vendorId(),
              "diy");
    EXPECT_EQ(identify({lineAt("KFC Taman Maluri", 780, 0)}, ctx).vendorId(), "kfc");
}

// With no vendor on file, the top of the page is searched for a line that can be a name. Titles,
// streets, contact lines, dates, thanks, lines made mostly of digits and lines of more than eight
// words are passed over. Of the lines left the tallest wins, and the higher one where heights are
// equal. The name is filed at 0.6, below the scores of known vendors.
TEST(VendorIdentification, a_new_vendor_is_the_tallest_plausible_line_at_the_top) {
    const ExtractionContext ctx = context({});
    // Some rows stand close to a limit. With A4 assumed, the top 28 % begins at 842 × 0.72 =
    // 606.24, so a line at 600 is just too low. "A.B." has two letters, and "ABC 1234 5678" has
    // eight digits to three letters. In the row with equal heights the higher line has the later
    // index, which shows that place decides and not reading order.
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        std::optional<std::string> name;
    } cases[] = {
        {"title, name and address",
         {lineAt("INVOICE", 800, 0, 20), lineAt("Acme Trading", 770, 1, 16),
          lineAt("4 rue des Lilas 75011 Paris", 750, 2, 10)},
         "Acme Trading"},
        {"equal heights: the higher",
         {lineAt("Blue Fox Studio", 700, 0), lineAt("Green Owl Studio", 720, 1)},
         "Green Owl Studio"},
        // Without a legal form ("Trading" is one): a heading must stand at the top.
        {"below the top 28 %", {lineAt("Acme Studio", 600, 0)}, std::nullopt},
        {"a street glued to its name",
         {lineAt("Fakestreet 46", 800, 0, 20), lineAt("Acme Trading", 780, 1, 12)},
         "Acme Trading"},
        {"the business's own name", {lineAt("Atelier Nour Casablanca", 780, 0)}, std::nullopt},
        {"contact lines",
         {lineAt("Tel +212 522 00 00 00", 780, 0), lineAt("hello@acme.ma", 760, 1),
          lineAt("Issued 12/03/2025", 740, 2)},
         std::nullopt},
        {"a date with its month's name, as recognition joins it to its label",
         {lineAt("Payment due:-08-Jul-2025", 800, 0, 16), lineAt("Due 8 July 2025", 780, 1, 14),
          lineAt("The Corner Café", 770, 2, 12)},
         "The Corner Café"},
        {"mostly digits", {lineAt("ABC 1234 5678", 780, 0)}, std::nullopt},
        {"too few letters", {lineAt("A.B.", 780, 0)}, std::nullopt},
        {"nine words",
         {lineAt("The Old Mill Bakery and Tea Room of Hull", 780, 0)},
         std::nullopt},
        {"eight words",
         {lineAt("The Old Mill Bakery and Tea Room Hull", 780, 0)},
         "The Old Mill Bakery and Tea Room Hull"},
        {"thanks to the customer", {lineAt("Thank you for choosing us", 780, 0)}, std::nullopt},
        // Titles in the other languages read are no names.
        {"an Arabic title",
         {lineAt("\u0641\u0627\u062A\u0648\u0631\u0629", 800, 0, 20),
          lineAt("\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0641\u062C\u0631", 770, 1, 16)},
         "\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0641\u062C\u0631"},
        {"a German credit note",
         {lineAt("GUTSCHRIFT", 800, 0, 20), lineAt("Druckhaus Weber", 770, 1, 16)},
         "Druckhaus Weber"},
    };
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        EXPECT_EQ(found.extraction.newVendorName, c.name) << c.what;
        EXPECT_EQ(found.extraction.vendor, std::nullopt) << c.what;
        if (c.name) {
            EXPECT_EQ(found.field()->text, *c.name) << c.what;
            EXPECT_EQ(found.field()->confidence, 0.6) << c.what;
            // The method tells a name read off the page from a vendor on file, whose field carries
            // `rule`.
            EXPECT_EQ(found.field()->method, FieldValue::Method::parser) << c.what;
        } else {
            // Without a name there must be no field at all, not a field with an empty text.
            EXPECT_EQ(found.field(), std::nullopt) << c.what;
        }
    }

    const std::vector<ExLine> dashed{lineAt("Acme Trading \u2014", 780, 0)};
    const Found found = identify(dashed, ctx);
    EXPECT_EQ(found.field()->text, "Acme Trading");
    // Only the text is trimmed at its ends. The source keeps the dash, and the box stays that of
    // the whole printed line.
    EXPECT_EQ(found.field()->source, "Acme Trading \u2014");
    EXPECT_EQ(found.field()->bbox, dashed[0].bbox);
    EXPECT_EQ(found.field()->page, 0);
}

// A legal form marks a company clearly enough for its line to be taken even from the foot of the
// page. It gives way when a heading at the top shares a word with it: the footer at 60 and the
// heading at 790 both contain "Plaza", so the trade name is filed. The bistro's heading shares
// nothing with the SARL at its foot, and there the legal name stands.
TEST(VendorIdentification, a_legal_name_below_the_top_yields_to_the_heading_it_shares_a_word_with) {
    const ExtractionContext ctx = context({});
    // The street rows guard the rule that the line over an address is the name. "Markt 7" stands
    // over the town but is itself part of the address, so the heading above it must be taken, also
    // when the house number is boxed at 3 points or specks on the same row come later in reading
    // order. In the last two rows a trade name of 30 points beats the legal name of 10 that stands
    // directly over the street.
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        std::string name;
    } cases[] = {
        {"the footer's legal name of the trade name at the top",
         {lineAt("Cafeter\u00EDa La Plaza", 790, 0, 20), lineAt("Plaza Mayor 2", 770, 1),
          lineAt("Hosteler\u00EDa La Plaza S.L. - Plaza Mayor 2, 37002 Salamanca", 60, 2, 8)},
         "Cafeter\u00EDa La Plaza"},
        {"a legal name that shares no word with the heading stands",
         {lineAt("Le Petit Bistro", 790, 0, 20),
          lineAt("Dupont Restauration SARL - 3 place du March\u00E9", 60, 1, 8)},
         "Dupont Restauration SARL"},
        {"a legal name at the top stands",
         {lineAt("Northgate Print", 800, 0, 20), lineAt("Northgate Print Services Ltd", 780, 1)},
         "Northgate Print Services Ltd"},
        {"a street with its number after it is no name over the town",
         {lineAt("Bakkerij Jansen", 800, 0, 20), lineAt("Markt 7", 780, 1, 10),
          lineAt("2000 Antwerpen", 768, 2, 10)},
         "Bakkerij Jansen"},
        {"a street whose number recognition read in smaller type",
         {lineAt("Bakkerij Jansen", 800, 0, 14),
          fixtures::mixedLine({{"Markt", 7}, {"7", 3}}, 40, 785, 1),
          lineAt("3511 AB Utrecht", 776, 2, 7)},
         "Bakkerij Jansen"},
        {"specks boxed apart on the street's row, after the title in reading order",
         {lineAt("Bakkerij Jansen", 800, 0, 20), lineAt("Markt 7", 780, 1, 7),
          exLine("Factuur", Box{450, 790, 60, 20}, 0, 2), exLine("eet", Box{110, 781, 14, 6.5}, 0, 3),
          lineAt("3511 AB Utrecht", 768, 4, 7)},
         "Bakkerij Jansen"},
        {"a legal name in small print over the street yields to the trade name set large",
         {lineAt("Nour Print", 800, 0, 30), lineAt("Compagnie Nour Print Maroc", 770, 1, 10),
          lineAt("12 rue des Lilas", 758, 2, 10)},
         "Nour Print"},
        {"an Arabic legal name, company and limited, yields to the trade name set large",
         {lineAt("مطبعة النور", 800, 0, 30), lineAt("شركة مطبعة النور المحدودة", 770, 1, 10),
          lineAt("شارع الملك فهد", 758, 2, 10)},
         "مطبعة النور"},
    };
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        EXPECT_EQ(found.extraction.newVendorName, c.name) << c.what;
        // The score is 0.6 whether the trade name or the legal name was chosen.
        EXPECT_EQ(found.field()->confidence, 0.6) << c.what;
    }
}

// The right heading can still give a wrong name: it may be only half of it, mix two scripts, or
// have marks clinging to it. A second line is joined when the first breaks off at "&" or when both
// are set in one display size. Of two scripts, the one used by the rest of the page is kept.
// Rules, stray quotes and logo marks are trimmed from the ends.
TEST(VendorIdentification, a_new_vendor_name_is_read_whole_in_the_page_script_without_debris) {
    const ExtractionContext ctx = context({});
    const auto rightAligned = [](const std::string& text, double middle, std::int64_t index,
                                 double height) {
        // Half the height for each character, with scalarCount in place of text.size(), because an
        // Arabic letter takes two bytes in UTF-8. Ten characters at height 20 give a width of 100,
        // and the box then starts at 455, so that its right edge stays at 555 for any text.
        const double width = 0.5 * height * static_cast<double>(scalarCount(text));
        return exLine(text, Box{555 - width, middle - height / 2, width, height}, 0, index);
    };
    // Relative height settles several rows. A tagline of 8 points under a name of 22 stays out,
    // while a line of 17 under one of 25 is taken in because the name above it is cut off at "&".
    // Where the second line is the taller, 19 against 18, the choice falls on it first and must
    // still reach back to the line above. The Arabic conjunction is written as the first letter of
    // the next word, so there the second line shows the join.
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        std::string name;
    } cases[] = {
        {"a name wrapped after &",
         {lineAt("Elektro Krämer &", 790, 0, 25), lineAt("Söhne Installationstechnik", 768, 1, 25),
          lineAt("Gewerbepark 5, 50667 Köln", 750, 2, 10)},
         "Elektro Krämer & Söhne Installationstechnik"},
        // Recognition boxed the second line's first word small and its last
        // one taller than the first line.
        {"a name wrapped after & with its second line boxed in two sizes",
         {lineAt("Van Dijk &", 790, 0, 25),
          fixtures::mixedLine({{"Zonen", 10}, {"Installatietechniek", 28}}, 40, 754, 1),
          lineAt("Industrieweg 4, 5612 AB Eindhoven", 740, 2, 10)},
         "Van Dijk & Zonen Installatietechniek"},
        {"the second line chosen first",
         {lineAt("Papelería López &", 790, 0, 18), lineAt("Hijos Material de Oficina", 770, 1, 19)},
         "Papelería López & Hijos Material de Oficina"},
        {"an Arabic name wrapped before its conjunction",
         {rightAligned("\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0631\u064A\u0627\u0646 "
                       "\u0644\u0644\u062A\u062C\u0627\u0631\u0629",
                       790, 0, 20),
          rightAligned("\u0648\u0627\u0644\u0645\u0642\u0627\u0648\u0644\u0627\u062A "
                       "\u0627\u0644\u0639\u0627\u0645\u0629",
                       768, 1, 20),
          rightAligned("\u0637\u0631\u064A\u0642 \u0627\u0644\u0645\u062F\u064A\u0646\u0629 - "
                       "\u062C\u062F\u0629",
                       750, 2, 9)},
         "\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0631\u064A\u0627\u0646 "
         "\u0644\u0644\u062A\u062C\u0627\u0631\u0629 "
         "\u0648\u0627\u0644\u0645\u0642\u0627\u0648\u0644\u0627\u062A "
         "\u0627\u0644\u0639\u0627\u0645\u0629"},
        {"an Arabic quotation's title set larger than the name",
         {lineAt("\u0639\u0631\u0636 \u0633\u0639\u0631", 790, 0, 26),
          rightAligned("\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0631\u064A\u0627\u0646 "
                       "\u0644\u0644\u0642\u0631\u0637\u0627\u0633\u064A\u0629",
                       792, 1, 22),
          rightAligned("\u0627\u0644\u062F\u0645\u0627\u0645", 770, 2, 10)},
         "\u0645\u0624\u0633\u0633\u0629 \u0627\u0644\u0631\u064A\u0627\u0646 "
         "\u0644\u0644\u0642\u0631\u0637\u0627\u0633\u064A\u0629"},
        {"a name set on two lines of one display size",
         {lineAt("Carter & Moss", 790, 0, 20), lineAt("Plumbing and Heating", 768, 1, 20),
          lineAt("Unit 9, Dock Road", 750, 2, 9), lineAt("Invoice no. 12", 700, 3, 9),
          lineAt("Date: 3 March 2025", 690, 4, 9)},
         "Carter & Moss Plumbing and Heating"},
        {"a tagline in smaller type stays apart",
         {lineAt("Agence Horizon", 790, 0, 22), lineAt("Communication événementielle", 770, 1, 8)},
         "Agence Horizon"},
        {"a second line recognised smaller",
         {lineAt("Distri-Ouest Boissons &", 796, 0, 25), lineAt("Epicerie Fine", 776, 1, 17)},
         "Distri-Ouest Boissons & Epicerie Fine"},
        {"a logo mark", {lineAt("▲ Bäckerei Sonnenschein", 790, 0, 22)}, "Bäckerei Sonnenschein"},
        {"a rule and a stray quote", {lineAt("| Agence Horizon '", 790, 0, 22)}, "Agence Horizon"},
        {"French and Arabic read as one line",
         {lineAt("\u062A\u0648\u0632\u064A\u0639 \u0627\u0644\u063A\u0631\u0628 "
                 "\u0644\u0644\u0645\u0634\u0631\u0648\u0628\u0627\u062A Distri-Ouest Boissons",
                 790, 0, 18),
          lineAt("Zone industrielle, lot 7 - Casablanca", 770, 1, 9),
          lineAt("Facture n° 12 du 3 mars 2025", 700, 2)},
         "Distri-Ouest Boissons"},
        {"French and Arabic on an Arabic page",
         {rightAligned(
              "\u0645\u0637\u0628\u0639\u0629 \u0627\u0644\u0646\u0648\u0631 Al Nour Print", 790, 0,
              18),
          rightAligned("\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643 \u0641\u0647\u062F "
                       "- \u0627\u0644\u0631\u064A\u0627\u0636",
                       770, 1, 9),
          rightAligned("\u0641\u0627\u062A\u0648\u0631\u0629 \u0636\u0631\u064A\u0628\u064A\u0629 "
                       "\u0631\u0642\u0645 \u0661\u0662",
                       700, 2, 12)},
         "\u0645\u0637\u0628\u0639\u0629 \u0627\u0644\u0646\u0648\u0631"},
        {"French and Arabic on two lines of one size",
         {lineAt("Clinique Dentaire Anfa", 790, 0, 15),
          rightAligned("\u0645\u0635\u062D\u0629 \u0623\u0646\u0641\u0627 \u0644\u0637\u0628 "
                       "\u0627\u0644\u0623\u0633\u0646\u0627\u0646",
                       790, 1, 15),
          lineAt("Zone industrielle, lot 7 - Casablanca", 770, 2, 9)},
         "Clinique Dentaire Anfa"},
        {"the other script recognised taller",
         {rightAligned("\u0645\u0635\u062D\u0629 \u0623\u0646\u0641\u0627 \u0644\u0637\u0628 "
                       "\u0627\u0644\u0623\u0633\u0646\u0627\u0646",
                       796, 0, 45),
          lineAt("Clinique Dentaire Anfa", 801, 1, 22),
          lineAt("Zone industrielle, lot 7 - Casablanca", 770, 2, 9),
          lineAt("Facture n° 12 du 3 mars 2025", 700, 3)},
         "Clinique Dentaire Anfa"},
        {"a line under a delivery heading",
         {lineAt("Menuiserie Roux & Fils", 790, 0, 11), lineAt("LIVRAISON", 750, 1, 12),
          lineAt("Entrepôt - Quai n° 3", 735, 2, 13)},
         "Menuiserie Roux & Fils"},
        {"a title behind a rule, a label and a street in Arabic",
         {lineAt("| RECHNUNG =|", 800, 0, 30),
          rightAligned("\u0631\u0642\u0645 \u0627\u0644\u0641\u0627\u062A\u0648\u0631\u0629", 780,
                       1, 24),
          rightAligned("\u0637\u0631\u064A\u0642 \u0627\u0644\u0645\u0644\u0643 \u0641\u0647\u062F",
                       760, 2, 20),
          lineAt("Druckhaus Weber", 740, 3, 16)},
         "Druckhaus Weber"},
        {"a delivery heading printed larger",
         {lineAt("Druckhaus Weber", 790, 0, 11), lineAt("LIEFERADRESSE", 730, 1, 12)},
         "Druckhaus Weber"},
        {"a billing heading printed larger",
         {lineAt("Trattoria Da Gino", 790, 0, 11), lineAt("FATTURAZIONE", 730, 1, 12),
          lineAt("Dirección de envío", 730, 2, 12)},
         "Trattoria Da Gino"},
        {"a customer ending in a legal form",
         {lineAt("Fenwick Hale", 790, 0, 16), lineAt("BILLING", 740, 1, 12),
          lineAt("Riverside Events Ltd", 724, 2, 10)},
         "Fenwick Hale"},
        {"the same name with its legal form, small beside the large trade name",
         {lineAt("Menuiserie Roux & Fils", 790, 0, 22), lineAt("Roux & Fils SARL", 792, 1, 8)},
         "Menuiserie Roux & Fils"},
        {"a large trade name read as one line with its small legal name",
         {fixtures::mixedLine({{"Agence Horizon", 24}, {"SARL Agence Horizon", 8}}, 40, 780)},
         "Agence Horizon"},
    };
    // In the rows with a delivery or billing heading, that heading or what stands under it may be
    // larger than the issuer's name, 12 or 13 points against 11, or carry a legal form. Those
    // lines speak of the customer, so neither height nor legal form may make one of them the
    // vendor.
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        ASSERT_TRUE(found.field()) << c.what;
        EXPECT_EQ(found.field()->text, c.name) << c.what;
        // The new name is held twice in the result, as the text of the field and as newVendorName,
        // and the two must agree after all joining and trimming.
        EXPECT_EQ(found.extraction.newVendorName, c.name) << c.what;
    }
}

// Receipts often have no clear heading, so other signs point to the company line: a legal form, a
// registration number on the line or under it, and the address that begins below it. A line in
// that place is still refused when it is itself an address, a label, a till word or debris. Where
// the name was lost in reading the result must stay empty, since a town or street filed as a
// vendor could later be found on other shops' slips.
TEST(VendorIdentification, a_receipt_is_headed_by_its_company_line_not_its_address) {
    const ExtractionContext ctx = context({});
    // What recognition read with little confidence: specks and a logo.
    const auto debris = [](ExLine line) {
        // The line is a copy, changed and returned, so the call can wrap lineAt inside a list. At
        // 0.3 even a line that looks like a name needs support: the restaurant's line over a
        // street and a town gives no vendor, but the same line is accepted in a later row, where a
        // surely read registration number stands below it.
        line.conf = 0.3;
        return line;
    };
    // Read with almost no confidence: no word of it counts.
    const auto faint = [](ExLine line) {
        // Used for the line between that restaurant's name and its registration number. It must be
        // left out and neither be chosen nor joined to the name above.
        line.conf = 0.05;
        return line;
    };
    const auto readWith = [](double confidence, ExLine line) {
        // For values between the other two. A heading read at 0.14 over a surely read registration
        // number still gives the name, and the line at 0.25 below it is not joined on.
        line.conf = confidence;
        return line;
    };
    // Height misleads in many of these rows: a table heading of 18 points stands against a name of
    // 12, and titles, registration lines and addresses are boxed larger than the name too. Lines
    // are therefore judged by what they say before their size counts. Around the chosen name a
    // till's code in front, a registration number behind and loose marks at the ends are cut off,
    // while its legal form is kept.
    const struct {
        const char* what;
        // A legal form alone on its line completes the name above it, also when a speck of 6
        // points lies between them or a label is boxed beside it in another column. It needs a
        // name there to complete: the "Sa" under a telephone line is joined to nothing, and the
        // shop's heading stays as it is.
        std::vector<ExLine> lines;
        // Empty where the page does not give the name. In these rows the street may be misread,
        // shortened or reduced to bare numbers such as "109, 5521/1A,", and it must still be known
        // as the start of an address, or the estate or town below it would be taken for the shop.
        std::optional<std::string> name;
    } cases[] = {
        {"the company line with its registration number over the street",
         {lineAt("KHIAM AIK CHAN SDN BHD (88842-H)", 800, 0, 10),
          lineAt("LOT PAT. 282, JALAN ANGSA", 786, 1, 12),
          lineAt("TAMAN BERKELEY, 41150 KLANG", 772, 2, 10),
          lineAt("GST ID: 000750673920", 758, 3, 10)},
         "KHIAM AIK CHAN SDN BHD"},
        {"a name without a legal form over its registration line, debris above it",
         {debris(lineAt("SEHT satya 49 [ovo 60°22", 810, 0, 14)),
          lineAt("TEO HENG STATIONERY & BOOKS", 796, 1, 12), lineAt("(001451637-M)", 782, 2, 8),
          lineAt("NO. 53, JALAN BESAR, 45600 BATANG BERJUNTAI", 770, 3, 8),
          lineAt("SIMPLIFIED TAX INVOICE", 740, 4, 14),
          lineAt("ITEM QTY U/P DISC% AMOUNT", 720, 5, 18)},
         "TEO HENG STATIONERY & BOOKS"},
        {"an item's measure misread as a legal form on the row of its prices",
         {lineAt("Droguerie Al Fath", 800, 0, 18), lineAt("22 rue Allal Ben Abdellah", 786, 1, 7),
          lineAt("Casablanca", 776, 2, 7),
          fixtures::mixedLine({{"Peinture blanche SL", 7}, {"2", 3}}, 40, 730, 3),
          exLine("130,00 260,00", Box{410, 729, 126, 10}, 0, 4)},
         "Droguerie Al Fath"},
        {"a legal form on a line of its own ends the name above it",
         {lineAt("PASARAYA BORONG PINTAR", 800, 0, 12), lineAt("SDN BHD", 786, 1, 12),
          lineAt("BR No.: (124525-H)", 772, 2, 9),
          lineAt("NO 19-G JALAN TASIK UTAMA 4", 760, 3, 9)},
         "PASARAYA BORONG PINTAR SDN BHD"},
        {"the name's last line is its branch or short form and its legal form",
         {lineAt("POPULAR BOOK", 800, 0, 14), debris(lineAt("\u2014_\u2014", 790, 1, 6)),
          lineAt("CO. (M) SDN BHD", 776, 2, 14), lineAt("(Co. No. 113825-W)", 762, 3, 8)},
         "POPULAR BOOK CO. (M) SDN BHD"},
        {"a legal form alone over the registration number, a till word above the name",
         {lineAt("Cash Sale", 810, 0, 12), lineAt("SINNATHAMBY HOLDINGS", 790, 1, 12),
          lineAt("SDN. BHD.", 776, 2, 12), lineAt("249336-T", 762, 3, 8),
          lineAt("NO.17, 18 & 41, JALAN BESAR,", 750, 4, 10),
          lineAt("GST ID No: 000810156224", 680, 5, 10)},
         "SINNATHAMBY HOLDINGS SDN. BHD."},
        {"a brand at a social network is the network's",
         {lineAt("facebook.com/unihakka", 810, 0, 8), lineAt("Restoran Sri Melaka", 796, 1, 10),
          lineAt("42, Jalan Tampoi 7/4, Kawasan Perindustrian", 782, 2, 8)},
         "Restoran Sri Melaka"},
        // What recognition and tills leave around the company line: a full
        // stop after the legal form, the registration number on the name's
        // line, a till's code before it, a title beside it, and the streets
        // and towns of the address around a lost name.
        {"an address sharing the name's town, boxed taller, is no larger name",
         {lineAt("TQ FOR SHOPPING WITH myNEWS.com", 808, 0, 6),
          lineAt("PAGOH REST AND SERVICE AREA", 800, 1, 6),
          lineAt("LOT R1, KWS REHAT & RAWAT PAGOH ARAI UTARA,", 790, 2, 8.4),
          lineAt("SIMPANG AMPAT PAGOH, LEBUHRAYA UTARA SELATAN,", 781, 3, 7),
          lineAt("84600,PAGOH JOHOR", 773, 4, 6)},
         "PAGOH REST AND SERVICE AREA"},
        {"a legal form ending in a full stop, over a misread registration line",
         {lineAt("ENW HARDWARE CENTRE (M) SDN. BHD.", 800, 0, 12),
          lineAt("Co. Rey No.: 795225-A", 788, 1, 9),
          lineAt("GST Reg. | 0. : 000155453440", 776, 2, 10),
          lineAt("No: G3, Blk G, Jln PJU 1A/3,", 764, 3, 10),
          lineAt("Ara Damansara, 47301", 752, 4, 9)},
         "ENW HARDWARE CENTRE (M) SDN. BHD."},
        {"a misread legal form with the registration number on the name's line",
         {lineAt("Y SOON FATT S/R (81497-P)", 800, 0, 14),
          lineAt("LOT 1504, BATU 8 1/2, JALAN KLANG LAMA,", 786, 1, 12),
          lineAt("46000 PETALING JAYA, SELANGOR.", 772, 2, 12),
          lineAt("TEL : 016-2014209", 760, 3, 10)},
         "Y SOON FATT S/R"},
        {"a till's code before the name",
         {lineAt("#000002 BAIFU (M) Sdn Bhd", 800, 0, 14),
          lineAt("COMPANY NO(814198-X)", 786, 1, 14), lineAt("DAISO JAPAN, IOI MALL", 772, 2, 12),
          lineAt("GST ID : 001389649920", 758, 3, 12)},
         "BAIFU (M) Sdn Bhd"},
        {"a title larger than the name below it",
         {lineAt("GARDENIA BAKERIES (KL) SDN BHD (139386 X)", 800, 0, 12),
          lineAt("Lot 3, Jalan Pelabur 23/1,", 788, 1, 10),
          lineAt("40300 Shah Alam, Selangor.", 776, 2, 12),
          lineAt("TAX INVOICE / ADJUSTMENT NOTE", 750, 3, 16)},
         "GARDENIA BAKERIES (KL) SDN BHD"},
        {"a town between the street and the postcode is no name",
         {debris(lineAt("RESTAURANT JIAWE|", 810, 0, 14)),
          lineAt("13, JLN TASIK UTAMA 8", 796, 1, 12),
          lineAt("MEDAN NIAGA DAMAI SG BESI", 784, 2, 12), lineAt("57000 KL", 772, 3, 12)},
         std::nullopt},
        {"a street abbreviated without its full stop, the name lost",
         {debris(lineAt("RESTAURANT SII", 810, 0, 14)),
          lineAt("K3-113, JL IBRAHIM SULTAN", 796, 1, 12), lineAt("80300 JOHOR BAHRU", 784, 2, 12)},
         std::nullopt},
        {"house numbers alone open the address",
         {debris(lineAt("HREE STOOGES", 810, 0, 14)), lineAt("109, 5521/1A,", 796, 1, 12),
          lineAt("DAMANSARA UTAMA", 784, 2, 12), lineAt("47800 PETALING JAYA", 772, 3, 12),
          lineAt("GST ID : 001661886464", 760, 4, 12)},
         std::nullopt},
        {"a section abbreviated in the street line under a lost name",
         {debris(lineAt("ALA Cash Ocal Sdn. re", 810, 0, 30)),
          lineAt("Pti7920 Sek U9, Shah Alan", 790, 1, 12),
          lineAt("GST Reg No 001951645676", 776, 2, 12)},
         std::nullopt},
        {"an industrial area without a number opens the address under a lost name",
         {debris(lineAt("MR. D.I.Y. (M) SDN BHD", 810, 0, 14)),
          lineAt("KAWASAN PERINDUSTRIAN BALAKONG,", 796, 1, 12),
          lineAt("43300 SERI KEMBANGAN, SELANGOR", 784, 2, 10)},
         std::nullopt},
        {"a registration line set taller than the name",
         {lineAt("ADVANCO COMPANY", 810, 0, 11), lineAt("Company Reg. No. : 725186-V", 796, 1, 14),
          lineAt("NO 1&3, Jalan Wangsa Delima 12,", 780, 2, 14),
          lineAt("53300 Kuala Lumpur", 766, 3, 13)},
         "ADVANCO COMPANY"},
        {"the same with the section's letters before its road's number",
         {debris(lineAt("HREE STOOGES", 810, 0, 14)), lineAt("109, SS21/1A,", 796, 1, 12),
          lineAt("DAMANSARA UTAMA", 784, 2, 12), lineAt("47800 PETALING JAYA", 772, 3, 12),
          lineAt("GST ID : 001661886464", 760, 4, 12)},
         std::nullopt},
        {"the same with the section's S read as a dollar",
         {debris(lineAt("HREE STOOGES", 810, 0, 14)), lineAt("109, $821/1A,", 796, 1, 12),
          lineAt("DAMANSARA UTAMA", 784, 2, 12), lineAt("47800 PETALING JAYA", 772, 3, 12)},
         std::nullopt},
        {"the same with a figure of the section read as a letter",
         {lineAt("HREE STOOGES", 810, 0, 14), lineAt("BISTRO & CAFE", 798, 1, 12),
          lineAt("109, 5S21/iA,", 786, 2, 12), lineAt("DAMANSARA UTAMA", 774, 3, 12),
          lineAt("GST ID : 001661886464", 762, 4, 12)},
         "HREE STOOGES"},
        {"a street after a comma is the address though its number was lost in reading",
         {lineAt("97 SPEED MART 5/8 (519537-X)", 800, 0, 14),
          lineAt("LU Fe te Udi, JALAN ANSSA.", 786, 1, 12), lineAt("TAMAN BERKELEY", 772, 2, 10),
          lineAt("41150 KLANG, SELANGOR", 758, 3, 11),
          lineAt("GST ID NO : 000181747712", 744, 4, 10)},
         "97 SPEED MART S/B"},
        {"the town of an address with specks between it and the street, the name lost",
         {debris(lineAt("18 (519577-Y)", 810, 0, 14)),
          lineAt("P.T. 2811, JALAN ANGSA,", 796, 1, 12), debris(lineAt("ete 2Vai2irs", 795, 2, 4)),
          lineAt("TAMAN BERKELEY", 784, 3, 10), lineAt("41150 KLANG, SELANGOR", 772, 4, 11),
          lineAt("1225-DENGKIL", 760, 5, 10), lineAt("GST ID, NO : 000181747712", 748, 6, 10)},
         std::nullopt},
        {"an Indian plot and floor open the address under a lost name",
         {debris(lineAt("Mehta Pr1nt H0use", 810, 0, 14)),
          lineAt("Plot 7, MIDC Andheri East", 796, 1, 10),
          lineAt("4th Floor, Prestige Tower", 784, 2, 10), lineAt("Mumbai 400093", 772, 3, 10)},
         std::nullopt},
        {"a name printed under its address, over its VAT number",
         {lineAt("2 Quay Road", 810, 0, 8), lineAt("Bristol BS1 4DJ", 799, 1, 8),
          lineAt("Harbour & Finch", 780, 2, 14), lineAt("VAT No. GB654732600", 764, 3, 7),
          lineAt("RECEIPT", 744, 4, 10)},
         "Harbour & Finch"},
        {"the foot of the receipt above, taller than the name, asks the reader to call",
         {lineAt("For feedback or complaint, please call:", 820, 0, 20),
          lineAt("* 011-3194 0284", 804, 1, 16), lineAt("Segi Cash & Carry", 780, 2, 15),
          lineAt("Counter : 07", 500, 3, 12)},
         "Segi Cash & Carry"},
        {"a label and its colon",
         {lineAt("Served by:", 820, 0, 20), lineAt("Kedai Runcit Ah Seng", 780, 1, 15)},
         "Kedai Runcit Ah Seng"},
        {"a speck read as a colon apart after the name",
         {lineAt("Schneider & Partner :", 820, 0, 20), lineAt("Kassenbon", 780, 1, 10)},
         "Schneider & Partner"},
        // A branch letter's bracket misread, a name boxed apart from its
        // legal form on one printed line, a sole trader's name, and the
        // shop's terms from the foot of the slip above.
        {"the name's last line with its branch bracket misread",
         {lineAt("POPULAR BOOK", 800, 0, 14), lineAt("CO. CM) SDN BHD", 784, 1, 14),
          lineAt("(GST Reg No. 001492992060)", 770, 2, 8),
          lineAt("No 8, Jalan 7/118B, Desa Tun Razak", 758, 3, 8)},
         "POPULAR BOOK CO. CM) SDN BHD"},
        {"a name boxed apart from its legal form on one line",
         {exLine("co. (M) BHD (126926-H)", Box{120, 794, 160, 12}, 0, 0),
          lineAt("AEON TAMAN MALURI", 780, 1, 12), lineAt("KUALA LUMPUR", 766, 2, 12),
          lineAt("017394688", 752, 3, 12), exLine("AEON", Box{90, 795, 26, 10}, 0, 4)},
         "AEON co. (M) BHD"},
        {"a sole trader's name under its station's, over its registration line",
         {lineAt("TAX INVOICE", 820, 0, 14), lineAt("BHPetrol Permas Jaya 2", 804, 1, 14),
          lineAt("Jalan Permas 10/10", 790, 2, 12), lineAt("81750 Masai, Johor", 776, 3, 12),
          lineAt("Esjay Fuel Enterprise", 760, 4, 14),
          lineAt("CO. REG. NO: 001011128-T", 746, 5, 12)},
         "Esjay Fuel Enterprise"},
        {"the terms at the foot of the slip above, and a legal form misread",
         {lineAt("Goods Sold Are Not Returnable.", 830, 0, 16),
          lineAt("Tel: 011-3194 0284", 814, 1, 14), lineAt("Segi Cash & Carry Sdn,Rhd", 780, 2, 12),
          lineAt("PT17920, SEKSYEN U9,", 766, 3, 12),
          lineAt("GST Reg. No. : 001951645694", 752, 4, 12)},
         "Segi Cash & Carry Sdn,Rhd"},
        {"a legal form alone ends the name above it in its column, not the label beside",
         {lineAt("Northgate Print", 830, 0, 20),
          exLine("Invoice number 002981", Box{300, 800, 120, 12}, 0, 1), lineAt("Ltd", 794, 2, 12),
          lineAt("Unit 5, Mill Lane", 780, 3, 10)},
         "Northgate Print Ltd"},
        // Several lines of name over the address, the owner named under
        // the shop's own details, the foot of the slip before photographed
        // above this one's header, and a misread bracket round the
        // registration number.
        {"of name lines stacked over the address, the top one is the company",
         {lineAt("THREE STOOGES", 800, 0, 10), lineAt("BISTRO & CAFE", 786, 1, 10),
          lineAt("109, 5521/1A,", 772, 2, 11), lineAt("DAMANSARA UTAMA", 758, 3, 10),
          lineAt("GST ID : 001661886464", 744, 4, 10)},
         "THREE STOOGES"},
        {"the company that owns the shop, under the shop's details, is not its name",
         {lineAt("SANYU STATIONERY SHOP", 800, 0, 14),
          lineAt("NO. 31G&33G, JALAN SETIA INDAH", 786, 1, 10),
          lineAt("40170 SETIA ALAM", 774, 2, 9), lineAt("Tel: +603-3362 4137", 762, 3, 9),
          lineAt("Owned By :", 750, 4, 9), lineAt("SANYU SUPPLY SDN BHD (1135772-K)", 738, 5, 9),
          lineAt("CASH SALES COUNTER", 720, 6, 9)},
         "SANYU STATIONERY SHOP"},
        {"the owner's label read before a number boxed over two rows beside it",
         {exLine("SANYO STATIONERY SHOP", Box{18, 833, 178, 12}, 0, 0),
          exLine("NO. 31G&33G, JALAN SETIA INDAH X ,U13/x", Box{19, 818, 174, 8}, 0, 1),
          exLine("40170 SETIA ALAM", Box{18, 810, 74, 7}, 0, 2),
          exLine("Tel: +603-3362 4137", Box{18, 787, 83, 7}, 0, 3),
          exLine("T ID No:", Box{29, 774, 32, 11}, 0, 4),
          exLine("vned By :", Box{22, 765, 30, 7}, 0, 5),
          exLine("Se ID No: 001531760640", Box{15, 766, 108, 19}, 0, 6),
          exLine("SANYU SUPPLY SDN BHD (1135772-K)", Box{15, 756, 129, 7}, 0, 7),
          exLine("CASH SALES COUNTER", Box{17, 736, 98, 7}, 0, 8)},
         "SANYO STATIONERY SHOP"},
        {"the owner's label with its colon read as a dash",
         {lineAt("SANYO STATIONERY SHOP", 800, 0, 14),
          lineAt("NO. 31G833G, JALAN SETIA INDAH", 786, 1, 10),
          lineAt("40170 SETIA ALAM :", 774, 2, 9), lineAt("Tel: +603-3362 4137", 762, 3, 9),
          lineAt("vned By -", 750, 4, 9), lineAt("SANYU SUPPLY SON BHD (1135772-K)", 738, 5, 9),
          lineAt("CASH SALES COUNTER", 720, 6, 9)},
         "SANYO STATIONERY SHOP"},
        {"a legal form alone under the telephone line ends no name there",
         {lineAt("SANYO STATIONERY SHOP", 800, 0, 14),
          lineAt("NO. 3168236, JALAN SETIAINDAH", 786, 1, 10),
          lineAt("40170 SETIA ALAM :", 774, 2, 9), lineAt("Tel: +603-3362 4137", 762, 3, 9),
          lineAt("Sa", 750, 4, 9), lineAt("CASH SALES COUNTER", 720, 5, 9)},
         "SANYO STATIONERY SHOP"},
        {"the owner is the name when the page prints no other",
         {lineAt("TAX INVOICE", 800, 0, 12), lineAt("Operated by:", 786, 1, 9),
          lineAt("KEDAI MAJU JAYA SDN BHD (20331-A)", 774, 2, 10),
          lineAt("12, JALAN BESAR, 43000 KAJANG", 762, 3, 9)},
         "KEDAI MAJU JAYA SDN BHD"},
        {"a brand printed over the company's line with its legal form",
         {lineAt("Sushi Q", 800, 0, 20), lineAt("EDEN IMPRESSION SDN BHD", 784, 1, 13),
          lineAt("(894996-D)", 768, 2, 12),
          lineAt("Lot NO : 20, Level UG1, Publika Solaris", 750, 3, 12),
          lineAt("No 1, Jalan Dutamas, 50480 KL", 718, 4, 12),
          lineAt("(GST ID: 000926818304)", 660, 5, 12)},
         "EDEN IMPRESSION SDN BHD"},
        {"a number after its label is no name over the shop's",
         {lineAt("TAX INVOICE", 820, 0, 11), lineAt("DOMINO'S PIZZA", 804, 1, 12),
          lineAt("GET REF NO : 001694251248", 788, 2, 15),
          lineAt("DOMINO'S PIZZA TAMAN UNIVERSITI", 772, 3, 15.5),
          lineAt("30, Jln Kebudayaan 7, Tmn Universiti", 754, 4, 18),
          lineAt("81300 Skudai, Johor", 738, 5, 13)},
         "DOMINO'S PIZZA TAMAN UNIVERSITI"},
        {"the owner named in the heading is the vendor, without its label",
         {lineAt("OLD ASIA", 800, 0, 16), lineAt("OWN BY: CHEF LEE SDN BHD", 780, 1, 16),
          lineAt("CO. NO. (458592-T)", 760, 2, 16),
          lineAt("LG226, Lor 7, UTAMA SHOPPING CENTRE", 740, 3, 16)},
         "CHEF LEE SDN BHD"},
        // Set in display type, the two lines are the heading's to read: the
        // first line is not cut at its joining sign.
        {"a name in display type over its trade, its joining sign set small",
         {fixtures::mixedLine({{"Carter", 34}, {"&", 12}, {"Moss", 34}}, 45, 789, 0),
          lineAt("Plumbing and Heating |", 773, 1, 40),
          exLine("INVOICE", Box{488, 786, 80, 22}, 0, 2),
          lineAt("Unit 9, Dock Road, Hull HU1 2AB", 740, 3, 14),
          lineAt("Customer Hughes & Patel Architects", 719, 4, 12),
          lineAt("2 Park Row", 703, 5, 11), lineAt("Bristol BS1 5LJ", 693, 6, 10),
          lineAt("Consultation", 609, 7, 8), lineAt("Total", 550, 8, 10)},
         "Plumbing and Heating"},
        {"the foot of the slip before, above the header",
         {lineAt("Thank You, Please come again.", 830, 0, 14),
          lineAt("Goods Sold Are Not Returnable.", 814, 1, 12),
          lineAt("For feedback or complaint, please call:", 798, 2, 16),
          lineAt("* 011-3194 0284", 784, 3, 12), lineAt("Segi Cash & Carry", 566, 4, 12),
          lineAt("PT17920, SEKSYEN U9,", 554, 5, 12),
          lineAt("GST Reg. No. : 001951645694", 542, 6, 12), lineAt("CASHIER : 07", 400, 7, 12)},
         "Segi Cash & Carry"},
        {"the foot of the slip before, misread, its cashier and date read unsurely",
         {debris(lineAt("= sya 4 a Hf is Ut", 820, 0, 17)),
          lineAt("SHANK YOU AND DO VISIT US AGAIN...", 800, 1, 21),
          debris(lineAt("Cashier [P.NISANTHI) RAcrAne TEM", 770, 2, 18)),
          debris(lineAt("[19/06/17] 11:37!", 750, 3, 14)),
          lineAt("FIVE STAR CASH & CARRY", 600, 4, 14), lineAt("(1365663-F)", 580, 5, 14),
          lineAt("G.23 & G.22, Plaza Seri Setia", 562, 6, 13),
          lineAt("No.1 Jalan SS 9/1, 47300 PJ, Selangor.", 544, 7, 14)},
         "FIVE STAR CASH & CARRY"},
        {"a registration number in a misread bracket",
         {lineAt("97 SPEED MART 5/8 {519537-X) \u2018", 800, 0, 14),
          lineAt("| LU Fe te Udi, JALAN ANSSA.", 784, 1, 12), lineAt("TAMAN BERKELEY", 772, 2, 10),
          lineAt("GST ID, NG : 090191747712", 758, 3, 10)},
         "97 SPEED MART S/B"},
        {"specks read between a name with its registration number and the street",
         {lineAt("KEDAI MAJU 5/8 (519537-X)", 800, 0, 14),
          debris(lineAt("6 cncoen ANT trinres y:", 794, 1, 5)),
          lineAt("ArTrrrT ated \u00e0", 790, 2, 7), lineAt("TA! Ad ime", 789, 3, 5),
          lineAt("| LU Fe te Udi, JALAN ANSSA.", 782, 4, 10), lineAt("TAMAN BERKELEY", 770, 5, 10),
          lineAt("GST ID, NG : 090191747712", 758, 6, 10)},
         "KEDAI MAJU S/B"},
        {"the S of the legal form read as a dollar, the registration number glued to it",
         {lineAt("Farmasi Maluri $/B(587969-U)", 800, 0, 14),
          lineAt("No. 3, Jalan Mamanda 9, Taman Dato Ahmad Razali", 786, 1, 10),
          lineAt("68000 Ampang, Selangor", 772, 2, 10)},
         "Farmasi Maluri S/B"},
        {"a logo's words set large over the name",
         {lineAt("Printandprosper", 800, 0, 28), lineAt("The Corner Caf\u00e9", 778, 1, 13),
          lineAt("51 Upper Street, London N1 0NY", 766, 2, 9),
          lineAt("VAT No. GB 670 2734 08", 755, 3, 9)},
         "The Corner Caf\u00e9"},
        {"a number stamped over the header is none of the issuer's details",
         {lineAt("31705509", 830, 0, 30), debris(lineAt("A i", 812, 1, 9)),
          lineAt("97 SPEED MART 5/8 (519537-X)", 800, 2, 14),
          lineAt("| LU Fe te Udi, JALAN ANSSA.", 784, 3, 12), lineAt("TAMAN BERKELEY", 772, 4, 10),
          lineAt("GST ID, NG : 090191747712", 758, 5, 10)},
         "97 SPEED MART S/B"},
        {"the end of a name whose start was not read is no name",
         {debris(lineAt("ATE HUAT HOR Gai", 812, 0, 12)),
          debris(lineAt("ENTERPRISE (SkTra-", 800, 1, 12)), lineAt("ALAM) SUN BHU", 788, 2, 12),
          debris(lineAt("622747-X", 778, 3, 10)), lineAt("NG. 17-G, JALAN SETIA INDAH", 766, 4, 12),
          lineAt("TEL: 012 - 66517024", 752, 5, 12)},
         std::nullopt},
        {"a word of the address read tall at its end is no name",
         {debris(lineAt("ATE HUAT HOR Gai", 812, 0, 12)),
          fixtures::mixedLine({{"SENSYEN U13, 40170 SHAH", 12}, {"ALAN,", 28}}, 40, 790, 1),
          lineAt("GST NO: 000374524788", 770, 2, 10)},
         std::nullopt},
        {"a name set large before its address on one line",
         {fixtures::mixedLine({{"Kedai Maju", 24}, {"12, Jalan Besar, 43000 Kajang", 9}}, 40, 790),
          lineAt("GST NO: 000374524788", 770, 1, 10)},
         "Kedai Maju"},
        {"a label cut from the date it labels is no name",
         {lineAt("Invoice No :", 790, 0, 12), exLine("Tate", Box{24, 759, 27, 11}, 0, 1),
          exLine(": 25 May 2017 09:41am", Box{120, 756, 150, 15}, 0, 2),
          lineAt("Counter", 745, 3, 11)},
         std::nullopt},
        {"a name recognition was unsure of over the registration number read surely",
         {debris(lineAt("RESTAURANT JIAWE|", 810, 0, 14)),
          faint(lineAt("JI AWE! HOUSE", 796, 1, 14)), lineAt("0026930 74-K", 782, 2, 12),
          lineAt("13, JLN TASIK UTAMA 8", 770, 3, 12), lineAt("57000 KL", 758, 4, 12)},
         "RESTAURANT JIAWE"},
        {"a name read with very little confidence over the registration number read surely",
         {readWith(0.14, lineAt("RESTAURANT JI AWE|", 810, 0, 14)),
          readWith(0.25, lineAt("JI AWE! HOUSE", 796, 1, 14)), lineAt("002693074-K", 782, 2, 12),
          lineAt("13, JLN TASIK UTAMA 8", 770, 3, 12), lineAt("57000 KL", 758, 4, 12)},
         "RESTAURANT JI AWE"},
        {"specks over the registration number are no name",
         {debris(lineAt("LL. PO “fs", 810, 0, 14)), lineAt("(1143655-H)", 796, 1, 12),
          lineAt("31,31A, JALAN HANG TUAH 9,", 784, 2, 12), lineAt("81300 SKUDAI,", 772, 3, 12)},
         std::nullopt},
        {"a stroke read as a short word is no name",
         {exLine("tin", Box{105, 790, 7, 18}, 0, 0), lineAt("Total : 16.00", 600, 1, 8)},
         std::nullopt},
        {"streets, till words and debris are no names: the vendor is unknown",
         {lineAt("No.2, Jalan Temenggung 19/9, Seksyen 9", 800, 0, 12),
          lineAt("76, Jalan SS15/4B", 786, 1, 12), lineAt("CASH SALES COUNTER", 772, 2, 14),
          debris(lineAt("F yal bd 3e", 758, 3, 16)), lineAt("Like us on Facebook", 744, 4, 10)},
         std::nullopt},
    };
    // The rows about owners belong together. A company under "Owned By :" below the shop's own
    // details is not the vendor, even with a legal form and a registration number, and even when
    // the label is misread as "vned By". It is the vendor when the page prints no other name, or
    // when the label and the company stand in the heading itself; the label is then cut from the
    // name.
    for (const auto& c : cases) {
        // No page is passed, so debris is told by each line's own confidence and not by the source
        // of the page. As no vendor is on file, a misread name cannot be set right against a
        // stored one: "5/8" is filed as S/B because it is a look-alike of a legal form, but a "97"
        // in front stays as read.
        const Found found = identify(c.lines, ctx);
        EXPECT_EQ(found.extraction.newVendorName, c.name) << c.what;
        // Name and field must be present or absent together; a row without a name also checks that
        // no field is left behind.
        EXPECT_EQ(found.field().has_value(), c.name.has_value()) << c.what;
    }
}

// The estate is read at 0.63 and stands where a shop's name would, directly over the address. Two
// signs together rule it out: it opens with a word for a housing estate, whole or shortened, and a
// line with a postcode follows. With either sign changed it is a name again, as the last two rows
// show: one has a legal form, the other has no address below.
TEST(VendorIdentification, a_housing_estate_over_its_town_is_no_name) {
    // The name lost in reading, the street misread: the estate over the
    // postcode was filed as the vendor, and named every shop of the estate.
    TextPage page;
    // The estate's box runs from 464 to 481, so its centre is at 472.5. The top 28 % of this page
    // begins at 647.5 × 0.72 = 466.2, so the line is inside the part where a plain heading may be
    // taken, and it cannot be refused for standing too low.
    page.height_pt = 647.5;
    page.source = TextPage::Source::ocr;
    // Builds the whole slip and varies only two of its lines, so a change in the outcome can come
    // only from the estate or from the line under it. The page is captured by reference and is set
    // up in full before the first call.
    const auto slip = [&](const std::string& estate, const std::string& under) {
        const std::vector<ExLine> lines{
            scanned("MORT 5/8 (519537-X)", Box{132, 500, 125, 13}, 0, 0.89),
            scanned("OT F, 2811 TALE AN ONGS A,", Box{85, 481, 172, 14}, 1, 0.73),
            scanned(estate, Box{119, 464, 93, 17}, 2, 0.63),
            scanned(under, Box{99, 429, 141, 28}, 3, 0.70),
            scanned("1° 1225 ps", Box{127, 406, 52, 30}, 4, 0.41),
            scanned("Ss", Box{174, 426, 19, 11}, 5, 0.00),
            scanned("mae", Box{189, 406, 3, 11}, 6, 0.03),
            scanned("— rot", Box{190, 406, 12, 30}, 7, 0.49),
            scanned("INVOICE NO : 18291/102/T0143", Box{79, 367, 188, 12}, 8, 0.81),
            scanned("11: 59AX 567640 28-01-18", Box{39, 329, 270, 12}, 9, 0.69),
            scanned("SS cS le cat SN ct Ci de te", Box{38, 315, 270, 2}, 10, 0.28),
            scanned("973 COKE LIGHT SOOML RM4.40 =", Box{39, 291, 270, 12}, 11, 0.90),
            scanned("82 X RM 2,20", Box{52, 272, 80, 12}, 12, 0.87),
            scanned("5581 SPRITZER MINERAL WATER  RM23,.50 =", Box{38, 253, 270, 12}, 13, 0.74),
            scanned("Total Sales (Inclusive G5T) RM 27.90", Box{39, 215, 257, 12}, 14, 0.91),
            scanned("CASH RH 28.00", Box{194, 196, 101, 12}, 15, 0.81),
            scanned("CHANGE RM 10", Box{181, 177, 114, 12}, 16, 0.81),
            scanned("GST Summary Amount (RM) Tax(RM)", Box{38, 136, 263, 15}, 17, 0.75),
            scanned("¢ = 6/ 26.33 1,57", Box{39, 120, 264, 12}, 18, 0.83),
            scanned("Thank You. Please come again", Box{73, 59, 188, 15}, 19, 0.96),
            scanned("\\. Keep the invoice for applicable returns", Box{17, 37, 285, 18}, 20, 0.85),
        };
        return identify(lines, context({}), {}, {}, &page);
    };
    const struct {
        const char* what;
        std::string estate;
        std::string under;
        // Whether the estate line itself is to be filed as the vendor's name.
        bool name;
    } cases[] = {
        {"an estate over its postcode", "TAMAN BERKELEY", "41150 KI ok SEL ONGOR", false},
        {"shortened", "Tmn. Desa Jaya", "41150 KI ok SEL ONGOR", false},
        {"a company named after its estate", "Taman Sari Sdn Bhd", "41150 KI ok SEL ONGOR", true},
        {"over no address", "TAMAN BERKELEY", "Thank you, please come again", true},
    };
    for (const auto& c : cases) {
        const Found found = slip(c.estate, c.under);
        // A row marked false passes with some other name or with none, as long as the estate is
        // not filed. A row marked true passes only when the line is filed exactly as printed,
        // legal form included.
        EXPECT_EQ(found.extraction.newVendorName.value_or("") == c.estate, c.name) << c.what;
    }
}

// The name's box is centred at 734 + 9 = 743, while the top 28 % of a page 1072 high begins at
// about 772, so its place alone cannot make it the heading. Other signs have to carry it: the
// misread legal form at its end and the address and tax number below. The lines above it are
// higher and some are taller, but they are thanks, terms and requests to the customer.
TEST(VendorIdentification, a_legal_form_misread_still_ends_the_name_under_the_slip_before) {
    // A long photo: the foot of the slip before, its words misread, over
    // this slip's name, whose registration number was read as specks.
    TextPage page;
    page.height_pt = 1072;
    page.source = TextPage::Source::ocr;
    const Found found = identify(
        {scanned("Thank You, Please cose again.", Box{69, 1026, 209, 15}, 0, 0.75),
         scanned("Goods 8014 Are Note Returnatde.", Box{69, 1006, 215, 16}, 1, 0.85),
         scanned("For feedback or cogplaint, please call:", Box{34, 981, 280, 23}, 2, 0.83),
         scanned("*s 011-3194 0284", Box{81, 967, 140, 14}, 3, 0.63),
         scanned("#RETIEEH VOUCHER BEFORE POINTS EXPIRY!*", Box{43, 937, 273, 28}, 4, 0.55),
         scanned("Segi Cash & Carry Sdn. Rad", Box{90, 734, 180, 18}, 5, 0.81),
         scanned("(31 7041-W)", Box{151, 716, 68, 16}, 6, 0.0),
         scanned("PT17920, SEKSYEN U?,", Box{113, 697, 143, 16}, 7, 0.65),
         scanned("40150 SHAH ALAM,", Box{129, 680, 113, 14}, 8, 0.89),
         scanned("GST Reg. No. : 001951645676", Box{86, 639, 194, 18}, 9, 0.84)},
        context({}), {}, {}, &page);
    // The legal form is recognised but not corrected: "Rad" is further from "Bhd" than the
    // look-alikes that the next test sets right.
    EXPECT_EQ(found.extraction.newVendorName, "Segi Cash & Carry Sdn. Rad");
}

// A legal form is corrected when each wrong character looks like the right one, such as 5 for S, 8
// for B or O for D, and the result keeps the letter case it was read in. Figures become letters
// only inside initials: in "A.0.K" the zero stands between two dotted letters and becomes O, but
// in "A.1 Maju" no initial follows the figure, so it stays. Beyond look-alikes the reading is left
// alone, as with "S/R" and "SEN BHD".
TEST(VendorIdentification, a_legal_form_or_initials_misread_in_look_alike_characters_are_filed_right) {
    const ExtractionContext ctx = context({});
    const std::pair<std::string, std::string> cases[] = {
        {"99 SPEED MART 5/8 (519537-X)", "99 SPEED MART S/B"},
        {"Warakuya Permas City Son Bhd", "Warakuya Permas City Sdn Bhd"},
        {"MAKASSAR FRESH MARKET SON BHO", "MAKASSAR FRESH MARKET SDN BHD"},
        {"Kedai Buku Maju 5dn 8hd", "Kedai Buku Maju Sdn Bhd"},
        // Figures read for the letters of initials, and a comma for a stop.
        {"MR. D.1.Y. (M) SDN BHD", "MR. D.I.Y. (M) SDN BHD"},
        {"MR, D.1,Y. (M) SDN BHD", "MR, D.I.Y. (M) SDN BHD"},
        {"A.0.K Trading", "A.O.K Trading"},
        // Figures that are no initials stay figures.
        {"Kedai 1.5 Maju Sdn Bhd", "Kedai 1.5 Maju Sdn Bhd"},
        {"Kedai A.1 Maju Sdn Bhd", "Kedai A.1 Maju Sdn Bhd"},
        // Spelt right, or misread beyond look-alikes, the name stays as read.
        {"Mynews Retail S/B", "Mynews Retail S/B"},
        {"Y SOON FATT S/R", "Y SOON FATT S/R"},
        {"SEN BHD", "SEN BHD"},
    };
    for (const auto& [printed, filed] : cases) {
        // The address under the name gives the line the place of a company line. No page is
        // passed, so this correction does not depend on the page being marked as a scan, unlike
        // the respelling of whole words in the next test.
        const Found found = identify({lineAt(printed, 800, 0, 14),
                                      lineAt("12, JALAN BESAR, 43000 KAJANG", 786, 1, 10)},
                                     ctx);
        EXPECT_EQ(found.extraction.newVendorName, filed) << printed;
    }
}

// A word of the heading takes a spelling one letter away only when the rest of the page outvotes
// it. "SANYU" printed twice below corrects "SANYO"; printed once it does not, nor when "SANYO"
// itself occurs again. A similar word in other company, "CARD" against "CARE", does not count
// however often it is printed. The new spelling is put in the letter case of the old one, so
// "BOOKS" turns "Bookz" into "Books".
TEST(VendorIdentification, a_name_word_misread_once_is_spelt_as_the_page_spells_it_elsewhere) {
    const ExtractionContext ctx = context({});
    // Inside this test the name hides the helper function `scanned`, so lines have to be built
    // with lineAt here.
    TextPage scanned = fixtures::page(0, {});
    scanned.source = TextPage::Source::ocr;
    const TextPage typed = fixtures::page(0, {});
    const struct {
        const char* what;
        std::string name;
        std::vector<std::string> below;
        std::string filed;
        // Each row below names its page, since the source of the page is one of the conditions; a
        // row that left it out would run without any page.
        const TextPage* page = nullptr;
        // The lines below the address are 9 high, so the usual heading of 14 is not much larger.
        // In the row with 40 the heading is far larger than the small print and keeps its own
        // spelling, although the other one is printed twice.
        double height = 14;
    } cases[] = {
        {"its legal name and its social address",
         "SANYO STATIONERY SHOP",
         {"SANYU SUPPLY SDN BHD (1135772-K)", "Follow us on Facebook: Sanyu.Stationery"},
         "SANYU STATIONERY SHOP",
         &scanned},
        {"in the letter case it was read in",
         "Pelangi Bookz Centre",
         {"PELANGI BOOKS SDN BHD", "www.pelangi-books.com.my"},
         "Pelangi Books Centre",
         &scanned},
        {"a word like it beside other words",
         "GUARDIAN HEALTH CARE",
         {"CREDIT CARD 12.50", "CARD NO: XXXX1234"},
         "GUARDIAN HEALTH CARE",
         &scanned},
        {"the other spelling printed once",
         "SANYO STATIONERY SHOP",
         {"Follow us on Facebook: Sanyu.Stationery"},
         "SANYO STATIONERY SHOP",
         &scanned},
        {"the name's own spelling printed again",
         "SANYO STATIONERY SHOP",
         {"SANYO SUPPLY", "SANYU SUPPLY", "Sanyu.Stationery"},
         "SANYO STATIONERY SHOP",
         &scanned},
        {"a heading over the small print of its legal mention, read surer than it",
         "Agence Tafilalt Voyages",
         {"SARL Agence Tafilait Voyages", "SARL Agence Tafilait Voyages au capital de 160 000 MAD"},
         "Agence Tafilalt Voyages",
         &scanned,
         40},
        {"a text layer, which recognition did not read",
         "SANYO STATIONERY SHOP",
         {"SANYU SUPPLY SDN BHD (1135772-K)", "Follow us on Facebook: Sanyu.Stationery"},
         "SANYO STATIONERY SHOP",
         &typed},
    };
    for (const auto& c : cases) {
        std::vector<ExLine> lines{lineAt(c.name, 800, 0, c.height),
                                  lineAt("12, JALAN BESAR, 43000 KAJANG", 786, 1, 10)};
        for (const std::string& text : c.below) {
            // The list already holds two lines, so the first of these stands at 500 - 24 = 476
            // with index 2 and the next at 464 with index 3. Place and index are both worked out
            // before the line is added, which keeps them in step.
            lines.push_back(lineAt(text, 500 - 12 * static_cast<double>(lines.size()),
                                   static_cast<std::int64_t>(lines.size()), 9));
        }
        const Found found = identify(lines, ctx, {}, {}, c.page);
        EXPECT_EQ(found.extraction.newVendorName, c.filed) << c.what;
    }
}

// A title or a mail address on the same line as the name is not part of it and is cut off, in
// several languages and whether the title has one word or more. Elsewhere a line that is only a
// title is passed over whole; here that would lose the name, so the line has to be kept for what
// stands before the title.
TEST(VendorIdentification, a_heading_loses_the_title_and_the_address_printed_beside_the_name) {
    const ExtractionContext ctx = context({});
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        std::string name;
    } cases[] = {
        {"a title after the name",
         {lineAt("Amazon Web Services Invoice", 800, 0, 20), lineAt("Page 1 of 2", 780, 1, 9)},
         "Amazon Web Services"},
        {"a title of several words after the name",
         {lineAt("Cartoleria Esposito DOCUMENTO DI TRASPORTO", 800, 0, 20),
          lineAt("Via Garibaldi 40", 780, 1, 9)},
         "Cartoleria Esposito"},
        {"a corrective invoice's title after the name",
         {lineAt("Suministros Navarro FACTURA RECTIFICATIVA", 800, 0, 20),
          lineAt("Calle Alcal\u00e1 120", 780, 1, 9)},
         "Suministros Navarro"},
        {"a credit note's title after the name",
         {lineAt("Kantoorhuis Visser CREDITNOTA", 800, 0, 20),
          lineAt("Damrak 12", 780, 1, 9)},
         "Kantoorhuis Visser"},
        {"an e-mail address after the name",
         {lineAt("Sammy Maystone smaystone4@fake.com", 800, 0, 20),
          lineAt("Invoice 2024-118", 780, 1, 9)},
         "Sammy Maystone"},
    };
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        EXPECT_EQ(found.extraction.newVendorName, c.name) << c.what;
    }
}

// Two parties print their details at the top, and the customer's block comes first, stands at
// least as high and carries a legal form of its own. Other signs have to tell them apart: a label
// such as "Bill to:", which still covers a name three lines below it, or a customer number heading
// the block. Without either, the block that prints the VAT number and the IBAN is the issuer's.
TEST(VendorIdentification, the_addressee_block_names_the_customer_not_the_issuer) {
    const ExtractionContext ctx = context({});
    // These lines start at 350 and so form a column apart from those of lineAt, which start at 40.
    // In the first two rows lines of both parties stand at the same heights, 800 and 786, so a
    // block has to be followed down its own side and not across the page.
    const auto right = [](const std::string& text, double middle, std::int64_t index) {
        return exLine(text, Box{350, middle - 6, 6.0 * static_cast<double>(text.size()), 12}, 0,
                      index);
    };
    const struct {
        const char* what;
        std::vector<ExLine> lines;
    } cases[] = {
        {"the customer's name three lines under the label",
         {lineAt("Bill to:", 800, 0), lineAt("Attn: Accounts Payable", 786, 1),
          lineAt("Finance Department", 772, 2), lineAt("iViveLabs Ltd.", 758, 3),
          lineAt("12 Baker Street", 744, 4),
          right("Cloudbase GmbH", 800, 5), right("Hafenstrasse 12, 20457 Hamburg", 786, 6),
          right("USt-IdNr. DE123456789", 772, 7)}},
        {"a block that prints the customer's number",
         {lineAt("Kundennummer: 100427", 800, 0), lineAt("iViveLabs Ltd.", 786, 1),
          lineAt("12 Baker Street", 772, 2), right("Cloudbase GmbH", 800, 3),
          right("Hafenstrasse 12, 20457 Hamburg", 786, 4)}},
        {"no label: the party whose block prints the VAT number and the IBAN",
         {lineAt("iViveLabs Ltd.", 800, 0), lineAt("12 Baker Street", 786, 1),
          lineAt("London W1U 6TY", 772, 2), right("Cloudbase GmbH", 760, 3),
          right("Hafenstrasse 12, 20457 Hamburg", 746, 4), right("USt-IdNr. DE123456789", 732, 5),
          right("IBAN DE89 3704 0044 0532 0130 00", 718, 6)}},
    };
    // The issuer is the same in each row, and it stands in the right-hand column and later in
    // reading order than the customer.
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx);
        EXPECT_EQ(found.extraction.newVendorName, "Cloudbase GmbH") << c.what;
    }
    // The customer's street is no detail of the issuer's: the line over it
    // (the issuer's trade in small print) is not the issuer's name.
    const Found underTheCustomer = identify(
        {lineAt("Ottica Bellavista", 800, 0, 20), lineAt("Occhiali & lenti", 786, 1, 7),
         lineAt("FATTURA", 760, 2, 11), lineAt("Acquirente: Conti & Greco Architetti", 730, 3, 10),
         lineAt("Via Garibaldi 15", 720, 4, 7), lineAt("16124 Genova", 710, 5, 7)},
        ctx);
    EXPECT_EQ(underTheCustomer.extraction.newVendorName, "Ottica Bellavista");
}

// The shop's name is printed cleanly at 686, above the border at 631.5, so by name alone it would
// score 0.96. Against it speaks the company at the head of the page, which prints its own tax or
// company number: where an identified party stands on top, a known name further down is taken for
// the addressee.
TEST(VendorIdentification, a_known_vendor_printed_as_the_addressee_is_not_the_issuer) {
    // A supplier's delivery slip names the shop it delivers to under its own
    // heading; the shop is a known vendor from its own receipts.
    const std::vector<ExLine> slip{
        lineAt("GARDENl A BAKERIES (KL) SDN BHD (139386 X)", 800, 0),
        lineAt("Lot 3, Jalan Pelabur 23/1,", 786, 1),
        lineAt("40300 Shah Alam, Selangor.", 772, 2),
        lineAt("GST ID: 000381399040", 758, 3),
        lineAt("TAX INVOICE", 730, 4),
        lineAt("Date: 05/10/2017", 700, 5),
        lineAt("MAKASSAR FRESH MARKET SDN BHD", 686, 6),
        lineAt("GROUND FLOOR, NO. 4 & 6,", 672, 7),
        lineAt("JALAN SS 15/4B,", 658, 8),
    };
    // On file with S/B where the slip prints SDN BHD. Both are cut as legal forms, so the names
    // are equal in reduced form, and a refusal below cannot come from a difference in spelling.
    const VendorInfo shop = vendor("shop", "MAKASSAR FRESH MARKET S/B.");
    const Found found = identify(slip, context({shop}));
    EXPECT_EQ(found.vendorId(), "-");
    // With the shop set aside the search for a new name goes on. The heading is filed as it was
    // read, misread letter included, and only the company number after it is cut off.
    EXPECT_EQ(found.extraction.newVendorName, "GARDENl A BAKERIES (KL) SDN BHD");

    // Known as well, the supplier wins in either order of the vendor table:
    // its name stands higher.
    const VendorInfo supplier = vendor("supplier", "Gardenl A Bakeries (KL) Sdn Bhd");
    // Both names stand in the top quarter, where a printed name scores 0.96, and equal scores go
    // to the earlier vendor. Running both orders shows that the shop gains nothing from being
    // listed first.
    EXPECT_EQ(identify(slip, context({shop, supplier})).vendorId(), "supplier");
    EXPECT_EQ(identify(slip, context({supplier, shop})).vendorId(), "supplier");

    // The supplier's tax number misread, its company number after its name
    // still marks its block as the issuer's.
    std::vector<ExLine> misread = slip;
    misread[3] = lineAt("GST 1D: 00038 1399040", 758, 3);
    EXPECT_EQ(identify(misread, context({shop})).vendorId(), "-");

    // The shop's own receipt, its registration number under its name, is
    // still the shop's.
    const std::vector<ExLine> receipt{
        lineAt("MAKASSAR FRESH MARKET SDN BHD", 800, 0),
        lineAt("GST ID: 000123456789", 786, 1),
        lineAt("GROUND FLOOR, NO. 4 & 6,", 772, 2),
    };
    EXPECT_EQ(identify(receipt, context({shop})).vendorId(), "shop");
    // And a known vendor named below a heading without identifiers stays.
    const std::vector<ExLine> plain{
        lineAt("WELCOME", 800, 0),
        lineAt("MAKASSAR FRESH MARKET SDN BHD", 786, 1),
    };
    EXPECT_EQ(identify(plain, context({shop})).vendorId(), "shop");
}

// A vendor once filed under a town's name (from a misread slip) is not found
// in every other slip's town line: there the word is a place.
TEST(VendorIdentification, a_known_vendor_named_like_a_town_is_not_found_in_an_address) {
    // Four letters are enough for a name match, so the limit on short names does not keep this
    // vendor out. The word also stands whole in the line at 772, where it would score 0.96. The
    // line it stands in decides against it: a postcode and a town under a street.
    const VendorInfo town = vendor("town", "ALAM");
    const std::vector<ExLine> slip{
        lineAt("OGN GROUP SDN BHD", 800, 0),
        lineAt("No. 7, Jalan Perdana 2,", 786, 1),
        lineAt("Subang Perdana, 40150 Shah Alam", 772, 2),
        lineAt("TAX INVOICE", 730, 3),
    };
    const Found found = identify(slip, context({town}));
    EXPECT_EQ(found.vendorId(), "-");
    // With the false match refused, the heading can be read as a new vendor's name.
    EXPECT_EQ(found.extraction.newVendorName, "OGN GROUP SDN BHD");
    // Printed as a line of its own it is still the vendor's name.
    const std::vector<ExLine> named{lineAt("ALAM", 800, 0), lineAt("TAX INVOICE", 760, 1)};
    EXPECT_EQ(identify(named, context({town})).vendorId(), "town");
}

// A legal form read taller than the name before it ("Atlas Studio LLC", its
// last word boxed tallest on a scan) names no one alone: the heading is
// judged by its whole line, and the business's own line is the addressee's.
TEST(VendorIdentification, a_legal_form_read_tallest_stands_for_its_whole_line) {
    const ExtractionContext ctx = context({});
    // The page is marked as read by recognition, as uneven type sizes within one line come from
    // the way words were boxed.
    TextPage scan = fixtures::page(0, {}, 842);
    scan.source = TextPage::Source::ocr;
    // The addressee's block at the top left, the issuer's at the right below it.
    const auto page = [](ExLine top, const std::string& issuer, const std::string& street,
                         const std::string& town, const std::string& vat) {
        // The issuer's lines end near 555, as 425 + 130 and 490 + 64 show, and form a right-hand
        // column, while the top line and its address start at 40. `top` is a copy owned by the
        // lambda, so it can be moved in; it brings index 0 and the others follow with 1 to 7.
        return std::vector<ExLine>{
            std::move(top),
            scanned("5 Victor Hugo Street", Box{40, 771, 91, 9}, 1, 0.96),
            scanned("Austin, TX 78701, United States", Box{40, 760, 143, 8}, 2, 0.96),
            scanned(issuer, Box{425, 711, 130, 9}, 3, 0.91),
            scanned(street, Box{490, 700, 64, 6}, 4, 0.89),
            scanned(town, Box{431, 688, 123, 7}, 5, 0.96),
            scanned(vat, Box{460, 667, 94, 6}, 6, 0.88),
            scanned("RECHNUNG", Box{41, 626, 98, 13}, 7, 0.91),
        };
    };
    // The form is 34 points high and the name 7.5, so the tallest piece alone would give a bare
    // "LLC" or "GmbH". Read whole, the first two lines are the business's own, and the choice
    // falls on the block with the VAT number. The third names another company, which in the same
    // place becomes the vendor. The business is recognised even with LLC, although its legal name
    // on file ends in SARL.
    const struct {
        const char* what;
        std::vector<ExLine> lines;
        std::string name;
    } cases[] = {
        {"the business's line, its form tallest",
         page(fixtures::mixedLine({{"Atelier Nour", 7.5}, {"LLC", 34}}, 40, 775, 0),
              "Getr\u00E4nkemarkt K\u00FChn", "Lindenstra\u00DFe 21", "33098 Paderborn",
              "USt-IdNr. DE814427319"),
         "Getr\u00E4nkemarkt K\u00FChn"},
        {"the business's legal name, its form tallest",
         page(fixtures::mixedLine({{"Atelier Nour", 7.5}, {"SARL", 34}}, 40, 775, 0),
              "Boulangerie Morel", "12 rue Nationale", "37000 Tours", "TVA FR40303265045"),
         "Boulangerie Morel"},
        {"another company's line, its form tallest",
         page(fixtures::mixedLine({{"Nordwind Logistik", 7.5}, {"GmbH", 34}}, 40, 775, 0),
              "Getr\u00E4nkemarkt K\u00FChn", "Lindenstra\u00DFe 21", "33098 Paderborn",
              "USt-IdNr. DE814427319"),
         "Nordwind Logistik GmbH"},
    };
    for (const auto& c : cases) {
        const Found found = identify(c.lines, ctx, {}, {}, &scan);
        // The dash stands for a missing field, so a failing row reports a difference and does not
        // read an empty value.
        EXPECT_EQ(found.field() ? found.field()->text : "-", c.name) << c.what;
    }
}


} // namespace vendor_identification_test
} // namespace rz
