/*
 * Works out the words and yes/no answers for the document list's header, controls and sections
 * from an AppModel. It keeps no state: each function reads what it needs from the model or its
 * arguments at the call, so an answer holds only until the model changes. Many functions first ask
 * whether the section is the library, since the library and the review queue share one header but
 * differ in titles, counts and empty lines. Counts passed as arguments come from the caller and
 * must belong to the same state of the model.
 */
#include "Documents/DocumentListTexts.h"

#include "Documents/DocumentRowTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Shell/AppMonths.h"
#include "core/Localized.h"
#include "model/Format.h"
#include "model/RailKinds.h"
#include "theme/Sidebar.h"
#include "theme/SidebarFilters.h"

#include <QChar>
#include <algorithm>
#include <set>

namespace rz::DocumentListTexts {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Spaces and tabs count as blank, line breaks do not, although QChar::isSpace accepts both. The
// excluded characters are the line and paragraph separators, next line, vertical tab and form feed
// beside the usual two.
bool isBlank(QChar c) {
    return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) &&
           c != QChar(0x85) && c != QChar(0x0B) && c != QChar(0x0C);
}

bool inLibrary(const AppModel& model) {
    return model.section() == Section::library;
}

} // namespace

// Unlike QString::trimmed, this stops at a line break, so a text of one newline stays as it is and
// counts as a search. For "  a b" followed by a tab, `from` ends at 2 and `to` at 5, which gives
// "a b".
QString trimmed(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from])) {
        ++from;
    }
    // The bound is `from`, not 0: in an all-blank text the first loop has already met `to`, so
    // this one does nothing and the result is empty.
    while (to > from && isBlank(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

bool searching(const AppModel& model) {
    return inLibrary(model) && !trimmed(model.documents().search()).isEmpty();
}

AppModel::ReviewItems shown(const AppModel& model) {
    return inLibrary(model) ? model.documents().library() : model.visibleReview();
}

// In the library a search outranks the chosen kind. A kind that has no rail title falls through to
// "All documents".
QString title(const AppModel& model) {
    if (!inLibrary(model)) {
        return q(L("Needs review"));
    }
    if (!trimmed(model.documents().search()).isEmpty()) {
        return q(L("Search"));
    }
    if (const auto kind = model.documents().libraryKind()) {
        if (const auto kindTitle = railKindTitle(*kind)) {
            return q(*kindTitle);
        }
    }
    return q(L("All documents"));
}

// In the library this is a bare number; elsewhere the number is followed by the open period's
// month, if there is one with a name.
QString countLine(const AppModel& model, std::int64_t shown) {
    if (inLibrary(model)) {
        std::int64_t number = shown;
        // The test is on the hits, not on the typed text: until hits are there, the library's
        // count stands. Hits with a total of 120 and 40 rows loaded show 120; hits without a total
        // show the 40.
        if (model.documents().searchHits && model.documents().searchTotal()) {
            number = *model.documents().searchTotal();
        } else if (!model.documents().searchHits) {
            // Without a search the list holds a window of the library; the
            // count is of every document it lists.
            number = std::max<std::int64_t>(model.documents().libraryListed(), shown);
        }
        return q(Format::count(number));
    }
    const auto open = sidebarOpenPeriod(model.periods());
    const QString digits = q(Format::count(shown));
    if (!open) {
        return digits;
    }
    const auto names = PeriodMonth::names();
    // Months run from 1 and the names from 0, so October, 10, reads names[9]. The range must be
    // tested before the name is read.
    const auto month = static_cast<std::size_t>(open->startDate.month());
    if (month < 1 || month > names.size() || names[month - 1].empty()) {
        return digits;
    }
    return digits + QString::fromStdString(Interface::separator()) + q(names[month - 1]);
}

QString subtitle(const AppModel& model) {
    if (!inLibrary(model)) {
        return q(L("Nothing enters the ledger until you approve it. Money questions first, then "
                   "low-confidence reads, then “is this a document?”."));
    }
    if (trimmed(model.documents().search()).isEmpty()) {
        return q(L("Everything in the library, newest first. Rejected documents are left out."));
    }
    // Interpretation lines that repeat a filter's words are left out. The match is by exact text,
    // so a filter and its line must be worded alike.
    std::set<QString> filterWords;
    for (const auto& filter : model.documents().searchFilters()) {
        filterWords.insert(q(filter.words));
    }
    QStringList left;
    for (const auto& line : model.documents().searchInterpretation()) {
        if (!filterWords.contains(line)) {
            left << line;
        }
    }
    if (!left.isEmpty()) {
        return left.join(QString::fromStdString(Interface::separator()));
    }
    // Every line was a filter's, so nothing is left to say. The general sentence below is for a
    // search with neither filters nor an interpretation.
    if (!model.documents().searchFilters().empty()) {
        return {};
    }
    return q(L("Matches in vendors, numbers and the text of every page."));
}

QString approvedTitle(const AppModel& model, std::int64_t count) {
    const auto open = sidebarOpenPeriod(model.periods());
    const auto names = PeriodMonth::names();
    // No open period becomes month 0, which the range test below sends to the title without a
    // month.
    const auto month = open ? static_cast<std::size_t>(open->startDate.month()) : 0;
    if (month < 1 || month > names.size() || names[month - 1].empty()) {
        return q(L("Approved · %lld", {static_cast<long long>(count)},
                   "Review queue: the heading of the documents approved lately"));
    }
    return q(L("Approved in %@ · %lld", {names[month - 1], static_cast<long long>(count)},
               "Review queue: the heading of the documents approved in a period; %@ is its "
               "month, such as October"));
}

QString emptyLine(const AppModel& model) {
    if (!inLibrary(model) || !model.documents().library().empty()) {
        return {};
    }
    if (searching(model)) {
        // Said once the search has run and counted nothing, not while the
        // typing waits for it.
        const auto total = model.documents().searchTotal();
        // A missing total means not counted yet, which differs from 0. Found e-mails also keep the
        // line away, because the search did match something.
        if (!total || *total != 0 || model.documents().searchEmails().count > 0) {
            return {};
        }
        return q(L("No document matches this search."));
    }
    if (model.documents().libraryFilter() != LibraryFilter::merged) {
        return {};
    }
    return q(L("Nothing is merged yet. When you merge a copy into its original, the original "
               "shows here, every file kept."));
}

QString sortName(Search::Sort sort) {
    switch (sort) {
    case Search::Sort::relevance:
        return q(L("Relevance", {}, "Search: sort order"));
    case Search::Sort::date:
        return q(L("Date", {}, "Search: sort order"));
    case Search::Sort::amount:
        return q(L("Amount", {}, "Search: sort order"));
    case Search::Sort::vendor:
        return q(L("Vendor", {}, "Search: sort order"));
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new sort order has no name here.
    return {};
}

// The search is trimmed before the comparison, so typing a saved query with a space after it does
// not offer to save it again. Saved queries are compared as stored, capitals included.
bool offersSaveSearch(const AppModel& model) {
    const std::string query = trimmed(model.documents().search()).toStdString();
    const auto saved = model.documents().savedSearches();
    return std::none_of(saved.begin(), saved.end(),
                        [&](const Search::Saved& s) { return s.query == query; });
}

// No value means there is no switch to show. The included state is tested first, so that the way
// back to hiding stays even when the hidden count is 0.
std::optional<QString> rejectedSwitch(const AppModel& model) {
    if (model.documents().searchIncludeRejected()) {
        return q(L("Hide rejected"));
    }
    if (model.documents().searchHiddenRejected() > 0) {
        return q(L("%lld rejected hidden · Show",
                   {static_cast<long long>(model.documents().searchHiddenRejected())}));
    }
    return std::nullopt;
}

// Only the first and last segments are translated; their sample names go in as arguments, which
// keeps them out of the translated text.
QString filterSyntax() {
    const QStringList segments{
        q(L("Filters: vendor:%@", {"acme"})),
        QStringLiteral("number:0417"),
        QStringLiteral("amount:86.40, >1000, 100..250"),
        QStringLiteral("currency:USD"),
        QStringLiteral("kind:receipt"),
        QStringLiteral("status:review"),
        QStringLiteral("category:hosting"),
        // The query language's own words, the same in every language.
        QStringLiteral("date:oct 2026, 2026-Q3, last month"),
        QStringLiteral("has:email"),
        QStringLiteral("vat:reverse_charge"),
        q(L("-vendor:%@ to leave out", {"globex"})),
    };
    return segments.join(QString::fromStdString(Interface::separator()));
}

// With five documents in review, one selected gives the hint and two give the bar. With a single
// document in review and fewer than two selected, neither shows.
SelectionArea selectionArea(const AppModel& model) {
    if (inLibrary(model)) {
        return SelectionArea::none;
    }
    if (model.multiSelection().size() >= 2) {
        return SelectionArea::bar;
    }
    return model.review().size() >= 2 ? SelectionArea::hint : SelectionArea::none;
}

// Walks the visible queue instead of the selection, so the ids come in the order on screen. A
// selected id that the queue does not currently show is dropped, so the result can be shorter than
// the selection.
QStringList selectedInQueueOrder(const AppModel& model) {
    QStringList ids;
    for (const auto& item : model.visibleReview()) {
        const auto id = q(item.id());
        if (model.multiSelection().contains(id)) {
            ids << id;
        }
    }
    return ids;
}

bool showsDuplicatesRow(const AppModel& model) {
    if (inLibrary(model)) {
        return false;
    }
    // While the filter is on, the row stays even after the last possible duplicate is gone;
    // otherwise it would vanish with the filter still set.
    if (model.reviewFilter() == ReviewFilter::duplicates) {
        return true;
    }
    const auto& review = model.review();
    return std::any_of(review.begin(), review.end(),
                       [](const ReviewItem& item) { return item.isPossibleDuplicate(); });
}

QString possibleDuplicates(std::int64_t all) {
    if (all >= 1) {
        return q(L("Possible duplicates · %lld", {static_cast<long long>(all)}));
    }
    return q(L("Possible duplicates"));
}

// Asks for the review section itself, where other functions here only ask that it is not the
// library.
bool offersMergeAllStrong(const AppModel& model, std::int64_t shown) {
    return model.section() == Section::review && model.reviewFilter() == ReviewFilter::duplicates &&
           shown > 0;
}

// The approved documents appear under the unfiltered queue only, and never as a heading without
// rows.
bool showsApproved(const AppModel& model, const LedgerFacet::RecentApproved& approved) {
    return model.reviewFilter() == ReviewFilter::all && approved.count >= 1;
}

// The separators are always written, unlike in emailDetails, which leaves out missing parts.
QString approvedDetails(const AppModel& model, const DocumentRecord& document) {
    return q(Interface::ledgerNumber(document.ledgerNo.value_or(std::string()))) +
           QString::fromStdString(Interface::separator()) + q(Format::kind(document.kind)) +
           QString::fromStdString(Interface::separator()) + model.categoryName(document);
}

QString approvedAmount(const AppModel& model, const DocumentRecord& document) {
    const auto total = document.total();
    if (!total) {
        return DocumentRowTexts::amountText(document);
    }
    return DocumentRowTexts::signedText(DocumentRowTexts::signedAmount(document, *total),
                                        model.isIncome(document), DocumentRowTexts::originalMoney);
}

// Gives a line only when the base total adds something: a USD document with a EUR base gets one, a
// EUR document with a EUR base does not. A document whose own currency is unknown still gets one,
// as the two cannot be compared.
std::optional<QString> approvedConverted(const DocumentRecord& document) {
    if (!document.totalBaseMinor || !document.baseCurrency) {
        return std::nullopt;
    }
    if (document.currency && *document.currency == *document.baseCurrency) {
        return std::nullopt;
    }
    return QStringLiteral("≈ ") +
           DocumentRowTexts::signedText(
               DocumentRowTexts::signedAmount(
                   document, Money{*document.totalBaseMinor, *document.baseCurrency}),
               false, DocumentRowTexts::originalMoney);
}

// Parts are collected first and joined last, so a missing sender or date leaves no stray
// separator. The day is tested again after formatting, since it can come back empty for a date
// that is set.
QString emailDetails(const Search::Email& email) {
    QStringList parts;
    const std::string from = email.from();
    if (!from.empty()) {
        parts << q(from);
    }
    if (email.date) {
        const std::string day = Search::Email::day(*email.date);
        if (!day.empty()) {
            parts << q(day);
        }
    }
    if (email.triage == "ignored") {
        parts << q(L("ignored"));
    }
    return parts.join(QString::fromStdString(Interface::separator()));
}

} // namespace rz::DocumentListTexts
