/*
 * Carries out what scrolling, clicks and commands ask of the document list. Scrolling appends the
 * next window of rows to the library, read at once or on the worker pool; there the worker gets
 * copies, and the result is posted back to the main thread, which alone changes the facet. A
 * serial number ties a result to its request, so a late one is dropped. Clicks write the selected
 * row and the multi-selection into the model, where the e-mail command later finds its documents.
 * Saving a search writes the whole list to the store and then reloads the model.
 */
#include "Documents/DocumentsFacet.h"

#include "Email/EmailFacet.h"
#include "core/Localized.h"
#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/LibraryRows.h"
#include "model/ReviewItem.h"
#include "model/Texts.h"
#include "pdftools/PDFTools.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <algorithm>

namespace rz {

namespace {

// Spaces and tabs off both ends; line ends stay.
QString trimmedLine(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // "  rent" followed by a tab gives from 2 and to 6, so four characters are kept. In a text of
    // blanks alone `from` reaches `to`, the second loop does not run and the result is empty.
    while (from < to && blank(text[from])) {
        ++from;
    }
    while (to > from && blank(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

DocumentsFacet::DocumentsFacet(AppModel& model) : ModelFacet(model) {}

DocumentsFacet& DocumentsFacet::of(const AppModel& model) {
    return model.documents();
}

// A search rules out further windows because libraryListed_ counts the documents without one, so
// comparing it with the rows of a search would mean nothing.
bool DocumentsFacet::canFetchMoreLibrary() const {
    // One window at a time: the next is asked for once this one is in.
    return model().store() && model().entity() && !searchHits && !libraryReading() &&
           static_cast<std::int64_t>(library_.size()) < libraryListed_;
}

void DocumentsFacet::fetchMoreLibrary() {
    if (!canFetchMoreLibrary()) {
        return;
    }
    // The rows already held give the place where the window starts: with 500 held, reading goes on
    // after the first 500. The hits are null because canFetchMoreLibrary has excluded a search.
    const LibraryChoice choice{libraryKind_, libraryFilter_ == LibraryFilter::merged, nullptr,
                               libraryLimit, static_cast<std::int64_t>(library_.size())};
    const EntityRecord business = *model().entity();
    const auto grow = [this](ReviewItems more) {
        if (more.empty()) {
            return;
        }
        // The rows held are moved, not copied: a large library holds many.
        ReviewItems grown = std::move(library_);
        library_.clear();
        grown.reserve(grown.size() + more.size());
        std::move(more.begin(), more.end(), std::back_inserter(grown));
        // The window grows with the rows, so a later reload reads this many again: 500 held and
        // 200 more make it 700.
        libraryWindow = static_cast<std::int64_t>(grown.size());
        setLibrary(std::move(grown));
    };
    // Captures copies and not `this`, so the same function can run here or on a worker with the
    // store it is handed.
    const auto readWindow = [business, choice](Store& store, const ReviewItemContext& context) {
        return store.writer().read([&](Connection& db) {
            ReviewItems items;
            for (const auto& document : libraryDocuments(business, db, choice)) {
                items.push_back(reviewItem(document, business, db, context));
            }
            return items;
        });
    };
    if (!model().services().libraryInBackground) {
        try {
            grow(readWindow(*model().store(), model().itemContext()));
        } catch (const std::exception& error) {
            model().setWordedErrorMessage(errorWorded(std::current_exception()));
        }
        return;
    }
    // A window of a large library takes hundreds of milliseconds to read:
    // on the worker pool, the list keeps scrolling meanwhile. A reload or a
    // search started meanwhile takes over and this window is dropped.
    auto vendors = std::make_shared<VendorMap>(model().vendors());
    const ReviewItemContext context = model().itemContext(vendors.get());
    // reloadLibrary raises the same counter, so whichever read was asked for last makes the
    // earlier one stale.
    const std::uint64_t serial = ++libraryReadSerial;
    setLibraryReading(true);
    QPointer<DocumentsFacet> guard(this);
    QThreadPool::globalInstance()->start([guard, ticket = model().jobTicket(), vendors, context,
                                          serial, readWindow, grow]() mutable {
        std::optional<ReviewItems> more;
        std::string failure;
        // A failure is kept as text for the main thread to show; `more` then stays empty, which
        // tells it from a window without rows.
        try {
            more = readWindow(*ticket.store, context);
        } catch (const std::exception& error) {
            failure = errorText(error).toStdString();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, serial, more = std::move(more), failure, grow]() mutable {
                // The guard is tested first because the other checks go through it. When a newer
                // read has taken over, the reading flag belongs to that read and is left alone.
                if (!guard || guard->libraryReadSerial != serial ||
                    !guard->model().stillOpen(ticket, "library window read")) {
                    return;
                }
                // Cleared before the rows are appended, so whoever reacts to the new rows can ask
                // for the next window; canFetchMoreLibrary refuses while the flag is set.
                guard->setLibraryReading(false);
                if (more) {
                    grow(std::move(*more));
                } else {
                    guard->model().setErrorMessage(QString::fromStdString(failure));
                }
            },
            Qt::QueuedConnection);
    });
}

void DocumentsFacet::click(const QString& documentID, const ReviewItems& items,
                           Qt::KeyboardModifiers modifiers) {
    // Any click in a list ends a field edit in the detail.
    model().setEditing(false);
    if (modifiers & Qt::ControlModifier) {
        AppModel::IDSet chosen = model().multiSelection();
        // The first Ctrl click takes the selected row along: with A selected, clicking B gives A
        // and B. Clicking B again leaves A in the set, while B stays the selected row and the
        // start of a later Shift range.
        if (chosen.isEmpty() && !model().selectedReviewID().isEmpty()) {
            chosen.insert(model().selectedReviewID());
        }
        if (chosen.contains(documentID)) {
            chosen.remove(documentID);
        } else {
            chosen.insert(documentID);
        }
        model().setMultiSelection(std::move(chosen));
        model().setSelectedReviewID(documentID);
        return;
    }
    if ((modifiers & Qt::ShiftModifier) && !model().selectedReviewID().isEmpty() &&
        !items.empty()) {
        const auto position = [&](const QString& id) {
            const auto found = std::find_if(items.begin(), items.end(), [&](const ReviewItem& i) {
                return i.id() == id.toStdString();
            });
            return found == items.end() ? std::optional<std::size_t>()
                                        : std::optional<std::size_t>(found - items.begin());
        };
        // With the selected row at 4 and a click at 1, rows 1 to 4 are chosen. The selected row
        // does not move, so another Shift click measures from the same place. If either row is not
        // in `items`, the click counts as a plain one.
        const auto anchor = position(model().selectedReviewID());
        const auto clicked = position(documentID);
        if (anchor && clicked) {
            AppModel::IDSet range;
            for (std::size_t at = std::min(*anchor, *clicked); at <= std::max(*anchor, *clicked);
                 ++at) {
                range.insert(QString::fromStdString(items[at].id()));
            }
            model().setMultiSelection(std::move(range));
            return;
        }
    }
    model().setMultiSelection({});
    model().setSelectedReviewID(documentID);
}

void DocumentsFacet::saveCurrentSearch() {
    if (!model().store()) {
        return;
    }
    const QString line = trimmedLine(search_);
    if (line.isEmpty()) {
        return;
    }
    const std::string query = line.toStdString();
    // While no searches are kept, savedSearches gives the starting ones, so the first save stores
    // those along with the new one.
    auto list = savedSearches();
    if (std::any_of(list.begin(), list.end(),
                    [&](const Search::Saved& saved) { return saved.query == query; })) {
        return;
    }
    list.push_back(
        {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(), query, query});
    try {
        Search(*model().store()).setSaved(list, model().services().clock->now());
    } catch (const std::exception& error) {
        // A search that was not kept is not confirmed as saved.
        model().reload();
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
    model().setToast(localized(QStringLiteral("Saved under Searches in the sidebar.")));
}

std::vector<QString> DocumentsFacet::searchMarks() const {
    if (model().section() != Section::library) {
        return {};
    }
    return SearchMark::terms(search_);
}

std::vector<MarkedRun> DocumentsFacet::snippet(const QString& text) {
    return SearchMark::snippet(text);
}

bool DocumentsFacet::openInMail(const Search::Email&) {
    return false;
}

void DocumentsFacet::emailSelection() {
    std::vector<QString> chosen;
    if (model().multiSelection().size() >= 2) {
        // In the order the queue shows them, so the draft reads like the list.
        for (const auto& item : model().visibleReview()) {
            const auto id = QString::fromStdString(item.id());
            if (model().multiSelection().contains(id)) {
                chosen.push_back(id);
            }
        }
        // Chosen documents outside the visible queue follow in the set's own order: a queue of A,
        // B, C and a selection of C, X, A give A, C, X.
        for (const auto& id : model().multiSelection()) {
            if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
                chosen.push_back(id);
            }
        }
    } else {
        const QString& selected = model().section() == Section::library
                                      ? model().selectedLibraryID()
                                      : model().selectedReviewID();
        if (!selected.isEmpty()) {
            chosen.push_back(selected);
        }
    }
    std::vector<Outbox::Item> items;
    for (const auto& id : chosen) {
        items.push_back({id.toStdString(), Outbox::Copy::original()});
    }
    model().emails().email(items);
}

} // namespace rz
