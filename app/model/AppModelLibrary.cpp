/*
 * Reads the library's rows and their count from the open store, either on the calling thread or on
 * a worker, as `services_.libraryInBackground` says. A change of kind or filter, and opening a
 * document that needs no review, go through `showLibrary`, which sets the model's choices first
 * because the read takes them from there when it starts. On the worker path everything is copied
 * before the job starts, and the result comes back to the main thread, where serial numbers decide
 * whether it may still land. Rows are limited to a window that starts again when the kind or
 * filter changes.
 */
#include "core/UserFolders.h"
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

// Works on the model's own members, so the worker in `reloadLibrary` doesn't call it and builds
// its rows from copies instead. A change to the window rule or to how a row is made has to go in
// both places.
AppModel::ReviewItems AppModel::libraryItems(const EntityRecord& entity, Connection& db,
                                             const VendorMap* vendors) {
    // Another kind or filter starts again from one window.
    const std::pair<OptionalKind, LibraryFilter> listed{libraryKind_, libraryFilter_};
    if (libraryWindowFor_ != listed) {
        libraryWindowFor_ = listed;
        libraryWindow = libraryLimit;
    }
    // Null hits mean that no search narrows the list. The window never drops below `libraryLimit`:
    // with a limit of 50, say, a window of 0 asks for 50 rows and one of 150 asks for 150.
    const LibraryChoice choice{libraryKind_, libraryFilter_ == LibraryFilter::merged,
                               searchHits ? &*searchHits : nullptr,
                               std::max(libraryWindow, libraryLimit)};
    const auto context = itemContext(vendors);
    ReviewItems items;
    for (const auto& document : libraryDocuments(entity, db, choice)) {
        items.push_back(reviewItem(document, entity, db, context));
    }
    return items;
}

void AppModel::showLibrary(OptionalKind kind) {
    setLibraryKind(kind);
    if (libraryFilter_ != LibraryFilter::all) {
        setLibraryFilter(LibraryFilter::all);
    }
    if (section_ != Section::library) {
        setSection(Section::library);
    }
    const auto selectFirst = [this] {
        setSelectedLibraryID(library_.empty() ? QString()
                                              : QString::fromStdString(library_.front().id()));
    };
    // The new rows aren't in yet when `reloadLibrary` returns here, so the selection is handed
    // over to run after them; made at once, it would pick from the old list.
    if (services_.libraryInBackground) {
        // Another kind changes the library alone: the rest stays as read.
        reloadLibrary(true, selectFirst);
        return;
    }
    reload();
    selectFirst();
}

// `then` runs before returning on the direct paths, even when the read failed. On the worker path
// it runs later on the main thread, and is dropped without a call if the read was overtaken or the
// store is no longer open.
void AppModel::reloadLibrary(bool search, std::function<void()> then) {
    const auto done = [&then] {
        if (then) {
            then();
        }
    };
    if (!store_ || !entity_) {
        if (search) {
            runSearchQuery(search_);
        }
        done();
        return;
    }
    const EntityRecord business = *entity_;
    // Given neither the search hits nor the window, so the count is not that of the rows shown: 50
    // rows may be listed out of 1,000 documents.
    const LibraryChoice counted{libraryKind_, libraryFilter_ == LibraryFilter::merged};
    if (!services_.libraryInBackground) {
        // Before the rows, since `libraryItems` narrows them by `searchHits`.
        if (search) {
            runSearchQuery(search_);
        }
        try {
            // Rows and count come from one read, so they agree. If it throws, neither is set and
            // the earlier rows stay.
            auto [items, listed] = store_->writer().read([&](Connection& db) {
                return std::pair{libraryItems(business, db),
                                 libraryDocumentCount(business, db, counted)};
            });
            setLibrary(std::move(items));
            setLibraryListed(listed);
        } catch (const std::exception& error) {
            setErrorMessage(errorText(error));
        }
        done();
        return;
    }

    // A large store takes tens of milliseconds to search and to read a
    // window from: read on the worker pool, the window keeps drawing.
    const std::optional<SearchQuery> query =
        search ? beginSearchQuery(search_) : std::optional<SearchQuery>();
    const std::pair<OptionalKind, LibraryFilter> listed{libraryKind_, libraryFilter_};
    if (libraryWindowFor_ != listed) {
        libraryWindowFor_ = listed;
        libraryWindow = libraryLimit;
    }
    LibraryChoice choice = counted;
    choice.limit = std::max(libraryWindow, libraryLimit);
    // The worker reads its own copies of what the model holds.
    auto shared = std::make_shared<std::pair<VendorMap, std::optional<std::vector<Search::Hit>>>>(
        vendors_, query ? std::nullopt : searchHits);
    ReviewItemContext context = itemContext(&shared->first);
    // If read 7 is still running when read 8 starts, the member is 8 by the time 7 lands, so 7's
    // rows are dropped.
    const std::uint64_t serial = ++libraryReadSerial_;
    // The counts a reload left to this read, in the same snapshot.
    const std::optional<std::uint64_t> countsFor =
        countsOwed_ ? std::optional(countsSerial_) : std::nullopt;
    setLibraryReading(true);
    QPointer<AppModel> guard(this);
    // The worker uses only captured values and the ticket's store, as the members may change
    // meanwhile. `guard` is passed along and looked at only back on the main thread.
    QThreadPool::globalInstance()->start([guard, ticket = jobTicket(), business, choice, counted,
                                          context, shared, query, serial, countsFor,
                                          includeRejected = searchIncludeRejected_,
                                          sort = searchSort_, then = std::move(then)]() mutable {
        std::optional<SearchRead> found;
        const std::vector<Search::Hit> nothing;
        if (query) {
            found = readSearch(*ticket.store, *query, includeRejected, sort);
            // A search that failed finds nothing, rather than everything.
            choice.hits = found->results ? &found->results->hits : &nothing;
        } else if (shared->second) {
            choice.hits = &*shared->second;
        }
        // `choice.hits` points into `found`, `shared` or `nothing`, so these must stay in place
        // until this read is over.
        std::optional<std::pair<ReviewItems, std::int64_t>> read;
        std::optional<DocumentCounts> counts;
        std::exception_ptr failure;
        try {
            read = ticket.store->writer().read([&](Connection& db) {
                ReviewItems items;
                for (const auto& document : libraryDocuments(business, db, choice)) {
                    items.push_back(reviewItem(document, business, db, context));
                }
                if (countsFor) {
                    counts = readDocumentCounts(db, business.id);
                }
                return std::pair{std::move(items), libraryDocumentCount(business, db, counted)};
            });
        } catch (...) {
            failure = std::current_exception();
            // The count that follows may throw after these were filled. Dropping them leaves
            // `countsOwed_` set, so a later read can still bring them.
            counts.reset();
        }
        // Posted to the application object, since the model may be gone by now.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, query, serial, countsFor, found = std::move(found),
             read = std::move(read), counts = std::move(counts), failure,
             then = std::move(then)]() mutable {
                // A newer read or a reload took over, or the store went.
                // The counts land unless a later reload asked for them again,
                // even when the rows were overtaken by another read.
                const bool latest = guard && guard->libraryReadSerial_ == serial;
                // `counts` is filled only when `countsFor` has a value, so the dereference holds.
                // If reads 7 and 8 both carry counts serial 3, whichever lands first shows them
                // and clears `countsOwed_`, and the other's are ignored.
                const bool countsLatest =
                    guard && counts && guard->countsOwed_ && guard->countsSerial_ == *countsFor;
                if ((!latest && !countsLatest) || !guard->stillOpen(ticket, "library read")) {
                    return;
                }
                AppModel& model = *guard;
                if (countsLatest) {
                    model.countsOwed_ = false;
                    model.showDocumentCounts(std::move(*counts));
                }
                if (!latest) {
                    return;
                }
                // Shown even when the rows could not be read.
                if (found) {
                    model.showSearchRead(std::move(*found), *query);
                }
                if (read) {
                    model.setLibrary(std::move(read->first));
                    model.setLibraryListed(read->second);
                } else {
                    try {
                        std::rethrow_exception(failure);
                    } catch (const std::exception& error) {
                        model.setErrorMessage(errorText(error));
                    } catch (...) {
                    }
                }
                // An overtaken read has returned above, so it can't clear the flag while a newer
                // one is still reading.
                model.setLibraryReading(false);
                if (then) {
                    then();
                }
            },
            Qt::QueuedConnection);
    });
}

// Reads on the calling thread. No store and a failed read both give empty numbers, so a caller
// can't tell them apart.
SourceNumbers AppModel::numbers(const SourceRecord& source) {
    if (!store_) {
        return {};
    }
    try {
        const auto home = userHomeFolder();
        return store_->writer().read(
            [&](Connection& db) { return sourceNumbers(source, db, home); });
    } catch (const std::exception&) {
        return {};
    }
}

void AppModel::openDocument(const QString& documentID) {
    if (!store_)
        return;
    // Fetched first because its status picks the section. An unknown ID or a failed read returns
    // before the search, section or selection is touched.
    std::optional<DocumentRecord> document;
    try {
        document = store_->writer().read([&](Connection& db) {
            return Record::fetchOne<DocumentRecord>(db, {documentID.toStdString()});
        });
    } catch (const std::exception&) {
        return;
    }
    if (!document)
        return;
    setSearch(QString());
    if (document->status == DocumentRecord::Status::needsReview) {
        setSection(Section::review);
        setReviewFilter(ReviewFilter::all);
        setSelectedReviewID(documentID);
        return;
    }
    showLibrary(std::nullopt);
    setSelectedLibraryID(documentID);
}

} // namespace rz
