#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/EmailFacet.h"
#include "model/ErrorText.h"
#include "model/LibraryRows.h"
#include "model/ReviewItem.h"
#include "core/Localized.h"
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
    while (from < to && blank(text[from])) {
        ++from;
    }
    while (to > from && blank(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

bool AppModel::canFetchMoreLibrary() const {
    // One window at a time: the next is asked for once this one is in.
    return store_ && entity_ && !searchHits && !libraryReading() &&
           static_cast<std::int64_t>(library_.size()) < libraryListed_;
}

void AppModel::fetchMoreLibrary() {
    if (!canFetchMoreLibrary()) {
        return;
    }
    const LibraryChoice choice{libraryKind_, libraryFilter_ == LibraryFilter::merged, nullptr,
                               libraryLimit, static_cast<std::int64_t>(library_.size())};
    const EntityRecord business = *entity_;
    const auto grow = [this](ReviewItems more) {
        if (more.empty()) {
            return;
        }
        // The rows held are moved, not copied: a large library holds many.
        ReviewItems grown = std::move(library_);
        library_.clear();
        grown.reserve(grown.size() + more.size());
        std::move(more.begin(), more.end(), std::back_inserter(grown));
        libraryWindow = static_cast<std::int64_t>(grown.size());
        setLibrary(std::move(grown));
    };
    const auto readWindow = [business, choice](Store& store, const ReviewItemContext& context) {
        return store.writer().read([&](Connection& db) {
            ReviewItems items;
            for (const auto& document : libraryDocuments(business, db, choice)) {
                items.push_back(reviewItem(document, business, db, context));
            }
            return items;
        });
    };
    if (!services_.libraryInBackground) {
        try {
            grow(readWindow(*store_, itemContext()));
        } catch (const std::exception& error) {
            setErrorMessage(errorText(error));
        }
        return;
    }
    // A window of a large library takes hundreds of milliseconds to read:
    // on the worker pool, the list keeps scrolling meanwhile. A reload or a
    // search started meanwhile takes over and this window is dropped.
    auto vendors = std::make_shared<VendorMap>(vendors_);
    const ReviewItemContext context = itemContext(vendors.get());
    const std::uint64_t serial = ++libraryReadSerial_;
    setLibraryReading(true);
    QPointer<AppModel> guard(this);
    QThreadPool::globalInstance()->start([guard, ticket = jobTicket(), vendors, context, serial,
                                          readWindow, grow]() mutable {
        std::optional<ReviewItems> more;
        std::string failure;
        try {
            more = readWindow(*ticket.store, context);
        } catch (const std::exception& error) {
            failure = errorText(error).toStdString();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, serial, more = std::move(more), failure, grow]() mutable {
                if (!guard || guard->libraryReadSerial_ != serial ||
                    !guard->stillOpen(ticket, "library window read")) {
                    return;
                }
                guard->setLibraryReading(false);
                if (more) {
                    grow(std::move(*more));
                } else {
                    guard->setErrorMessage(QString::fromStdString(failure));
                }
            },
            Qt::QueuedConnection);
    });
}

void AppModel::click(const QString& documentID, const ReviewItems& items,
                     Qt::KeyboardModifiers modifiers) {
    // Any click in a list ends a field edit in the detail.
    setEditing(false);
    if (modifiers & Qt::ControlModifier) {
        IDSet chosen = multiSelection_;
        if (chosen.isEmpty() && !selectedReviewID_.isEmpty()) {
            chosen.insert(selectedReviewID_);
        }
        if (chosen.contains(documentID)) {
            chosen.remove(documentID);
        } else {
            chosen.insert(documentID);
        }
        setMultiSelection(std::move(chosen));
        setSelectedReviewID(documentID);
        return;
    }
    if ((modifiers & Qt::ShiftModifier) && !selectedReviewID_.isEmpty() && !items.empty()) {
        const auto position = [&](const QString& id) {
            const auto found = std::find_if(items.begin(), items.end(), [&](const ReviewItem& i) {
                return i.id() == id.toStdString();
            });
            return found == items.end() ? std::optional<std::size_t>()
                                        : std::optional<std::size_t>(found - items.begin());
        };
        const auto anchor = position(selectedReviewID_);
        const auto clicked = position(documentID);
        if (anchor && clicked) {
            IDSet range;
            for (std::size_t at = std::min(*anchor, *clicked); at <= std::max(*anchor, *clicked);
                 ++at) {
                range.insert(QString::fromStdString(items[at].id()));
            }
            setMultiSelection(std::move(range));
            return;
        }
    }
    setMultiSelection({});
    setSelectedReviewID(documentID);
}

void AppModel::saveCurrentSearch() {
    if (!store_) {
        return;
    }
    const QString line = trimmedLine(search_);
    if (line.isEmpty()) {
        return;
    }
    const std::string query = line.toStdString();
    auto list = savedSearches();
    if (std::any_of(list.begin(), list.end(),
                    [&](const Search::Saved& saved) { return saved.query == query; })) {
        return;
    }
    list.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(),
                    query, query});
    try {
        Search(*store_).setSaved(list, services_.clock->now());
    } catch (const std::exception& error) {
        // A search that was not kept is not confirmed as saved.
        reload();
        setErrorMessage(errorText(error));
        return;
    }
    reload();
    setToast(localized(QStringLiteral("Saved under Searches in the sidebar.")));
}

std::vector<QString> AppModel::searchMarks() const {
    if (section_ != Section::library) {
        return {};
    }
    return SearchMark::terms(search_);
}

std::vector<MarkedRun> AppModel::snippet(const QString& text) {
    return SearchMark::snippet(text);
}

bool AppModel::openInMail(const Search::Email&) {
    return false;
}

void AppModel::emailSelection() {
    std::vector<QString> chosen;
    if (multiSelection_.size() >= 2) {
        // In the order the queue shows them, so the draft reads like the list.
        for (const auto& item : visibleReview()) {
            const auto id = QString::fromStdString(item.id());
            if (multiSelection_.contains(id)) {
                chosen.push_back(id);
            }
        }
        for (const auto& id : multiSelection_) {
            if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
                chosen.push_back(id);
            }
        }
    } else {
        const QString& selected =
            section_ == Section::library ? selectedLibraryID_ : selectedReviewID_;
        if (!selected.isEmpty()) {
            chosen.push_back(selected);
        }
    }
    std::vector<Outbox::Item> items;
    for (const auto& id : chosen) {
        items.push_back({id.toStdString(), Outbox::Copy::original()});
    }
    emails().email(items);
}

// Read after every reload, on the main thread: from the ledger's index, the
// count and the three newest rows alone, never the whole month.
AppModel::RecentApproved AppModel::recentApproved() const {
    const auto open = std::find_if(periods().begin(), periods().end(), [](const PeriodRecord& p) {
        return p.status == PeriodRecord::Status::open;
    });
    if (open == periods().end() || !store()) {
        return {};
    }
    try {
        return store()->writer().read([&](Connection& db) {
            const Arguments period{open->id};
            RecentApproved recent;
            recent.count = db.fetchValue<std::int64_t>(
                                 "SELECT count(*) FROM document WHERE period_id = ? AND status = "
                                 "'approved' AND ledger_no IS NOT NULL",
                                 period)
                               .value_or(0);
            recent.latest = Record::fetchAll<DocumentRecord>(
                db, {"period_id = ? AND status = 'approved' AND ledger_no IS NOT NULL", period,
                     "ledger_no DESC", 3});
            return recent;
        });
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
