/*
 * Checks the wording and counts that HandOverTexts produces from records built by hand, with no
 * store or window behind them. The helpers on and entry make an approved sample document; a test
 * changes a few of its fields, passes it in and compares the text that comes back, often to the
 * exact character. The interface language is shared state set through Interface::setLocale, so a
 * test that switches it sets nullptr again before it ends. Without that, the English sentences
 * expected elsewhere would come out in another language.
 */
#include "HandOver/HandOverTexts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz::hand_over_texts_test {

// The parsed date is dereferenced without a check, so iso must be a valid ISO date. A missing date
// is dealt with in entry, which skips this call.
LocalDate on(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// Builds an approved invoice from the few values the tests vary. A ledgerNo of nullopt leaves it
// unnumbered, an empty date leaves it undated, and the path is a PDF unless the caller gives
// another.
DocumentRecord entry(const char* id, std::optional<std::string> ledgerNo, const char* date,
                     std::optional<std::string> path = std::string("originals/a.pdf")) {
    DocumentRecord doc =
        DocumentRecord::create(id, "e", DocumentRecord::Kind::invoice,
                               DocumentRecord::OriginKind::folder, Instant{}, Instant{});
    // Approved is the starting point, so a test that needs a voided entry sets the status to
    // rejected afterwards.
    doc.status = DocumentRecord::Status::approved;
    doc.ledgerNo = std::move(ledgerNo);
    // Looks at the first character: an empty string means no document date. The pointer itself
    // must not be null.
    if (*date)
        doc.docDate = on(date);
    doc.originalPath = std::move(path);
    // This is the name file names show when no vendor record supplies one, hence the "Acme" in the
    // expected ranges.
    doc.counterpartyName = "Acme";
    return doc;
}

// The range gives the first file name in full and the last one from its sequence on: with
// 2026-10-001 first and 2026-10-002 last, the second half starts at "002".
TEST(HandOverFileRange, NamesTheFirstAndLastFileInLedgerOrder) {
    DocumentRecord voided = entry("v", "2026-10-009", "2026-10-20");
    voided.status = DocumentRecord::Status::rejected;
    // The upper-case extension shows that an XML original is recognised whatever its case; the
    // name expected for it still ends in .pdf.
    DocumentRecord xml = entry("x", "2026-10-003", "2026-10-05", std::string("originals/x.XML"));
    DocumentRecord vendorless = entry("n", "2026-10-004", "2026-10-06");
    // With no counterparty name, no vendorId and an empty vendor map, nothing is left to name the
    // file after, and "Unknown" takes the place.
    vendorless.counterpartyName.reset();
    const std::map<std::string, VendorRecord> vendors;
    struct Case {
        const char* name;
        std::vector<DocumentRecord> entries;
        const char* range;
    };
    // In the first case one entry has a date but no number and the other a number but no date.
    // Neither can be given a file name, so the fallback wording appears. In the sorting case the
    // undated or unnumbered rule shows again: entry c has no number and doesn't become the last
    // file, although its date is the latest.
    const Case cases[] = {
        {"nothing numbered or dated",
         {entry("a", std::nullopt, "2026-10-01"), entry("b", "2026-10-001", "")},
         "by ledger number"},
        {"one name alone",
         {entry("a", "2026-10-001", "2026-10-02")},
         "2026-10-001_Acme_2026-10-02.pdf"},
        {"sorted by number, the last from its sequence on",
         {entry("b", "2026-10-002", "2026-10-03"), entry("a", "2026-10-001", "2026-10-02"),
          entry("c", std::nullopt, "2026-10-04")},
         "2026-10-001_Acme_2026-10-02.pdf … 002_Acme_2026-10-03.pdf"},
        {"an XML e-invoice is named as a PDF",
         {entry("a", "2026-10-001", "2026-10-02"), xml},
         "2026-10-001_Acme_2026-10-02.pdf … 003_Acme_2026-10-05.pdf"},
        {"no vendor at all",
         {entry("a", "2026-10-001", "2026-10-02"), vendorless},
         "2026-10-001_Acme_2026-10-02.pdf … 004_Unknown_2026-10-06.pdf"},
        {"a voided last name keeps its mark and loses its period",
         {voided, entry("a", "2026-10-001", "2026-10-02")},
         "2026-10-001_Acme_2026-10-02.pdf … VOID_009_Acme_2026-10-20.pdf"},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so the trace is what tells a reader which of them
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HandOverTexts::fileRange(c.entries, vendors).toStdString(), c.range);
    }
}

// The document carries both names, "Acme" and the vendor record behind "v1", so the result shows
// which wins. Spaces in the vendor's name become hyphens, which keeps the underscores as the
// separators between number, name and date.
TEST(HandOverFileRange, TheModelsVendorNameComesBeforeTheCounterparty) {
    DocumentRecord doc = entry("a", "2026-10-001", "2026-10-02");
    doc.vendorId = "v1";
    VendorRecord vendor;
    vendor.name = "Stone Bay Printing";
    EXPECT_EQ(HandOverTexts::fileRange({doc}, {{"v1", vendor}}).toStdString(),
              "2026-10-001_Stone-Bay-Printing_2026-10-02.pdf");
}

// Two entries are rejected, one with a ledger number and one without. Status alone can't explain
// the count of 2: leaving out both rejected entries would give 1, and leaving out none would give
// 3.
TEST(HandOverCounts, VoidedEntriesHoldNoFileAndOnlyNumberedPDFsOrXMLCarryEInvoices) {
    DocumentRecord voided = entry("v", "2026-10-009", "2026-10-20");
    voided.status = DocumentRecord::Status::rejected;
    DocumentRecord rejectedUnnumbered = entry("r", std::nullopt, "2026-10-20");
    rejectedUnnumbered.status = DocumentRecord::Status::rejected;
    EXPECT_EQ(HandOverTexts::fileCount({voided, rejectedUnnumbered, entry("a", "1", "")}), 2);

    DocumentRecord numbered = entry("n", "1", "", std::string("a.pdf"));
    // docNumber is a separate field from the ledger number. entry leaves it unset, which is what
    // sets "u" apart from the two PDFs here.
    numbered.docNumber = "F-1";
    DocumentRecord capitals = entry("c", "1", "", std::string("a.PDF"));
    capitals.docNumber = "F-2";
    DocumentRecord xml = entry("x", "1", "", std::string("a.xml"));
    EXPECT_EQ(HandOverTexts::eInvoiceCount({numbered, capitals, entry("u", "1", "")}), 1);
    // The XML has no docNumber and still counts, so the need for one applies to PDFs.
    EXPECT_EQ(HandOverTexts::eInvoiceCount({xml}), 1);
}

// Expected order: expense and neutral categories in the order given, then the expenses total, then
// the income categories. Six categories give six lines, because "Empty" drops out and the total is
// added.
TEST(HandOverTable, LinesKeepCategoriesWithDocumentsAndMuteMissingAmounts) {
    const Currency mad = Currency::mad();
    // Arguments are the document count, how many of those have amounts, then net, recoverable VAT
    // and non-recoverable VAT in minor units.
    const auto line = [&](std::int64_t docs, std::int64_t withAmounts, std::int64_t net,
                          std::int64_t vatRec, std::int64_t vatNR) {
        // Starting from an empty line gives the fields not set below a value in the same currency.
        AmountLine amounts = AmountLine::empty(mad);
        amounts.documents = docs;
        amounts.documentsWithAmounts = withAmounts;
        amounts.net = Money{net, mad};
        amounts.vatRecoverable = Money{vatRec, mad};
        amounts.vatNotRecoverable = Money{vatNR, mad};
        return amounts;
    };
    // The totals are typed in and not added up from the categories, so this test is about layout
    // and formatting, not sums.
    PeriodTotals totals{mad, {}, line(4, 3, 123456789, 2000, 0), AmountLine::empty(mad)};
    totals.categories = {
        {"c1", "Software", CategoryRecord::Kind::expense, line(2, 2, 123456789, 2000, 150)},
        {"c2", "Empty", CategoryRecord::Kind::expense, line(0, 0, 0, 0, 0)},
        {"c3", "Income", CategoryRecord::Kind::income, line(1, 1, 50000, 0, 0)},
        {"c4", "Refunds", CategoryRecord::Kind::neutral, line(1, 1, -4550, -500, 0)},
        {"c5", "Consulting", CategoryRecord::Kind::income, line(1, 0, 0, 0, 0)},
        {"c6", "Income", CategoryRecord::Kind::expense, line(1, 1, 100, 0, 0)},
    };
    const std::vector<HandOverTexts::TableLine> lines = HandOverTexts::tableLines(totals);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].title, QStringLiteral("Software"));
    // 123456789 minor units with two decimals read 1,234,567.89; the same step turns -4550 into
    // -45.50 below.
    EXPECT_EQ(lines[0].net, QStringLiteral("1,234,567.89"));
    EXPECT_EQ(lines[0].vatNotRecoverable, QStringLiteral("1.50"));
    EXPECT_EQ(lines[1].title, QStringLiteral("Refunds"));
    EXPECT_EQ(lines[1].net, QStringLiteral("-45.50"));
    // Refunds has an amount but no non-recoverable VAT. The zero is shown as a muted dash, while
    // Software's 150 is printed as 1.50.
    EXPECT_TRUE(lines[1].vatNotRecoverableMuted);
    EXPECT_EQ(lines[1].vatNotRecoverable, QStringLiteral("—"));
    // An expense category that happens to be called "Income" stays a line.
    EXPECT_EQ(lines[2].title, QStringLiteral("Income"));
    EXPECT_EQ(lines[2].role, QStringLiteral("line"));
    EXPECT_EQ(lines[3].title, QStringLiteral("Expenses"));
    EXPECT_EQ(lines[3].role, QStringLiteral("total"));
    // This is c3, whose kind is income and whose own name is "Income". The title isn't doubled,
    // whereas Consulting gets the "Income · " prefix.
    EXPECT_EQ(lines[4].title, QStringLiteral("Income"));
    EXPECT_EQ(lines[4].role, QStringLiteral("income"));
    EXPECT_EQ(lines[5].title, QStringLiteral("Income · Consulting"));
    EXPECT_EQ(lines[5].docs, QStringLiteral("1"));
    // Consulting has one document and none with amounts: the count is still shown, but the money
    // columns are muted dashes.
    EXPECT_TRUE(lines[5].netMuted);
    EXPECT_TRUE(lines[5].vatRecoverableMuted);
    EXPECT_EQ(lines[5].net, QStringLiteral("—"));
    EXPECT_EQ(HandOverTexts::netHead(totals), QStringLiteral("Net MAD"));
}

// The category with no id holds an English name in the totals, yet its line must follow the
// interface language. Names of real categories are left untranslated.
TEST(HandOverTable, TheLineWithoutACategoryIsNamedInTheInterfaceLanguage) {
    const Currency eur = Currency::eur();
    AmountLine amounts = AmountLine::empty(eur);
    amounts.documents = 1;
    amounts.documentsWithAmounts = 1;
    amounts.net = Money{1000, eur};
    PeriodTotals totals{eur, {}, amounts, AmountLine::empty(eur)};
    totals.categories = {
        {"c1", "Honoraires", CategoryRecord::Kind::expense, amounts},
        {std::nullopt, "Uncategorised", CategoryRecord::Kind::expense, amounts},
    };
    Interface::setLocale([] { return std::string("fr"); });
    const std::vector<HandOverTexts::TableLine> lines = HandOverTexts::tableLines(totals);
    // Reset before the ASSERT below, which leaves the test when it fails and would otherwise keep
    // French on for the tests that follow.
    Interface::setLocale(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].title, QStringLiteral("Honoraires")) << "a category keeps its own name";
    EXPECT_EQ(lines[1].title, QStringLiteral("Sans catégorie"));
}

TEST(HandOverPending, CountsDatedReviewItemsWithinTheBoundsBothEndsIncluded) {
    // Makes a receipt awaiting review, since the sentence names the kind of document. The status
    // stays approved from entry; the expected count of two shows that pendingReview doesn't go by
    // it.
    const auto item = [](const char* date, std::optional<std::int64_t> total,
                         const char* currency) {
        ReviewItem it;
        it.document = entry("d", std::nullopt, date);
        it.document.kind = DocumentRecord::Kind::receipt;
        it.document.totalMinor = total;
        if (*currency)
            it.document.currency = Currency::fromCode(currency);
        // The expected sentence says "Café Atlas", so the company form at the end is dropped for
        // reading.
        it.vendor = "Café Atlas SARL";
        return it;
    };
    // October's first and last day are both inside the bounds. The undated item and the one on 1
    // November fall out, which leaves two of four.
    const std::vector<ReviewItem> review = {item("2026-10-01", 4550, "CHF"), item("", 1, "EUR"),
                                            item("2026-10-31", 1200, "EUR"),
                                            item("2026-11-01", 1, "EUR")};
    const auto pending =
        HandOverTexts::pendingReview(review, on("2026-10-01"), on("2026-10-31"), false);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(HandOverTexts::pendingSentence(pending).toStdString(),
              "2 documents still need review. They're left out of the bundle until approved — "
              "including Café Atlas's 45.50\u00A0CHF receipt.");
    // A thousand keeps its digits and its code on one line with the rest.
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_NE(HandOverTexts::pendingSentence({item("2026-10-01", 519000, "MAD")})
                  .indexOf(QStringLiteral("5\u00A0190,00\u00A0MAD")),
              -1);
    Interface::setLocale(nullptr);
    // The same items and dates as before; the last argument alone empties the list.
    EXPECT_TRUE(
        HandOverTexts::pendingReview(review, on("2026-10-01"), on("2026-10-31"), true).empty());

    std::vector<ReviewItem> euro = {item("2026-10-31", 1200, "EUR")};
    // The euro amount has its symbol in front, unlike the CHF and MAD amounts, which are followed
    // by their code.
    EXPECT_NE(HandOverTexts::pendingSentence(euro).indexOf(QStringLiteral("€12.00 receipt")), -1);
    std::vector<ReviewItem> noTotal = {item("2026-10-31", std::nullopt, "EUR")};
    // A receipt without a total keeps its place in the sentence, with a dash where the amount
    // would stand.
    EXPECT_NE(HandOverTexts::pendingSentence(noTotal).indexOf(QStringLiteral("'s — receipt")), -1);
    EXPECT_TRUE(HandOverTexts::pendingSentence({}).isEmpty());

    // In Arabic the vendor and the amount with its code keep their order
    // inside the sentence: "45,50 CHF", never "CHF 45,50".
    Interface::setLocale([] { return std::string("ar"); });
    const QString arabic = HandOverTexts::pendingSentence(pending);
    Interface::setLocale(nullptr);
    // U+2068 isolates the vendor name and lets its own letters set the direction. U+2066 in the
    // next check forces left to right for the amount, and U+2069 closes both.
    EXPECT_NE(arabic.indexOf(QStringLiteral("\u2068Café Atlas\u2069")), -1) << arabic.toStdString();
    EXPECT_NE(arabic.indexOf(QStringLiteral("\u206645,50\u00A0CHF\u2069")), -1)
        << arabic.toStdString();
}

// The second argument is the number of months. One month adds nothing to the conversion text; two
// add the sentence about supplements in this bundle.
TEST(HandOverFootnote, NamesSupplementsByTheSpan) {
    const QString conversion = QStringLiteral("Converted.");
    EXPECT_EQ(HandOverTexts::footnote(false, 1, {}, conversion), conversion);
    EXPECT_EQ(HandOverTexts::footnote(false, 2, {QStringLiteral("ignored")}, conversion)
                  .toStdString(),
              "Converted. Late documents booked in these months (supplements) are in this bundle "
              "too; the originals go in one folder per period.");
    // With the first argument true, each listed period gets its own sentence in the order given.
    // With false, the list had no effect above.
    EXPECT_EQ(HandOverTexts::footnote(
                  true, 3, {QStringLiteral("September 2026"), QStringLiteral("August 2026")},
                  conversion)
                  .toStdString(),
              "Converted. September 2026's late documents go out as their own supplement bundle, "
              "not in this one. August 2026's late documents go out as their own supplement "
              "bundle, not in this one.");
}

// The screen names the rates the cover sheet names: rates typed by hand are
// never said to be the European Central Bank's.
TEST(HandOverFootnote, SaysWhereTheRatesCameFromAsTheCoverSheetDoes) {
    using Source = ExchangeRate::Source;
    using Basis = LedgerSettings::DateBasis;
    struct Case {
        const char* language;
        std::vector<Source> sources;
        Basis basis;
        const char* sentence;
    };
    // Several sources are joined with commas, and the basis chooses between the document's date
    // and the payment's. An empty source list means nothing was converted, and the sentence says
    // that instead.
    const Case cases[] = {
        {"en",
         {Source::user},
         Basis::documentDate,
         "Foreign amounts converted with rates you entered on each document's date; original "
         "amount, currency, rate and source are columns in the ledger."},
        {"en",
         {Source::bam, Source::ecbCross},
         Basis::paymentDate,
         "Foreign amounts converted with Bank Al-Maghrib reference rates, ECB cross rates on each "
         "payment's date; original amount, currency, rate and source are columns in the ledger."},
        {"en", {}, Basis::documentDate, "No conversion needed."},
        {"fr",
         {Source::user},
         Basis::documentDate,
         "Montants étrangers convertis d’après\u00A0: cours saisis par vous, à la date de chaque "
         "document\u00A0; montant d’origine, devise, cours et source sont des colonnes du "
         "registre."},
        {"fr", {}, Basis::documentDate, "Aucune conversion nécessaire."},
        {"ar",
         {Source::user},
         Basis::documentDate,
         "المبالغ الأجنبية محوّلة وفق: الأسعار التي أدخلتموها، في تاريخ كل مستند؛ المبلغ الأصلي "
         "والعملة والسعر والمصدر أعمدة في السجل."},
        {"ar", {}, Basis::documentDate, "لا حاجة إلى أي تحويل."},
    };
    for (const Case& c : cases) {
        const std::string language = c.language;
        // The language is captured by value because the stored function outlives this pass of the
        // loop; a reference to the local string would dangle.
        Interface::setLocale([language] { return language; });
        EXPECT_EQ(HandOverTexts::conversionSentence(c.sources, c.basis).toStdString(), c.sentence)
            << c.language;
    }
    Interface::setLocale(nullptr);
}

// With nothing undecided the sentence is empty. One side alone gives just the amount, 200000
// becoming 2,000.00 MAD; once both sides have some, each amount is followed by the side it belongs
// to.
TEST(HandOverFootnote, VATNotDecidedIsNamedApartAndEachSideOnItsOwn) {
    const Currency mad = Currency::mad();
    PeriodTotals totals{mad, {}, AmountLine::empty(mad), AmountLine::empty(mad)};
    EXPECT_TRUE(HandOverTexts::undecidedVATSentence(totals).isEmpty());
    totals.expenses.vatUndecided = Money{200000, mad};
    EXPECT_EQ(HandOverTexts::undecidedVATSentence(totals).toStdString(),
              "VAT whose treatment is not decided yet is in neither VAT column: 2,000.00\u00A0MAD. "
              "Decide it on each document.");
    totals.income.vatUndecided = Money{5000, mad};
    EXPECT_EQ(
        HandOverTexts::undecidedVATSentence(totals).toStdString(),
        "VAT whose treatment is not decided yet is in neither VAT column: 2,000.00\u00A0MAD on "
        "expenses, 50.00\u00A0MAD on income. Decide it on each document.");
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_TRUE(HandOverTexts::undecidedVATSentence(totals).startsWith(
        QStringLiteral("La TVA dont le régime n’est pas encore décidé")));
    Interface::setLocale([] { return std::string("ar"); });
    EXPECT_TRUE(HandOverTexts::undecidedVATSentence(totals).startsWith(
        QStringLiteral("الضريبة التي لم يُحدَّد نظامها بعد")));
    Interface::setLocale(nullptr);
}

TEST(HandOverRecipient, InitialsFirstNameSigningAndMailSize) {
    // The letters come from the first two words, amina and el, not from the last. Extra spaces are
    // skipped and the result is upper case.
    EXPECT_EQ(HandOverTexts::initials(QStringLiteral("  amina  el idrissi")), QStringLiteral("AE"));
    EXPECT_EQ(HandOverTexts::initials(QStringLiteral("Karim")), QStringLiteral("K"));
    EXPECT_EQ(HandOverTexts::initials(QString()), QString());
    EXPECT_EQ(HandOverTexts::firstName(QStringLiteral("  Amina El Idrissi")),
              QStringLiteral("Amina"));
    // An absent signer and an empty one differ: nullopt means not signed, while an empty string
    // means signed with a certificate that has no name to show.
    EXPECT_NE(HandOverTexts::signingSentence(std::nullopt).indexOf(QStringLiteral("Not signed")),
              -1);
    EXPECT_TRUE(HandOverTexts::signingSentence(QString()).endsWith(
        QStringLiteral("signed with your certificate.")));
    EXPECT_TRUE(HandOverTexts::signingSentence(QStringLiteral("CN=Atlas"))
                    .endsWith(QStringLiteral("signed with CN=Atlas.")));
    // A bundle exactly at the limit gives no warning; one byte more does. A megabyte is 1,000,000
    // bytes here, so 20,000,001 bytes read as 20.0 MB.
    EXPECT_TRUE(HandOverTexts::mailSizeWarning(20'000'000, 20'000'000).isEmpty());
    EXPECT_TRUE(HandOverTexts::mailSizeWarning(20'000'001, 20'000'000)
                    .startsWith(QStringLiteral("20.0 MB. Most mail providers")));
}

} // namespace rz::hand_over_texts_test
