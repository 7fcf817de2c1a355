/*
 * Takes the search field's text to hits in the library. Typing goes through searchTask to
 * refreshSearch, while runSearch cancels that task and acts at once; both record the searched
 * text, choose the section and have the library read again. runSearchQuery parses a text, reads
 * the store and publishes hits, snippets and e-mails. When the hits fill the limit, the full total
 * is counted on a pool thread and accepted only if the same search still stands.
 */
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace rz {

namespace {

constexpr std::int64_t modelSearchHitLimit = Search::limit;
constexpr std::int64_t modelSearchEmailLimit = 50;

std::optional<std::string> searchedStdText(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

// Gives no query for blank text or without a store, after clearing what the last search published.
// searchHits is then reset, which means no search at all; an empty list in it means a search that
// found nothing.
std::optional<SearchQuery> DocumentsFacet::beginSearchQuery(const QString& text) {
    searchedText = text;
    const auto trimmed = trimmedSearch(text.toStdString());
    // The old total belongs to the previous search and must not stand beside the new hits;
    // countSearch may set a new one later.
    if (searchTotal_) {
        setSearchTotal(std::nullopt);
    }
    if (trimmed.empty() || !model().store()) {
        searchHits.reset();
        setSearchInterpretation({});
        setSearchFilters({});
        setSearchSnippets({});
        setSearchHiddenRejected(0);
        setSearchEmails({});
        return std::nullopt;
    }
    auto query = SearchQuery::parse(
        trimmed, model().today(),
        model().entity() ? static_cast<int>(model().entity()->fiscalYearStartMonth) : 1);
    QStringList interpretation;
    for (const auto& phrase : query.interpretation) {
        interpretation.push_back(QString::fromStdString(phrase));
    }
    setSearchInterpretation(std::move(interpretation));
    setSearchFilters(query.filters);
    return query;
}

// Works from its arguments alone and publishes nothing, which is left to showSearchRead. The
// e-mails and the documents are read in separate try blocks, so a failure in one does not lose the
// other. If the document search throws, results stays empty and no snippets are collected.
DocumentsFacet::SearchRead DocumentsFacet::readSearch(Store& store, const SearchQuery& query,
                                                      bool includeRejected, Search::Sort sort) {
    SearchRead read;
    const Search search(store);
    try {
        const auto found = search.emailsWithoutDocuments(query, modelSearchEmailLimit);
        read.emails = SearchEmails{found.count, found.emails};
    } catch (const std::exception&) {
    }
    try {
        read.results = search.run(query, includeRejected, sort, modelSearchHitLimit);
    } catch (const std::exception&) {
        return read;
    }
    for (const auto& [id, snippet] : rz::searchSnippets(read.results->hits)) {
        read.snippets.emplace(QString::fromStdString(id), QString::fromStdString(snippet));
    }
    return read;
}

void DocumentsFacet::showSearchRead(SearchRead read, const SearchQuery& query) {
    setSearchEmails(read.emails.value_or(SearchEmails{}));
    if (!read.results) {
        // A search that failed finds nothing, rather than showing everything.
        searchHits.emplace();
        return;
    }
    searchHits = std::move(read.results->hits);
    // Below the limit the number of hits is already the total. At the limit more may match than
    // were read, so a separate count is needed.
    if (static_cast<std::int64_t>(searchHits->size()) >= modelSearchHitLimit) {
        countSearch(query);
    }
    setSearchHiddenRejected(read.results->hiddenRejected);
    setSearchSnippets(std::move(read.snippets));
}

void DocumentsFacet::runSearchQuery(const QString& text) {
    const auto query = beginSearchQuery(text);
    if (query) {
        showSearchRead(readSearch(*model().store(), *query, searchIncludeRejected_, searchSort_),
                       *query);
    }
}

void DocumentsFacet::countSearch(const SearchQuery& query) {
    // The ticket freezes the text and the rejected setting this count is for. If the field goes
    // from "rent" to "rent 2024" while the count runs, the late total for "rent" is dropped. The
    // sort order is not part of it, since count() does not take one.
    const SearchCountTicket ticket{searchedStdText(searchedText), searchIncludeRejected_};
    QPointer<DocumentsFacet> facet(this);
    auto counting = [facet, store = model().store(), query, ticket] {
        std::optional<std::int64_t> total;
        try {
            total = Search(*store).count(query, ticket.includeRejected);
        } catch (const std::exception&) {
        }
        // Back on the main thread, where the model is read and written.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, ticket, total] {
                // The facet may have been destroyed while the count ran, so the pointer is checked
                // before the ticket is compared.
                if (facet && ticket.stillCurrent(searchedStdText(facet->searchedText),
                                                 facet->searchIncludeRejected())) {
                    facet->setSearchTotal(total);
                }
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start(std::move(counting), QThread::LowPriority);
}

void DocumentsFacet::searchTyped() {
    QPointer<DocumentsFacet> facet(this);
    searchTask.typed(search_.toStdString(), searchedStdText(searchedText), [facet] {
        if (facet) {
            facet->refreshSearch();
        }
    });
}

void DocumentsFacet::refreshSearch() {
    if (!model().store() || !model().entity()) {
        return;
    }
    const bool blank = trimmedSearch(search_.toStdString()).empty();
    if (blank && !model().searchFocused()) {
        // A field emptied from outside changes nothing else.
        searchedText = search_;
        return;
    }
    searchedText = search_;
    model().setSection(blank ? Section::review : Section::library);
    if (!blank && libraryKind_) {
        setLibraryKind(std::nullopt);
    }
    // The first row is known only once the new list is in, so the selection is made in the
    // callback and not straight after the call.
    reloadLibrary(true, [this] {
        model().setSelectedLibraryID(
            library_.empty() ? QString() : QString::fromStdString(library_.front().id()));
    });
}

void DocumentsFacet::runSearch() {
    // Cancelled first, so that a typed search still waiting does not run again after this one.
    // Unlike refreshSearch, this does not ask whether the field has the focus: blank text leads to
    // the review section either way.
    searchTask.cancel();
    searchedText = search_;
    const auto wanted =
        trimmedSearch(search_.toStdString()).empty() ? Section::review : Section::library;
    model().setSection(wanted);
    if (model().section() == Section::library && libraryKind_) {
        setLibraryKind(std::nullopt);
    }
    rereadLibraryFromTop();
}

void DocumentsFacet::rereadLibraryFromTop() {
    const auto selectFirst = [this] {
        model().setSelectedLibraryID(
            library_.empty() ? QString() : QString::fromStdString(library_.front().id()));
    };
    if (model().services().libraryInBackground) {
        // Another kind or search changes the library alone: the rest stays
        // as read.
        reloadLibrary(true, selectFirst);
        return;
    }
    // This path reloads the whole model in place, and selectFirst then reads library_ as the
    // reload left it.
    model().reload();
    selectFirst();
}

} // namespace rz
