/*
 * Checks the texts of a document row: subtitle, reason line, amount, badges, right-hand column and
 * spoken label. Items are built in memory by itemOf and then adjusted, and an AppModel is made
 * just for the texts that take one. The interface language is process-wide, so a test holds an
 * InterfaceIn for as long as it needs a language. Tables with one text per language are read by
 * the index of the languages array.
 */
#include "../model/AppModelFixture.h"
#include "Business/BusinessFacet.h"
#include "Documents/DocumentRowTexts.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace row_texts_test {

using app_testing::ModelFixture;
using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;
using namespace DocumentRowTexts;

// Sets the interface language for a scope. The destructor clears it rather than bringing back an
// earlier one, so two of these must not be nested: the end of the inner one would leave the outer
// scope without its language.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        // Captures a copy, because the callback is called long after the constructor's argument is
        // gone.
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// The order is a contract with the tables below: index 0 is English, 1 French, 2 Arabic.
const char* const languages[] = {"en", "fr", "ar"};

// Starts from a value-initialised item, so a test sets just the fields it is about. The id "d1" is
// the key under which the badge test files its open notes.
ReviewItem itemOf(Kind kind, Status status = Status::needsReview) {
    ReviewItem item{};
    item.document.id = "d1";
    item.document.kind = kind;
    item.document.status = status;
    item.vendor = "Acme Hosting";
    item.originShort = "Mail";
    return item;
}

std::string s(const QString& text) {
    return text.toStdString();
}

TEST(RowSubtitle, LedgerNumberKindNumberAndCategoryOrTheFileOfAnUnknownKind) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    auto inReview = itemOf(Kind::invoice);
    inReview.document.docNumber = "F-0417";
    auto approved = inReview;
    approved.document.status = Status::approved;
    approved.document.ledgerNo = "2026-10-007";
    auto bare = itemOf(Kind::receipt);
    auto unknown = itemOf(Kind::unknown);
    unknown.document.originPath = "/home/me/Scans/IMG_0042.jpg";
    // Set although the kind is unknown, to show that the subtitle then leaves the number out: no
    // expected text contains it.
    unknown.document.docNumber = "X";
    // With no path the file name is empty, and the subtitle begins with the separator.
    auto unknownNoPath = itemOf(Kind::unknown);
    struct Case {
        const ReviewItem* item;
        const char* texts[3];
    };
    // The Arabic texts carry invisible direction marks. U+2066 or U+2068 opens an isolate and
    // U+2069 closes it, and U+200E stands on both sides of each hyphen in the ledger number, so
    // that its groups keep their left-to-right order inside right-to-left text.
    const Case cases[] = {
        {&inReview,
         {"Invoice F-0417 · Uncategorised", "Facture F-0417 · Sans catégorie",
          "فاتورة F-0417 · بلا فئة"}},
        {&approved,
         {"2026-10-007 · Invoice F-0417 · Uncategorised",
          "2026-10-007 · Facture F-0417 · Sans catégorie",
          "\u2066" "2026\u200E-\u200E10\u200E-\u200E007\u2069 · فاتورة F-0417 · بلا فئة"}},
        {&bare, {"Receipt · Uncategorised", "Reçu · Sans catégorie", "إيصال · بلا فئة"}},
        {&unknown,
         {"IMG_0042.jpg · doesn't look like an invoice, receipt or contract",
          "IMG_0042.jpg · ne ressemble pas à une facture, un reçu ou un contrat",
          "\u2068IMG_0042.jpg\u2069 · لا يبدو فاتورة ولا إيصالًا ولا عقدًا"}},
        {&unknownNoPath,
         {" · doesn't look like an invoice, receipt or contract",
          " · ne ressemble pas à une facture, un reçu ou un contrat",
          " · لا يبدو فاتورة ولا إيصالًا ولا عقدًا"}},
    };
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        for (const auto& c : cases) {
            EXPECT_EQ(s(subtitle(model, *c.item)), c.texts[language]) << languages[language];
        }
    }
}

TEST(RowReasonLine, TheFirstReasonThatIsNoKindDoubtOnlyInReviewAndForAKnownKind) {
    using R = ReviewItem::Reason;
    struct Case {
        Kind kind;
        Status status;
        std::vector<R> reasons;
        std::optional<std::string> line;
    };
    const R unsure{"KIND_UNSURE", "Is this a document?", std::nullopt};
    const R total{"TOTAL_MISMATCH", "The lines do not add up to the total.", "total"};
    const R date{"DATE_MISSING", "No date was found.", "doc_date"};
    // A doubt about the kind is skipped, not treated as the end of the list: unsure followed by
    // date gives the date's text, while unsure alone gives no line.
    const Case cases[] = {
        {Kind::invoice, Status::needsReview, {total, date}, total.text},
        {Kind::invoice, Status::needsReview, {unsure, date}, date.text},
        {Kind::invoice, Status::needsReview, {unsure}, std::nullopt},
        {Kind::invoice, Status::needsReview, {}, std::nullopt},
        {Kind::unknown, Status::needsReview, {total}, std::nullopt},
        {Kind::receipt, Status::approved, {total}, std::nullopt},
        {Kind::receipt, Status::rejected, {total}, std::nullopt},
        {Kind::receipt, Status::archived, {total}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto item = itemOf(c.kind, c.status);
        item.reasons = c.reasons;
        const auto line = reasonLine(item);
        // Converts inside the optional, so that a missing line stays distinct from an empty one.
        EXPECT_EQ(line ? std::optional(s(*line)) : std::nullopt, c.line);
    }
}

TEST(RowAmount, TheInterfaceMoneyFormForEveryCurrencyElseADashWithoutBoth) {
    struct Case {
        std::optional<Currency> currency;
        std::optional<std::int64_t> total;
        const char* text;
    };
    // Totals are in minor units: 123456 becomes 1,234.56. The minus sign goes before the symbol,
    // as in -500 giving -£5.00, and a currency shown by its code has it after a no-break space. No
    // language is set for this table, so one left behind by another test would change the results.
    const Case cases[] = {
        {Currency::eur(), 123456, "€1,234.56"},
        {Currency::usd(), 8640, "$86.40"},
        {Currency::gbp(), -500, "-£5.00"},
        {Currency::mad(), 123456, "1,234.56\u00A0MAD"},
        {Currency::fromCode("CHF"), 1000, "10.00\u00A0CHF"},
        {std::nullopt, 1000, "—"},
        {Currency::eur(), std::nullopt, "—"},
    };
    for (const auto& c : cases) {
        DocumentRecord document{};
        document.currency = c.currency;
        document.totalMinor = c.total;
        EXPECT_EQ(s(amountText(document)), c.text);
        // Ties hasAmount to the text: it must be false exactly where the dash is shown.
        EXPECT_EQ(hasAmount(document), std::string(c.text) != "—");
    }
    // A credit note is stored as its magnitude and counts against the
    // totals: its row says so.
    DocumentRecord credit{};
    credit.kind = DocumentRecord::Kind::creditNote;
    credit.currency = Currency::eur();
    credit.totalMinor = 595;
    EXPECT_EQ(s(amountText(credit)), "-€5.95");
    credit.currency = Currency::mad();
    EXPECT_EQ(s(amountText(credit)), "-5.95\u00A0MAD");
    // Lasts to the end of the test, so both remaining checks are in French, where the euro too is
    // shown by its code.
    const InterfaceIn french("fr_FR");
    EXPECT_EQ(s(amountText(credit)), "-5,95\u00A0MAD");
    credit.currency = Currency::eur();
    EXPECT_EQ(s(amountText(credit)), "-5,95\u00A0EUR");
}

TEST(RowBadges, ReceivedFromTwiceAndNotesOfTheOtherPartyWithTheirHelp) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    auto item = itemOf(Kind::invoice);
    EXPECT_EQ(receivedBadge(item), QString());
    item.originCount = 2;
    EXPECT_EQ(notesBadge(model, item), QString());
    // Notes are filed by document id. The entry for "other" must not be added in: the badge says
    // 3, not 4.
    model.business().setOpenNotes({{QStringLiteral("d1"), 3}, {QStringLiteral("other"), 1}});
    struct Expected {
        const char* received;
        const char* help;
        const char* notes;
        const char* owner;
        const char* accountant;
    };
    const Expected expected[] = {
        {"×2", "Received 2 times", "3 notes", "A note from your accountant",
         "A note from the owner"},
        {"×2", "Reçu 2 fois", "3 notes", "Une note de votre comptable",
         "Une note du propriétaire"},
        {"×2", "وصل 2 مرتين", "3 ملاحظات", "ملاحظة من محاسبك", "ملاحظة من المالك"},
    };
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        const auto& e = expected[language];
        EXPECT_EQ(s(receivedBadge(item)), e.received);
        EXPECT_EQ(s(receivedHelp(item)), e.help);
        EXPECT_EQ(s(notesBadge(model, item)), e.notes);
        // The help names the other party, so it changes with the profile while the item and its
        // notes stay the same.
        model.setProfile(Profile::owner());
        EXPECT_EQ(s(notesHelp(model)), e.owner);
        model.setProfile(Profile::accountant("Sam"));
        EXPECT_EQ(s(notesHelp(model)), e.accountant);
    }
    const InterfaceIn english("en");
    // Replaces the earlier counts, and a single note takes the singular form.
    model.business().setOpenNotes({{QStringLiteral("d1"), 1}});
    EXPECT_EQ(s(notesBadge(model, item)), "1 note");
}

TEST(RowRightColumn, AConversionTakesTheSecondLineAndTheDateSharesTheThirdWithTheOrigin) {
    const InterfaceIn english("en");
    auto item = itemOf(Kind::invoice);
    item.document.docDate = LocalDate::make(2026, 10, 3);
    // Without a conversion the date has the second line and the origin has the third to itself.
    const auto plain = rightLines(item);
    EXPECT_EQ(s(plain.second), "3\u00A0Oct");
    EXPECT_EQ(s(plain.third), "Mail");
    item.converted = "≈ 1 234,56 EUR @ 0.92 · ECB, 3 Nov 2026 · document date";
    // When the bare amount is known, the second line shows it alone, without the rate, source and
    // date held in the longer text.
    item.convertedAmount = "1 234,56 EUR";
    const auto converted = rightLines(item);
    EXPECT_EQ(s(converted.second), "≈ 1 234,56 EUR");
    EXPECT_EQ(s(converted.third), "3\u00A0Oct · Mail");
    item.convertedAmount.reset();
    // A missing date leaves a dash in its place before the origin.
    item.document.docDate.reset();
    EXPECT_EQ(s(rightLines(item).second), "≈ " + *item.converted);
    EXPECT_EQ(s(rightLines(item).third), "— · Mail");
}

TEST(RowSpokenLabel, SaysVendorKindDateAmountConversionStateAndUncertainFields) {
    auto inReview = itemOf(Kind::invoice);
    inReview.document.docDate = LocalDate::make(2026, 3, 5);
    inReview.document.currency = Currency::eur();
    inReview.document.totalMinor = 8640;
    inReview.convertedAmount = "930,12 MAD";
    // Only the vendor is under the 0.9 limit, which gives the "1 field uncertain" that ends the
    // label.
    inReview.confidence = {{"total", 0.95}, {"doc_date", 0.9}, {"vendor", 0.42}};
    auto approved = itemOf(Kind::unknown, Status::approved);
    approved.document.currency = Currency::eur(); // no total: no amount said
    approved.confidence = {{"total", 0.9}, {"vendor", 1.0}};
    struct Case {
        const char* locale;
        const char* review;
        const char* done;
    };
    // The approved item has an unknown kind, no date and no total, so its label shrinks to the
    // vendor and "not sure yet", with no mention of its state. The null texts for Arabic send that
    // case to the checks on fragments below.
    const Case cases[] = {
        {"en_GB",
         "Acme Hosting, invoice, 5\u00A0March\u00A02026, €86.40, about 930,12 MAD, needs review, 1 "
         "field uncertain",
         "Acme Hosting, not sure yet"},
        {"fr_FR",
         "Acme Hosting\u00A0; facture\u00A0; 5\u00A0mars\u00A02026\u00A0; 86,40\u00A0EUR\u00A0; "
         "environ 930,12 MAD\u00A0; à vérifier"
         "\u00A0; 1 "
         "champ incertain",
         "Acme Hosting\u00A0; pas encore sûr"},
        {"ar_MA", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const InterfaceIn in(c.locale);
        const QString review = spokenLabel(inReview, QString::fromLatin1(c.locale));
        const QString done = spokenLabel(approved, QString::fromLatin1(c.locale));
        if (c.review) {
            EXPECT_EQ(s(review), c.review);
            EXPECT_EQ(s(done), c.done);
        } else {
            // Arabic joins with its own comma and says the uncertain count.
            EXPECT_TRUE(review.startsWith(QStringLiteral("Acme Hosting، "))) << s(review);
            // The converted amount is isolated so that its digits and currency code keep their
            // order within the Arabic sentence.
            EXPECT_TRUE(review.contains(QStringLiteral("نحو \u2068930,12 MAD\u2069"))) << s(review);
            EXPECT_TRUE(review.endsWith(QStringLiteral("1 حقل غير مؤكد"))) << s(review);
            EXPECT_FALSE(done.contains(QStringLiteral("€"))) << s(done);
        }
    }
    // Two fields below 0.9 are counted, 0.9 itself is not.
    EXPECT_EQ(uncertainFields(inReview), 1);
    // 0.899 lies just under the limit, so it joins the vendor's 0.42 and the count goes from 1 to
    // 2.
    inReview.confidence["vat"] = 0.899;
    EXPECT_EQ(uncertainFields(inReview), 2);
}

} // namespace row_texts_test
} // namespace rz
