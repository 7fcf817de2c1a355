/*
 * Checks the wording and visibility rules of the document list: its title, count line, subtitle,
 * selection bar, duplicates row, approved and email details, search marks and filter values. The
 * tests that need a model build a fresh one from a fixture, set the section, search and other
 * facts on it, then call free functions that read the model and return a text or a choice. The
 * marking and snippet tests need no model: they turn strings into runs of marked and plain text.
 * Expected texts sit in tables whose language columns follow one shared order. The interface
 * locale is global, so a test that compares wording sets it first.
 */
#include "../model/AppModelFixture.h"
#include "Documents/DocumentListTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Documents/SearchChips.h"
#include "core/Localized.h"
#include "model/SearchMark.h"

#include <gtest/gtest.h>

namespace rz {
namespace list_texts_test {

using namespace Qt::StringLiterals;
using app_testing::ModelFixture;
using namespace DocumentListTexts;

// The locale is one global callback, and the destructor clears it rather than putting back the one
// before. After an inner instance ends, an outer one in the same test no longer has any effect; a
// test that goes on in English makes a new instance, as ListSearchRow does after its loop.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        // Captured by copy, because the parameter is gone when the constructor returns while the
        // callback stays installed.
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// The index into this array is also the language column of the expected tables below, so
// reordering it or adding a language means changing those tables and the loops up to 3.
const char* const languages[] = {"en", "fr", "ar"};

// A std::string compares with the char literals by content, not by address, and prints readably in
// a failure.
std::string s(const QString& text) {
    return text.toStdString();
}

// The key stays vendor for every filter made here; the subtitle test varies only the words, which
// are matched against the interpretation.
SearchQuery::Filter filterWith(std::string words) {
    SearchQuery::Filter filter;
    filter.key = "vendor";
    filter.words = std::move(words);
    return filter;
}

TEST(ListTitle, ReviewSearchKindOrAllDocumentsInEachLanguage) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    struct Case {
        Section section;
        const char* search;
        std::optional<DocumentRecord::Kind> kind;
        const char* titles[3];
    };
    using K = DocumentRecord::Kind;
    // The rows fix an order of precedence. Review wins even with the search acme; in the library a
    // search wins over a chosen kind; a search of only spaces and tabs counts as none; a kind
    // without a title of its own, such as other, falls back to All documents.
    const Case cases[] = {
        {Section::review, "acme", std::nullopt, {"Needs review", "À vérifier", "بحاجة إلى مراجعة"}},
        {Section::library, "acme", K::invoice, {"Search", "Rechercher", "بحث"}},
        {Section::library, " \t ", std::nullopt, {"All documents", "Tous les documents", "كل المستندات"}},
        {Section::library, "", K::invoice, {"Invoices", "Factures", "الفواتير"}},
        {Section::library, "", K::statement, {"Bank statements", "Relevés bancaires", "كشوف الحساب البنكية"}},
        {Section::library, "", K::other, {"All documents", "Tous les documents", "كل المستندات"}},
    };
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        for (const auto& c : cases) {
            // All three inputs are set for each case, since the one model is reused and would
            // otherwise carry over the previous row's search or kind.
            model.setSection(c.section);
            model.documents().setSearch(QString::fromUtf8(c.search));
            model.documents().setLibraryKind(c.kind);
            EXPECT_EQ(s(title(model)), c.titles[language]) << c.search;
        }
    }
}

TEST(ListCountLine, TheLibraryCountsEveryListedDocumentAndReviewNamesTheOpenMonth) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    const InterfaceIn english("en");
    model.setSection(Section::library);
    // A library of 100,000 documents shows its first window of 500.
    model.documents().setLibraryListed(100000);
    // The listed total set above takes precedence over the 500 passed in.
    EXPECT_EQ(s(countLine(model, 500)), "100,000");
    // A search counts all its matches, when they were counted.
    model.documents().searchHits = std::vector<Search::Hit>(200);
    model.documents().setSearchTotal(1234);
    EXPECT_EQ(s(countLine(model, 200)), "1,234");
    // With no total counted, the line falls back to the 200 matches at hand, not to the 100,000
    // still set for the library.
    model.documents().setSearchTotal(std::nullopt);
    EXPECT_EQ(s(countLine(model, 200)), "200");

    model.setSection(Section::review);
    // Review counts what the caller passes in and ignores the library total set earlier. The test
    // has set no periods yet, so no month follows the number.
    EXPECT_EQ(s(countLine(model, 1234)), "1,234");
    using P = PeriodRecord;
    const auto closed = P::create("p4", "e", P::Kind::month, *LocalDate::make(2026, 4, 1),
                                  *LocalDate::make(2026, 4, 30), P::Status::closed, 0, 0);
    const auto march = P::create("p3", "e", P::Kind::month, *LocalDate::make(2026, 3, 1),
                                 *LocalDate::make(2026, 3, 31), P::Status::open, 0, 0);
    // April comes first but is closed, so the line has to pass over it and name March, the open
    // month.
    model.setPeriods({closed, march});
    // French and Arabic group digits with a no-break space, written as an escape since it looks
    // like a plain space in source. The plain ar locale keeps the digits 0 to 9.
    const char* const lines[] = {"1,234 · March", "1\u00A0234 · mars", "1\u00A0234 · مارس"};
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        EXPECT_EQ(s(countLine(model, 1234)), lines[language]);
    }
}

TEST(ListSubtitle, ReviewLibraryAndWhatTheSearchReadThatNoChipShows) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    const InterfaceIn english("en");
    struct Case {
        Section section;
        const char* search;
        QStringList interpretation;
        std::vector<SearchQuery::Filter> filters;
        const char* line;
    };
    // A piece of the interpretation whose text equals a filter's words is left out, since a chip
    // already shows it. For vendor:acme 86 the vendor piece goes and the other two are joined with
    // a middle dot. If every piece goes, the line is empty; the general hint is for a search with
    // no interpretation at all.
    const Case cases[] = {
        {Section::review, "", {}, {}, "Nothing enters the ledger until you approve it. Money "
                                      "questions first, then low-confidence reads, then “is this "
                                      "a document?”."},
        {Section::library, "  ", {}, {}, "Everything in the library, newest first. Rejected "
                                         "documents are left out."},
        {Section::library, "acme", {}, {}, "Matches in vendors, numbers and the text of every page."},
        {Section::library, "vendor:acme", {u"Vendor is acme"_s}, {filterWith("Vendor is acme")}, ""},
        {Section::library,
         "vendor:acme 86",
         {u"Vendor is acme"_s, u"Amount 86.00"_s, u"Words: x"_s},
         {filterWith("Vendor is acme")},
         "Amount 86.00 · Words: x"},
    };
    for (const auto& c : cases) {
        model.setSection(c.section);
        model.documents().setSearch(QString::fromUtf8(c.search));
        model.documents().setSearchInterpretation(c.interpretation);
        model.documents().setSearchFilters(c.filters);
        EXPECT_EQ(s(subtitle(model)), c.line) << c.search;
    }
    const InterfaceIn arabic("ar");
    // The interpretation and filters of the last case are not reset here: clearing the search is
    // enough to bring back the library's own line. The Arabic instance takes over from the English
    // one still in scope.
    model.documents().setSearch({});
    EXPECT_EQ(s(subtitle(model)), "كل ما في المكتبة، الأحدث أولًا. المستندات المرفوضة مستبعدة.");
}

TEST(ListSearchRow, SaveSearchRejectedSwitchAndSortNames) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setSection(Section::library);
    model.documents().setSearch(u"acme"_s);
    // Without a store no search is saved, so saving is offered.
    EXPECT_TRUE(offersSaveSearch(model));

    // No hidden documents have been reported yet, so there is no switch at all rather than an
    // empty label.
    EXPECT_EQ(rejectedSwitch(model), std::nullopt);
    model.documents().setSearchHiddenRejected(3);
    const char* const shown[] = {"3 rejected hidden · Show", "3 rejetés masqués · Afficher",
                                 "3 مرفوضة مخفية · إظهار"};
    const char* const hide[] = {"Hide rejected", "Masquer les rejetés", "إخفاء المرفوضة"};
    const char* const sorts[][4] = {{"Relevance", "Date", "Amount", "Vendor"},
                                    {"Pertinence", "Date", "Montant", "Fournisseur"},
                                    {"الصلة", "التاريخ", "المبلغ", "المورّد"}};
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        model.documents().setSearchIncludeRejected(false);
        EXPECT_EQ(s(*rejectedSwitch(model)), shown[language]);
        model.documents().setSearchIncludeRejected(true);
        // Once rejected documents are included, the label offers to hide them even with a hidden
        // count of 0. The count matters only while they are left out.
        model.documents().setSearchHiddenRejected(0);
        EXPECT_EQ(s(*rejectedSwitch(model)), hide[language]);
        // Puts the count back for the next language, whose first check expects 3 hidden again.
        model.documents().setSearchHiddenRejected(3);
        for (int sort = 0; sort < 4; ++sort) {
            // The table's columns follow the order of allSorts, so a sort moved or inserted among
            // the first four breaks this lookup by index.
            EXPECT_EQ(s(sortName(Search::allSorts()[sort])), sorts[language][sort]);
        }
    }
    const InterfaceIn english("en");
    model.documents().setSearchHiddenRejected(1);
    model.documents().setSearchIncludeRejected(false);
    EXPECT_EQ(s(*rejectedSwitch(model)), "1 rejected hidden · Show");
}

TEST(ListSelectionArea, TheBarFromTwoChosenTheHintFromTwoInTheQueueAndMergeInQueueOrder) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    // The items are given an id and nothing else, which is enough for the selection rules.
    AppModel::ReviewItems queue(3);
    queue[0].document.id = "a";
    queue[1].document.id = "b";
    queue[2].document.id = "c";
    model.setSection(Section::review);
    // A single item leaves nothing to combine, so not even the hint shows.
    model.setReview({queue[0]});
    EXPECT_EQ(selectionArea(model), SelectionArea::none);
    model.setReview(queue);
    EXPECT_EQ(selectionArea(model), SelectionArea::hint);
    model.setMultiSelection({u"c"_s});
    EXPECT_EQ(selectionArea(model), SelectionArea::hint);
    // One id is not in the queue. The bar shows because two real ones remain; the ordered list
    // drops the unknown id and puts a before c, as the queue does, though c is named first here.
    model.setMultiSelection({u"c"_s, u"a"_s, u"gone"_s});
    EXPECT_EQ(selectionArea(model), SelectionArea::bar);
    EXPECT_EQ(selectedInQueueOrder(model), (QStringList{u"a"_s, u"c"_s}));
    // The chosen ids are still set; the change of section is what hides the bar.
    model.setSection(Section::library);
    EXPECT_EQ(selectionArea(model), SelectionArea::none);
}

TEST(ListDuplicates, TheRowFollowsTheQueuesDuplicatesAndTheFilterAndMergingNeedsRows) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setSection(Section::review);
    EXPECT_FALSE(showsDuplicatesRow(model));
    // The filter by itself makes the row appear, though the test has put no duplicates in the
    // queue.
    model.setReviewFilter(ReviewFilter::duplicates);
    EXPECT_TRUE(showsDuplicatesRow(model));
    // Merging needs both the duplicates filter and rows to merge: 0 rows refuse it, 2 allow it,
    // and 2 under the filter for all refuse it again.
    EXPECT_FALSE(offersMergeAllStrong(model, 0));
    EXPECT_TRUE(offersMergeAllStrong(model, 2));
    model.setReviewFilter(ReviewFilter::all);
    EXPECT_FALSE(offersMergeAllStrong(model, 2));
    const char* const labels[][2] = {{"Possible duplicates", "Possible duplicates · 4"},
                                     {"Doublons possibles", "Doublons possibles · 4"},
                                     {"نسخ مكررة محتملة", "نسخ مكررة محتملة · 4"}};
    for (int language = 0; language < 3; ++language) {
        const InterfaceIn in(languages[language]);
        // A count of 0 drops the separator and the number instead of showing 0.
        EXPECT_EQ(s(possibleDuplicates(0)), labels[language][0]);
        EXPECT_EQ(s(possibleDuplicates(4)), labels[language][1]);
    }
}

TEST(ListSections, ApprovedRowsAndEmailDetails) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    const InterfaceIn english("en");
    // Totals are in minor units: 10000 reads as $100.00 and the base total 9212 as €92.12.
    DocumentRecord foreign{};
    foreign.kind = DocumentRecord::Kind::invoice;
    foreign.ledgerNo = "2026-10-004";
    foreign.currency = Currency::usd();
    foreign.totalMinor = 10000;
    foreign.baseCurrency = Currency::eur();
    foreign.totalBaseMinor = 9212;
    EXPECT_EQ(s(approvedDetails(model, foreign)), "2026-10-004 · Invoice · Uncategorised");
    EXPECT_EQ(s(approvedAmount(model, foreign)), "$100.00");
    EXPECT_EQ(s(*approvedConverted(foreign)), "≈ €92.12");
    DocumentRecord home = foreign;
    // Currency and base are now both euro, so there is nothing to convert and the second amount is
    // absent, although totalBaseMinor is still set.
    home.currency = Currency::eur();
    EXPECT_EQ(approvedConverted(home), std::nullopt);
    DocumentRecord noCurrency = foreign;
    // Without a currency the document's own amount reads as a dash, but the base total can still
    // be shown because it has its own currency.
    noCurrency.currency.reset();
    EXPECT_EQ(s(*approvedConverted(noCurrency)), "≈ €92.12");
    EXPECT_EQ(s(approvedAmount(model, noCurrency)), "—");
    DocumentRecord credit = foreign;
    // The stored total stays positive; the minus comes from the kind, and both the own and the
    // converted amount take it.
    credit.kind = DocumentRecord::Kind::creditNote;
    EXPECT_EQ(s(approvedAmount(model, credit)), "-$100.00");
    EXPECT_EQ(s(*approvedConverted(credit)), "≈ -€92.12");

    Search::Email bare{};
    EXPECT_EQ(s(emailDetails(bare)), "Unknown sender");
    // The triage word is a stored value that is translated for display: ignored reads as ignoré
    // once the locale is French.
    bare.triage = "ignored";
    EXPECT_EQ(s(emailDetails(bare)), "Unknown sender · ignored");
    const InterfaceIn french("fr");
    EXPECT_EQ(s(emailDetails(bare)), "Expéditeur inconnu · ignoré");
}

TEST(ListSearchMarks, TermsLeaveOutFiltersLeftOutWordsAndOperators) {
    struct Case {
        QString search;
        std::vector<QString> terms;
    };
    // In the first row vendor:acme is a filter and -globex is a word left out, the quotes fall
    // away and give two terms, and OR in capitals is an operator. A colon followed by a space
    // leaves acme as an ordinary word. Terms are folded, Café to cafe, and lower-case or and and
    // count as words.
    const Case cases[] = {
        {u"vendor:acme -globex \"cloud hosting\" OR invoice"_s,
         {u"cloud"_s, u"hosting"_s, u"invoice"_s}},
        {u"vendor: acme"_s, {u"acme"_s}},
        {u"Café  (or) AND and"_s, {u"cafe"_s, u"or"_s, u"and"_s}},
        {u"  "_s, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchMark::terms(c.search), c.terms) << s(c.search);
    }
}

// The text with its marked runs in brackets.
std::string bracketed(const QString& text, const QString& search) {
    std::string out;
    // Plain runs are copied too, so a lost or doubled character shows up as a difference.
    for (const auto& run : SearchMark::marked(text, SearchMark::terms(search))) {
        out += run.marked ? "[" + s(run.text) + "]" : s(run.text);
    }
    return out;
}

TEST(ListSearchMarks, WordsAreMarkedFromTheirStartAndNumbersWhateverTheirSeparators) {
    struct Case {
        const char* text;
        const char* search;
        const char* marked;
    };
    // A term matches only at the start of a word, so Bacme and A1234 stay plain. Where two terms
    // fit, the longer wins: Invoice is marked whole although inv comes first in the search.
    // Separators inside a number do not count, so 1234 finds 1.234,56 and the mark takes in the
    // two decimals; 86 likewise marks all of 86.40 but only the 86 of 86.4 and 86.400. Two spaces
    // do not join digit groups. In Straße one letter stands for ss, so strass ends after ß.
    const Case cases[] = {
        {"", "acme", ""},
        {"Nothing here", "acme", "Nothing here"},
        {"Acme, ACMÉ and acmeworks, not Bacme", "acme", "[Acme], [ACMÉ] and [acme]works, not Bacme"},
        {"Invoice inv", "inv invoice", "[Invoice] [inv]"},
        {"86.40 / 86,40 / 86 40", "86.40", "[86.40] / [86,40] / [86 40]"},
        {"86.40 / 86.4 / 86.400 / 860", "86", "[86.40] / [86].4 / [86].400 / [86]0"},
        {"1 234,56 / 1.234,56 / 1,234.56 / 1'234", "1234",
         "[1 234,56] / [1.234,56] / [1,234.56] / [1'234]"},
        {"1\u00A0234 / 1\u2009234 / 1\u202F234", "1234",
         "[1\u00A0234] / [1\u2009234] / [1\u202F234]"},
        {"1  234", "1234", "1  234"},
        {"INV-2024-0042 A1234", "0042 1234", "INV-2024-[0042] A1234"},
        {"Straße", "strass", "[Straß]e"},
        {"<b>Acme</b> & co", "acme", "<b>[Acme]</b> & co"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bracketed(QString::fromUtf8(c.text), QString::fromUtf8(c.search)), c.marked)
            << c.text;
    }
    // Without terms the whole text is one plain run.
    const auto plain = SearchMark::marked(u"Acme"_s, {});
    // Stops the test when the size is wrong, because reading the first run needs one to exist.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(plain[0].marked);
}

TEST(ListSnippets, BracketedHitsAreMarkedAndEverythingIsEscaped) {
    struct Case {
        const char* snippet;
        const char* marked;
    };
    // Only a closed pair becomes a mark. A stray closing bracket and an opening one that is never
    // closed stay as text; an empty pair vanishes and leaves the two spaces around it.
    const Case cases[] = {
        {"…paid [Acme] for [hosting] in…", "…paid {Acme} for {hosting} in…"},
        {"a] then [b]", "a] then {b}"},
        {"open [bracket never closed", "open [bracket never closed"},
        {"empty [] pair", "empty  pair"},
        {"[x]", "{x}"},
    };
    for (const auto& c : cases) {
        std::string out;
        for (const auto& run : SearchMark::snippet(QString::fromUtf8(c.snippet))) {
            // Curly braces stand for marks here, so a square bracket left in the text can be told
            // apart from a mark.
            out += run.marked ? "{" + s(run.text) + "}" : s(run.text);
        }
        EXPECT_EQ(out, c.marked);
    }
    // Outside text never becomes markup: only the marks are elements.
    EXPECT_EQ(s(SearchMark::html(SearchMark::snippet(u"<img src=x> [a&b]"_s), u"#ffeeaa"_s,
                                 u"#111111"_s)),
              "&lt;img src=x&gt; <span style=\"background-color:#ffeeaa;color:#111111\">"
              "a&amp;b</span>");
}

// The filter menus show a kind or a treatment by its label, never by the
// query language's word, which stays the value the line is given.
TEST(SearchFilterValues, KindsAndTreatmentsReadAsTheirLabels) {
    struct Case {
        const char* language;
        const char* creditNote;
        const char* notRecoverable;
    };
    for (const Case& c : {Case{"en", "Credit note", "Not recoverable"},
                          Case{"fr", "Avoir", "Non récupérable"},
                          Case{"ar", "إشعار دائن", "غير قابلة للاسترداد"}}) {
        InterfaceIn in(c.language);
        EXPECT_EQ(s(filterValueTitle("kind", "credit_note")), c.creditNote) << c.language;
        EXPECT_EQ(s(filterValueTitle("vat", "not_recoverable")), c.notRecoverable) << c.language;
        // Values without a label come back unchanged: a currency code here, and below it a kind
        // that is not known.
        EXPECT_EQ(s(filterValueTitle("currency", "EUR")), "EUR");
        EXPECT_EQ(s(filterValueTitle("kind", "no_such_kind")), "no_such_kind");
    }
}

} // namespace list_texts_test
} // namespace rz
