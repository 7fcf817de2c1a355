/*
 * Checks the functions that build the title bar's texts, called directly with records made in
 * memory, without a model or store. Most tests compare the English wording first, then switch the
 * interface language through a scoped helper and compare again. Plural forms, letter case per
 * skin, fallbacks for unknown ids and the day a period becomes closable are each pinned by exact
 * strings.
 */
#include "Shell/TitleTexts.h"

#include "Shell/TitleBarControls.h"
#include "core/Localized.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace title_texts_test {

// Runs the test's texts in one interface language.
class InLanguage {
public:
    // The language is set for the whole process, not per object. When two are alive in one scope,
    // the later one decides. The code is captured by value because the function outlives this
    // constructor.
    explicit InLanguage(std::string code) {
        Interface::setLocale([code] { return code; });
    }
    // Goes back to the default, not to the language set before, so a text read after an inner one
    // ends is not in the outer one's language.
    ~InLanguage() { Interface::setLocale(nullptr); }
};

// Takes real calendar dates only: the result of make() is dereferenced unchecked.
LocalDate day(int year, int month, int dayOfMonth) {
    return *LocalDate::make(year, month, dayOfMonth);
}

// The entity and the trailing numbers are fixed because these tests look only at id, kind, dates
// and status.
PeriodRecord period(const std::string& id, PeriodRecord::Kind kind, LocalDate start, LocalDate end,
                    PeriodRecord::Status status = PeriodRecord::Status::open) {
    return PeriodRecord::create(id, "e1", kind, start, end, status, 0, 0);
}

// Reads the literal as UTF-8, which the accented and Arabic expectations need.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Fills in just what a signing title is made from: the id, the vendor and an optional document
// number. Both instants stay at their default.
ReviewItem item(const std::string& id, const std::string& vendor,
                std::optional<std::string> number) {
    ReviewItem entry;
    entry.document =
        DocumentRecord::create(id, "e1", DocumentRecord::Kind::invoice,
                               DocumentRecord::OriginKind::manual, Instant{}, Instant{});
    entry.document.docNumber = std::move(number);
    entry.vendor = vendor;
    return entry;
}

TEST(TitleTexts, PlaceTitleNamesEachPlaceInEnglishAndFrench) {
    using Kind = DocumentRecord::Kind;
    // One row gives the inputs of placeTitle() and its result in both languages, so a new place is
    // covered by adding a row.
    struct Case {
        std::optional<Section> section;
        std::optional<Kind> kind;
        const char* search;
        std::optional<QString> period;
        const char* english;
        const char* french;
    };
    // In the library a chosen kind wins over a search text: receipts with "acme" read "Receipts",
    // not "Search". Credit notes and payouts share the general "Documents". The period label is
    // inserted as given, so it stays "October 2026" in the French title.
    const std::vector<Case> cases = {
        {std::nullopt, {}, "", {}, "Needs review", "À vérifier"},
        {Section::review, {}, "", {}, "Needs review", "À vérifier"},
        {Section::library, {}, "", {}, "All documents", "Tous les documents"},
        // Spaces are a search text like any other.
        {Section::library, {}, "  ", {}, "Search", "Rechercher"},
        {Section::library, Kind::receipt, "acme", {}, "Receipts", "Reçus"},
        {Section::library, Kind::statement, "", {}, "Bank statements", "Relevés bancaires"},
        {Section::library, Kind::creditNote, "", {}, "Documents", "Pièces"},
        {Section::library, Kind::payout, "", {}, "Documents", "Pièces"},
        {Section::ledger,
         {},
         "",
         q("October 2026"),
         "Ledger · October 2026",
         "Registre · October 2026"},
        {Section::ledger, {}, "", {}, "Ledger", "Registre"},
        {Section::statistics, {}, "", {}, "Statistics", "Statistiques"},
        {Section::handOver, {}, "", {}, "Hand to accountant", "Remettre au comptable"},
        {Section::sources, {}, "", {}, "Sources", "Sources de documents"},
        {Section::invoices, {}, "", {}, "Issued invoices", "Factures émises"},
        {Section::payouts, {}, "", {}, "Payouts", "Versements"},
        {Section::sign, {}, "", {}, "Sign", "Signer"},
    };
    for (const char* language : {"en", "fr"}) {
        // Made anew in each round, so the language is reset before the next one is set.
        InLanguage in(language);
        for (const Case& c : cases) {
            const QString title = placeTitle({.section = c.section,
                                              .libraryKind = c.kind,
                                              .search = q(c.search),
                                              .periodLabel = c.period});
            EXPECT_EQ(title, q(std::string(language) == "en" ? c.english : c.french))
                << language << " " << c.english;
        }
    }
}

TEST(TitleTexts, SublineCountsTheLedgerPeriodsEntriesAndTheWholeQueue) {
    const PeriodRecord open =
        period("p", PeriodRecord::Kind::month, day(2026, 10, 1), day(2026, 10, 31));
    const PeriodRecord closed = period("p", PeriodRecord::Kind::month, day(2026, 9, 1),
                                       day(2026, 9, 30), PeriodRecord::Status::closed);
    EXPECT_EQ(placeSubline(Section::ledger, open, 5, 7), q("Open · 5 entries · 7 awaiting review"));
    EXPECT_EQ(placeSubline(Section::ledger, open, 5, 0), q("Open · 5 entries"));
    // Each count in its own plural form.
    EXPECT_EQ(placeSubline(Section::ledger, open, 1, 1), q("Open · 1 entry · 1 awaiting review"));
    // The seven waiting documents are passed in here too, but a closed period doesn't mention
    // them.
    EXPECT_EQ(placeSubline(Section::ledger, closed, 5, 7), q("Closed · 5 entries"));
    // No text at all, rather than an empty one, when the ledger has no period or another section
    // shows.
    EXPECT_EQ(placeSubline(Section::ledger, std::nullopt, 5, 7), std::nullopt);
    EXPECT_EQ(placeSubline(Section::statistics, open, 5, 7), std::nullopt);
    EXPECT_EQ(placeSubline(std::nullopt, open, 5, 7), std::nullopt);
    InLanguage french("fr");
    EXPECT_EQ(placeSubline(Section::ledger, open, 5, 7), q("Ouverte · 5 écritures · 7 à vérifier"));
    // French counts none as one.
    EXPECT_EQ(placeSubline(Section::ledger, closed, 0, 0), q("Clôturée · 0 écriture"));
    EXPECT_EQ(placeSubline(Section::ledger, closed, 2, 0), q("Clôturée · 2 écritures"));
    EXPECT_EQ(placeSubline(Section::ledger, open, 1, 2), q("Ouverte · 1 écriture · 2 à vérifier"));
    // Takes over from the French object still in scope. Arabic has a form of its own for two, a
    // single word without a digit, so a count of 2 checks that this form is chosen.
    InLanguage arabic("ar");
    const QString two = *placeSubline(Section::ledger, open, 2, 2);
    EXPECT_TRUE(two.contains(q("قيدان"))) << two.toStdString();
    EXPECT_TRUE(two.contains(q("بانتظار المراجعة"))) << two.toStdString();
}

// The owner has no such line. For an accountant the first word is found past leading spaces and
// ends at the next space, so "Nadia  El Amrani" and "  Nadia" both give "Nadia".
TEST(TitleTexts, AccountantLineUsesTheFirstWordOfTheName) {
    EXPECT_EQ(accountantLine(Profile::owner()), std::nullopt);
    EXPECT_EQ(wordmarkAccountantLine(Profile::owner()), std::nullopt);
    EXPECT_EQ(accountantLine(Profile::accountant("Nadia  El Amrani")), q("Accountant · Nadia"));
    EXPECT_EQ(accountantLine(Profile::accountant("  Nadia")), q("Accountant · Nadia"));
    // A name of spaces only has no word: the whole name stays.
    EXPECT_EQ(accountantLine(Profile::accountant("   ")), q("Accountant ·    "));
    EXPECT_EQ(wordmarkAccountantLine(Profile::accountant("Nadia El Amrani")),
              q("ACCOUNTANT · NADIA"));
    // The name is outside text: shown as typed, markup and all.
    EXPECT_EQ(accountantLine(Profile::accountant("<b>Nadia</b> X")),
              q("Accountant · <b>Nadia</b>"));
    InLanguage french("fr");
    EXPECT_EQ(accountantLine(Profile::accountant("Élodie Martin")), q("Comptable · Élodie"));
    // Capitals must work beyond ASCII: "Élodie" becomes "ÉLODIE" with its accent kept.
    EXPECT_EQ(wordmarkAccountantLine(Profile::accountant("Élodie Martin")),
              q("COMPTABLE · ÉLODIE"));
}

TEST(TitleTexts, SigningTitleNamesTheDocumentFromTheLibraryThenTheQueue) {
    const std::vector<ReviewItem> library = {item("a", "Atlas Print SARL", std::string("F-12")),
                                             item("b", "Café du Port", std::nullopt)};
    // "a" is in both lists under different vendors. The expected "Atlas Print · F-12" shows that
    // the library is searched first; "c" is found only in the queue.
    const std::vector<ReviewItem> review = {item("a", "Other Name", std::nullopt),
                                            item("c", "Marjane Market SARL", std::string("77"))};
    // The vendor appears without its legal form "SARL", followed by the number. "b" has no number,
    // so its title has no separator either.
    EXPECT_EQ(signingTitle(q("a"), library, review), q("Atlas Print · F-12"));
    EXPECT_EQ(signingTitle(q("b"), library, review), q("Café du Port"));
    EXPECT_EQ(signingTitle(q("c"), library, review), q("Marjane Market · 77"));
    // An id in neither list, like an empty id, gives the plain word for going back.
    EXPECT_EQ(signingTitle(q("zz"), library, review), q("Back"));
    EXPECT_EQ(signingTitle(QString(), library, review), q("Back"));
    InLanguage french("fr");
    EXPECT_EQ(signingTitle(q("zz"), library, review), q("Retour"));
    // The document's own name is never translated.
    EXPECT_EQ(signingTitle(q("a"), library, review), q("Atlas Print · F-12"));
}

TEST(TitleTexts, SentLineNamesTheFirstThreeSentPeriods) {
    // Six periods go in and the first three come out in the order given: July, August and June are
    // left out without any sign of more.
    const std::vector<QString> six = {q("October 2026"), q("September 2026"), q("Q3 2026"),
                                      q("August 2026"),  q("July 2026"),      q("June 2026")};
    EXPECT_EQ(sentLine(six, Skin::glass),
              q("Sent before: October 2026 · September 2026 · Q3 2026"));
    EXPECT_EQ(sentLine(six, Skin::paper),
              q("SENT BEFORE: OCTOBER 2026 · SEPTEMBER 2026 · Q3 2026"));
    EXPECT_EQ(sentLine({q("May 2026")}, Skin::glass), q("Sent before: May 2026"));
    EXPECT_EQ(sentLine({}, Skin::glass), q("No bundles sent yet"));
    EXPECT_EQ(sentLine({}, Skin::paper), q("NO BUNDLES SENT YET"));
    InLanguage french("fr");
    EXPECT_EQ(sentLine({}, Skin::glass), q("Aucun dossier envoyé pour l’instant"));
    // French puts a no-break space before the colon, written as an escape here because it looks
    // like an ordinary space.
    EXPECT_EQ(sentLine({q("octobre 2026")}, Skin::paper), q("DÉJÀ ENVOYÉ\u00A0: OCTOBRE 2026"));
}

// A bundle only saved to a folder was never sent: the line says so, and a
// period that was sent is named as sent whatever was saved besides.
TEST(TitleTexts, SentLineTellsSavedBundlesFromSentOnes) {
    // The saved list is used only while nothing has been sent. With October sent, February 2018
    // disappears from the line.
    const std::vector<QString> saved = {q("February 2018")};
    EXPECT_EQ(sentLine({}, Skin::glass, saved), q("No bundles sent yet · saved: February 2018"));
    EXPECT_EQ(sentLine({q("October 2026")}, Skin::glass, saved), q("Sent before: October 2026"));
    {
        // The block ends the French language before the Arabic one begins.
        InLanguage french("fr");
        // The French wording is shorter with saved periods: "pour l’instant" is dropped when the
        // list follows.
        EXPECT_EQ(sentLine({}, Skin::glass, {q("février 2018")}),
                  q("Aucun dossier envoyé · enregistrés\u00A0: février 2018"));
    }
    InLanguage arabic("ar");
    EXPECT_EQ(sentLine({}, Skin::glass, {q("فبراير 2018")}),
              q("لم تُرسل أي حزمة بعد · محفوظة: فبراير 2018"));
}

TEST(TitleTexts, CloseButtonOffersTheSelectedOpenPeriodOnceItHasEnded) {
    const std::vector<PeriodRecord> periods = {
        period("oct", PeriodRecord::Kind::month, day(2026, 10, 1), day(2026, 10, 31)),
        period("q2", PeriodRecord::Kind::quarter, day(2026, 4, 1), day(2026, 6, 30)),
        period("sep", PeriodRecord::Kind::month, day(2026, 9, 1), day(2026, 9, 30),
               PeriodRecord::Status::closed),
    };
    // Labels a period by its bare id, so the expectations show which texts use the label (the
    // help, "oct hasn't ended yet.") and which take the month from the start date (the title).
    const auto label = [](const PeriodRecord& record) { return QString::fromStdString(record.id); };

    // No button for an empty selection, an unknown id or a closed period. The date is after every
    // period's end, so the date can't be the reason.
    EXPECT_EQ(closePeriodButton(periods, QString(), day(2026, 11, 5), label), std::nullopt);
    EXPECT_EQ(closePeriodButton(periods, q("missing"), day(2026, 11, 5), label), std::nullopt);
    EXPECT_EQ(closePeriodButton(periods, q("sep"), day(2026, 11, 5), label), std::nullopt);

    // Each row moves today around a period's end. October ends on the 31st: on that day the button
    // is shown but disabled, and on 1 November it is enabled.
    struct Case {
        const char* id;
        LocalDate today;
        const char* title;
        bool enabled;
        const char* help;
    };
    const std::vector<Case> cases = {
        {"oct", day(2026, 10, 31), "Close October…", false, "oct hasn't ended yet."},
        {"oct", day(2026, 11, 1), "Close October…", true,
         "Freeze this period's numbers and amounts."},
        {"oct", day(2026, 10, 2), "Close October…", false, "oct hasn't ended yet."},
        // A quarter is named by the month it starts in.
        {"q2", day(2026, 7, 1), "Close April…", true, "Freeze this period's numbers and amounts."},
        // Year before month before day: a later year with an earlier month.
        {"q2", day(2025, 12, 31), "Close April…", false, "q2 hasn't ended yet."},
    };
    for (const Case& c : cases) {
        const auto button = closePeriodButton(periods, q(c.id), c.today, label);
        // Stops before the button is dereferenced; the id in the message tells which row failed.
        ASSERT_TRUE(button.has_value()) << c.id;
        EXPECT_EQ(button->periodID, q(c.id));
        EXPECT_EQ(button->title, q(c.title)) << c.id;
        EXPECT_EQ(button->enabled, c.enabled) << c.id;
        EXPECT_EQ(button->help, q(c.help)) << c.id;
    }
    InLanguage french("fr");
    // 30 June is the quarter's last day, so the French help for a period still running is shown,
    // with the starting month, April, in the title.
    const auto button = closePeriodButton(periods, q("q2"), day(2026, 6, 30), label);
    EXPECT_EQ(button->title, q("Clôturer avril…"));
    EXPECT_EQ(button->help, q("q2 n’est pas encore terminée."));
}

} // namespace title_texts_test
} // namespace rz
