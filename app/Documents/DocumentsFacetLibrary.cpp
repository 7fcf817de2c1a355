/*
 * Reads the library's rows and the document counts from the store and puts them on show. A reload
 * runs the search first when asked, since its hits decide which rows are read, then reads rows and
 * counts together, either at once or on the worker pool. In the background the worker uses copies
 * taken beforehand, and a posted callback changes the facet on the main thread. Two serials guard
 * that callback: libraryReadSerial for the rows and countsSerial for the document counts, so one
 * can be dropped while the other lands. The window size is remembered with the kind and filter it
 * belongs to.
 */
#include "Documents/DocumentsFacet.h"
#include "Intake/IntakeFacet.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/LibraryRows.h"
#include "model/ReviewItem.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <memory>

namespace rz {

namespace {

// Looks the key up without inserting it, as operator[] would; an origin no document has counts as
// 0.
std::int64_t countOf(const std::map<std::string, std::int64_t>& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

DocumentsFacet::ReviewItems DocumentsFacet::libraryItems(const EntityRecord& entity, Connection& db,
                                                         const VendorMap* vendors) {
    // Another kind or filter starts again from one window.
    const std::pair<OptionalKind, LibraryFilter> listed{libraryKind_, libraryFilter_};
    if (libraryWindowFor_ != listed) {
        libraryWindowFor_ = listed;
        libraryWindow = libraryLimit;
    }
    // Null hits mean no search, while an empty list of hits is a search that found nothing. The
    // pointer refers to the member itself, so searchHits must not change while the rows are read.
    const LibraryChoice choice{libraryKind_, libraryFilter_ == LibraryFilter::merged,
                               searchHits ? &*searchHits : nullptr,
                               std::max(libraryWindow, libraryLimit)};
    const auto context = model().itemContext(vendors);
    ReviewItems items;
    for (const auto& document : libraryDocuments(entity, db, choice)) {
        items.push_back(reviewItem(document, entity, db, context));
    }
    return items;
}

// Filter and section are set before the reread, so the rows are read once for the final choice. A
// merge filter left from earlier is dropped, or the kind would be shown through it.
void DocumentsFacet::showLibrary(OptionalKind kind) {
    setLibraryKind(kind);
    if (libraryFilter_ != LibraryFilter::all) {
        setLibraryFilter(LibraryFilter::all);
    }
    if (model().section() != Section::library) {
        model().setSection(Section::library);
    }
    rereadLibraryFromTop();
}

void DocumentsFacet::reloadLibrary(bool search, std::function<void()> then) {
    // Holds `then` by reference and serves the paths that finish within this call; the background
    // path moves `then` into the worker instead.
    const auto done = [&then] {
        if (then) {
            then();
        }
    };
    if (!model().store() || !model().entity()) {
        // Without a store or a business there are no rows to read, but the search still runs so
        // that its fields follow the text.
        if (search) {
            runSearchQuery(search_);
        }
        done();
        return;
    }
    const EntityRecord business = *model().entity();
    // Carries the kind and merge filter alone, so the count covers the whole list and not just the
    // window or the hits.
    const LibraryChoice counted{libraryKind_, libraryFilter_ == LibraryFilter::merged};
    if (!model().services().libraryInBackground) {
        // The search goes first because libraryItems reads the searchHits it leaves behind.
        if (search) {
            runSearchQuery(search_);
        }
        try {
            auto [items, listed] = model().store()->writer().read([&](Connection& db) {
                return std::pair{libraryItems(business, db),
                                 libraryDocumentCount(business, db, counted)};
            });
            setLibrary(std::move(items));
            setLibraryListed(listed);
        } catch (const std::exception& error) {
            model().setWordedErrorMessage(errorWorded(std::current_exception()));
        }
        done();
        return;
    }

    // A large store takes tens of milliseconds to search and to read a
    // window from: read on the worker pool, the window keeps drawing.
    const std::optional<SearchQuery> query =
        search ? beginSearchQuery(search_) : std::optional<SearchQuery>();
    const std::pair<OptionalKind, LibraryFilter> listed{libraryKind_, libraryFilter_};
    // The same reset as in libraryItems, done here on the main thread because the worker does not
    // call that method and must not touch the members.
    if (libraryWindowFor_ != listed) {
        libraryWindowFor_ = listed;
        libraryWindow = libraryLimit;
    }
    LibraryChoice choice = counted;
    choice.limit = std::max(libraryWindow, libraryLimit);
    // The worker reads its own copies of what the model holds.
    auto shared = std::make_shared<std::pair<VendorMap, std::optional<std::vector<Search::Hit>>>>(
        model().vendors(), query ? std::nullopt : searchHits);
    // The context is given the copy's address, which stays put on the heap; the worker captures
    // `shared` and so keeps both vendors and hits alive.
    ReviewItemContext context = model().itemContext(&shared->first);
    const std::uint64_t serial = ++libraryReadSerial;
    // The counts a reload left to this read, in the same snapshot.
    const std::optional<std::uint64_t> countsFor =
        countsOwed ? std::optional(countsSerial) : std::nullopt;
    setLibraryReading(true);
    QPointer<DocumentsFacet> guard(this);
    QThreadPool::globalInstance()->start([guard, ticket = model().jobTicket(), business, choice,
                                          counted, context, shared, query, serial, countsFor,
                                          includeRejected = searchIncludeRejected_,
                                          sort = searchSort_, then = std::move(then)]() mutable {
        std::optional<SearchRead> found;
        // Declared outside the branch because choice.hits may point to it until the rows are read.
        const std::vector<Search::Hit> nothing;
        if (query) {
            found = readSearch(*ticket.store, *query, includeRejected, sort);
            // A search that failed finds nothing, rather than everything.
            choice.hits = found->results ? &found->results->hits : &nothing;
        } else if (shared->second) {
            choice.hits = &*shared->second;
        }
        // A search's rows come without the library's count: the count line
        // and the next window read it only once the search ends, which reads
        // the library again, and at 100,000 documents it is a pass over every
        // one of them at each search.
        const bool searchRows = choice.hits != nullptr;
        std::optional<std::pair<ReviewItems, std::optional<std::int64_t>>> read;
        std::optional<DocumentCounts> counts;
        std::exception_ptr failure;
        try {
            // Rows and counts come from one read, so they describe the same state of the store.
            read = ticket.store->writer().read([&](Connection& db) {
                ReviewItems items;
                for (const auto& document : libraryDocuments(business, db, choice)) {
                    items.push_back(reviewItem(document, business, db, context));
                }
                if (countsFor) {
                    counts = readDocumentCounts(db, business.id);
                }
                std::optional<std::int64_t> libraryCount;
                if (!searchRows) {
                    libraryCount = libraryDocumentCount(business, db, counted);
                }
                return std::pair{std::move(items), libraryCount};
            });
        } catch (...) {
            failure = std::current_exception();
            // The counts may have been filled before a later step failed. Dropped here, they stay
            // owed, and the next library read fetches them.
            counts.reset();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, query, serial, countsFor, found = std::move(found),
             read = std::move(read), counts = std::move(counts), failure,
             then = std::move(then)]() mutable {
                // A newer read or a reload took over, or the store went.
                // The counts land unless a later reload asked for them again,
                // even when the rows were overtaken by another read.
                const bool latest = guard && guard->libraryReadSerial == serial;
                // With countsSerial 3 at the start, a later request for 4 drops these counts,
                // while a newer library read alone does not. `counts` is filled only when
                // countsFor is set, so the dereference holds.
                const bool countsLatest =
                    guard && counts && guard->countsOwed && guard->countsSerial == *countsFor;
                if ((!latest && !countsLatest) ||
                    !guard->model().stillOpen(ticket, "library read")) {
                    return;
                }
                DocumentsFacet& facet = *guard;
                if (countsLatest) {
                    facet.countsOwed = false;
                    facet.showDocumentCounts(std::move(*counts));
                }
                // An overtaken read ends here: its rows are dropped, `then` does not run, and the
                // reading flag is left to the newer read.
                if (!latest) {
                    return;
                }
                // The search's own results go in before the rows, so its fields already match when
                // the rows change.
                if (found) {
                    facet.showSearchRead(std::move(*found), *query);
                }
                if (read) {
                    facet.setLibrary(std::move(read->first));
                    // After a search no count was read, and the previous libraryListed stays.
                    if (read->second) {
                        facet.setLibraryListed(*read->second);
                    }
                } else {
                    try {
                        // `read` is empty only after an exception was caught, so `failure` is set.
                        // Throwing it again makes it the current exception, which errorWorded
                        // needs; one that is not a std::exception ends without a message.
                        std::rethrow_exception(failure);
                    } catch (const std::exception& error) {
                        facet.model().setWordedErrorMessage(errorWorded(std::current_exception()));
                    } catch (...) {
                    }
                }
                facet.setLibraryReading(false);
                if (then) {
                    then();
                }
            },
            Qt::QueuedConnection);
    });
}

DocumentsFacet::DocumentCounts DocumentsFacet::readDocumentCounts(Connection& db,
                                                                  const std::string& businessID) {
    DocumentCounts read;
    std::map<std::string, std::int64_t> origins;
    // One pass over the index by kind, origin and status, grouped in its
    // order so that nothing is sorted: the total and the kinds leave the
    // rejected documents out, the origins count them.
    db.forEachRow("SELECT kind, origin_kind, status, count(*) FROM document WHERE entity_id = ? "
                  "GROUP BY kind, origin_kind, status",
                  {businessID}, [&](const Row& row) {
                      const auto count = row.get<std::int64_t>(3);
                      // Added before the rejected rows are left out. Three approved and one
                      // rejected document from a folder give 4 for the origin and 3 for the total.
                      origins[row.get<std::string>(1)] += count;
                      if (row.get<std::string>(2) == toRaw(DocumentRecord::Status::rejected)) {
                          return;
                      }
                      read.documents += count;
                      // A kind this program does not know still counts in the total but gets no
                      // entry of its own, so the kinds can add up to less.
                      if (const auto known = fromRaw<DocumentRecord::Kind>(row.get<std::string>(0))) {
                          read.kinds[*known] += count;
                      }
                  });
    // Sums every origin, also those none of the three groups below names, so the groups can add up
    // to less than this total.
    for (const auto& entry : origins)
        read.sources.documents += entry.second;
    read.sources.fromFolders = countOf(origins, "folder");
    read.sources.byHand = countOf(origins, "manual") + countOf(origins, "iphone");
    read.sources.fromMail = countOf(origins, "attachment") + countOf(origins, "email_body");
    return read;
}

// Runs on the main thread, as it sets observed values of the model and of the intake facet.
void DocumentsFacet::showDocumentCounts(DocumentCounts counts) {
    model().setDocumentCount(counts.documents);
    model().setKindCounts(std::move(counts.kinds));
    model().intake().setSourceStats(counts.sources);
}

} // namespace rz
