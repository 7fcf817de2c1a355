#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/ModelTypes.h"
#include "model/ReviewItem.h"
#include "model/SearchMark.h"
#include "model/SearchTyping.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/VendorRecord.h"
#include "search/Search.h"
#include "search/SearchQuery.h"
#include "store/Store.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

// The documents list of the model: the library as read in windows, the
// search that narrows it and its filter chips, the saved searches of the
// sidebar, and what a click or a command does with the list's rows.
class DocumentsFacet : public ModelFacet {
    Q_OBJECT

public:
    using ReviewItems = std::vector<ReviewItem>;
    using VendorMap = std::map<std::string, VendorRecord>;
    using KindCounts = std::map<DocumentRecord::Kind, std::int64_t>;
    using OptionalKind = std::optional<DocumentRecord::Kind>;
    using SearchFilters = std::vector<SearchQuery::Filter>;
    using OptionalCount = std::optional<std::int64_t>;
    using TextMap = std::map<QString, QString>;

    // E-mails without documents that match the search.
    struct SearchEmails {
        std::int64_t count = 0;
        std::vector<Search::Email> emails;
    };

    explicit DocumentsFacet(AppModel& model);

    // The model's documents list, for whoever holds only the model.
    static DocumentsFacet& of(const AppModel& model);

    // Library and search.
    RZ_OBSERVED(ReviewItems, library, setLibrary, {})
    RZ_OBSERVED(OptionalKind, libraryKind, setLibraryKind, {})
    RZ_OBSERVED(LibraryFilter, libraryFilter, setLibraryFilter, LibraryFilter::all)
    RZ_OBSERVED(QString, search, setSearch, {})
    RZ_OBSERVED(QStringList, searchInterpretation, setSearchInterpretation, {})
    RZ_OBSERVED(SearchFilters, searchFilters, setSearchFilters, {})
    RZ_OBSERVED(OptionalCount, searchTotal, setSearchTotal, {})
    RZ_OBSERVED(TextMap, searchSnippets, setSearchSnippets, {})
    RZ_OBSERVED(qint64, searchHiddenRejected, setSearchHiddenRejected, 0)
    RZ_OBSERVED(bool, searchIncludeRejected, setSearchIncludeRejected, false)
    RZ_OBSERVED(Search::Sort, searchSort, setSearchSort, Search::Sort::relevance)
    RZ_OBSERVED_ALWAYS(SearchEmails, searchEmails, setSearchEmails, {})
    RZ_OBSERVED(qint64, addFilterRequest, setAddFilterRequest, 0)
    RZ_OBSERVED(qint64, focusSearchRequest, setFocusSearchRequest, 0)

    // How many documents the library lists in the store without a search
    // (under its kind and merge filter), however many of them are read.
    RZ_OBSERVED(qint64, libraryListed, setLibraryListed, 0)
    // The library's rows for the present kind, filter and search are still
    // being read on the worker pool; the list shows the previous ones.
    RZ_OBSERVED(bool, libraryReading, setLibraryReading, false)

public:
    // Working state of the operations, never observed.

    // The hits of the last search, in hit order, and its text.
    std::optional<std::vector<Search::Hit>> searchHits;
    std::optional<QString> searchedText;

    // Library and search
    // (reload builds the library with these)
    ReviewItems libraryItems(const EntityRecord& entity, Connection& db,
                             const VendorMap* vendors = nullptr);
    // Runs the search `text` (the search field's text) against the open
    // store and fills the search fields; reload runs it first.
    void runSearchQuery(const QString& text);

    // Opens the library on one kind of document (all kinds when absent) and
    // selects its first document.
    void showLibrary(OptionalKind kind);

    // The search field changed: the search runs once the typing pauses.
    Q_INVOKABLE void searchTyped();
    // The search was submitted or its filters changed: runs it at once.
    Q_INVOKABLE void runSearch();
    // The pending typed search, waiting on the event loop's timers (tests
    // hand it timers of their own).
    SearchTyping searchTask{std::make_shared<QtDelayedCalls>()};

private:
    // The typed search: runs it and rebuilds the library alone.
    void refreshSearch();
    // Counts every match of `query` in the background; the count is kept
    // only while the search it belongs to is still the current one.
    void countSearch(const SearchQuery& query);

public:
    // Document list: the library read in windows, clicks on
    // rows, saving the search, search marks and snippets, opening a mail
    // and e-mailing the selection.

    // The library's rows read so far without a search; a reload reads as
    // many again, so the list keeps what was scrolled to. Back to one window
    // when the kind or the merge filter changes.
    std::int64_t libraryWindow = 500;
    // Whether the library without a search lists more documents than it holds.
    bool canFetchMoreLibrary() const;
    // Reads the next window of the library's documents, in the library's
    // order, and appends them to `library`. Nothing while searching; a
    // failure goes to `errorMessage`.
    void fetchMoreLibrary();
    // A click on a row of a list showing `items` (in their order): Ctrl
    // toggles the row in the multi-selection, Shift extends it from the
    // selected row, a plain click selects the row alone.
    void click(const QString& documentID, const ReviewItems& items,
               Qt::KeyboardModifiers modifiers);
    // Saves the trimmed search line as a saved search, unless one has
    // exactly that query; confirmed in `toast`.
    void saveCurrentSearch();
    // The terms of the search line to mark in the library; none elsewhere.
    std::vector<QString> searchMarks() const;
    // A full-text snippet with its bracketed hits as marked runs.
    static std::vector<MarkedRun> snippet(const QString& text);
    // Opens one message in the mail program. This platform has no way to
    // open a message by its Message-ID: always false, and the caller shows
    // the mail's fallback text.
    bool openInMail(const Search::Email& email);
    // Prepares an e-mail (`emailDraft`) with the selected documents
    // attached: the multi-selection when it holds two or more, else the
    // selected document of the current section.
    void emailSelection();

    // Rereads the library's rows and how many it lists, and nothing else:
    // another kind, filter or search changes only those. With `search`, the
    // search field's text is searched for again first. `then` runs once the
    // rows are shown: at once, or back on the main thread when they are
    // read in the background.
    void reloadLibrary(bool search, std::function<void()> then);
    // The library read last asked for; an older one coming back is dropped.
    std::uint64_t libraryReadSerial = 0;

private:
    // Rereads the library (alone, when it is read in the background; else
    // with everything) and selects its first document.
    void rereadLibraryFromTop();
    // The kind and merge filter `libraryWindow` was read for.
    std::optional<std::pair<OptionalKind, LibraryFilter>> libraryWindowFor_;
    // Takes `text` as the searched text and shows what it asks for; the
    // query to run, none when there is nothing to search.
    std::optional<SearchQuery> beginSearchQuery(const QString& text);
    // What one search found, read anywhere and shown on the main thread.
    struct SearchRead {
        std::optional<SearchEmails> emails;     // none when they could not be read
        std::optional<Search::Results> results; // none when the search failed
        TextMap snippets;
    };
    static SearchRead readSearch(Store& store, const SearchQuery& query, bool includeRejected,
                                 Search::Sort sort);
    void showSearchRead(SearchRead read, const SearchQuery& query);

public:
    // How many documents the business holds, of each kind and from each
    // origin. Over many documents these are the reload's longest reads.
    struct DocumentCounts {
        std::int64_t documents = 0;
        KindCounts kinds;
        SourceStats sources;
    };
    static DocumentCounts readDocumentCounts(Connection& db, const std::string& businessID);
    // Whose counts are on show: a reload of that store's same business
    // leaves them standing and has the library's background read, which
    // follows it, read them again in the same snapshot; another store or
    // business reads them with the rest.
    std::weak_ptr<Store> countsStore;
    std::string countsBusiness;
    // The counts last asked for, and whether a background read still owes
    // them: any library read started meanwhile reads them, and those of the
    // latest request land whichever library read they came with.
    std::uint64_t countsSerial = 0;
    bool countsOwed = false;

private:
    void showDocumentCounts(DocumentCounts counts);
    // (end of document list)

public:
    // Statistics screen and search filter chips

    // The values a filter field offers: the business's currencies in use,
    // its categories not archived, or the catalog's own suggestions.
    std::vector<std::string> filterValues(const SearchQuery::Choice& choice);
    // Adds a filter of `key` to the search line: with a value the search
    // runs, without one the search field takes the focus for the value.
    void addFilter(const std::string& key, const std::optional<std::string>& value);
    // A chip's value was chosen: a list field toggles it (the filter goes
    // when its last value does), a single-value field takes it alone. The
    // filter keeps its negation; the search runs.
    void chooseFilterValue(const SearchQuery::Filter& filter, const std::string& value);
    // Switches the filter between keeping and leaving out; the search runs.
    void toggleFilterNegation(const SearchQuery::Filter& filter);
    // Takes the filter out of the search line; the search runs.
    void removeFilter(const SearchQuery::Filter& filter);
    // (end of statistics screen and search filter chips)

    // Sidebar filters (saved searches)

    // The store's saved searches in their kept order; the starting searches
    // while none are kept, nothing without a store.
    std::vector<Search::Saved> savedSearches() const;
    // Removes every saved search with the id `id` from the kept list and
    // reloads; the window's undo puts the whole list back as it was (it has
    // no redo). A failure becomes the blocking report.
    void deleteSaved(const QString& id);
    // (end of sidebar filters)
};

} // namespace rz
