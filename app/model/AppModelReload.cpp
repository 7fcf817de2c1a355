#include "Business/BusinessFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "bundle/EmailTemplates.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/HeldUpdates.h"
#include "model/LibraryRows.h"
#include "records/Record.h"
#include "store/BundleCopy.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <map>
#include <memory>

namespace rz {

// Everything one reload read from one snapshot, assigned afterwards.
struct ReloadRead {
    std::optional<EntityRecord> entity;
    AppModel::Categories categories;
    AppModel::VendorMap vendors;
    AppModel::Periods periods;
    AppModel::OptionalContact accountant;
    AppModel::ReviewItems review;
    AppModel::Sources sources;
    AppModel::Sources mailboxes;
    AppModel::Sources allFolders;
    AppModel::Sources allMailboxes;
    // Absent when read after the reload, in the background.
    std::optional<DocumentsFacet::DocumentCounts> counts;
    // Absent when the library is read after the reload, in the background.
    std::optional<AppModel::ReviewItems> library;
    std::int64_t libraryListed = 0;
    BusinessFacet::NoteCounts openNotes;
    std::function<void(IncomeFacet&)> assignIncome;
    AppModel::Events intakeLog;
};

namespace {

// Writes `value` through `set`, unless only changes are told and the field
// already shows that value.
template <class Value, class Set>
void assignField(AppModel::ReloadTelling telling, const Value& shown, Value& value, Set set) {
    if (telling == AppModel::ReloadTelling::changedFields && shown == value) {
        return;
    }
    set(std::move(value));
}

// Writes one reload's values in the order screens expect them; the review
// queue, the library and the kind counts tell only when they changed, the
// others too when `telling` asks for changes only.
void assignReloadRead(AppModel& model, ReloadRead& read, AppModel::ReloadTelling telling) {
    IntakeFacet& intake = model.intake();
    assignField(telling, model.entity(), read.entity,
                [&](auto value) { model.setEntity(std::move(value)); });
    assignField(telling, model.categories(), read.categories,
                [&](auto value) { model.setCategories(std::move(value)); });
    assignField(telling, model.vendors(), read.vendors,
                [&](auto value) { model.setVendors(std::move(value)); });
    assignField(telling, model.periods(), read.periods,
                [&](auto value) { model.setPeriods(std::move(value)); });
    assignField(telling, model.accountant(), read.accountant,
                [&](auto value) { model.setAccountant(std::move(value)); });
    model.setReview(std::move(read.review));
    assignField(telling, intake.sources(), read.sources,
                [&](auto value) { intake.setSources(std::move(value)); });
    assignField(telling, intake.mailboxes(), read.mailboxes,
                [&](auto value) { intake.setMailboxes(std::move(value)); });
    assignField(telling, intake.allFolders(), read.allFolders,
                [&](auto value) { intake.setAllFolders(std::move(value)); });
    model.setAllMailboxes(std::move(read.allMailboxes));
    if (read.counts) {
        model.setDocumentCount(read.counts->documents);
        model.setKindCounts(std::move(read.counts->kinds));
    }
    if (read.library) {
        model.documents().setLibrary(std::move(*read.library));
        model.documents().setLibraryListed(read.libraryListed);
    }
    model.business().setOpenNotes(std::move(read.openNotes));
    if (read.counts) {
        assignField(telling, intake.sourceStats(), read.counts->sources,
                    [&](auto value) { intake.setSourceStats(value); });
    }
    if (read.assignIncome)
        read.assignIncome(model.income());
    assignField(telling, intake.intakeLog(), read.intakeLog,
                [&](auto value) { intake.setIntakeLog(std::move(value)); });
}

// Per document of the business, the unresolved notes written by the other
// party than `profile`; none when the notes cannot be read.
BusinessFacet::NoteCounts unresolvedNotes(const EntityRecord& business, Connection& db,
                                          const Profile& profile) {
    BusinessFacet::NoteCounts counts;
    try {
        for (const auto& [document, count] : unresolvedNoteCounts(
                 business.id, profile.isAccountant() ? "owner" : "accountant", db)) {
            counts[QString::fromStdString(document)] = count;
        }
    } catch (const std::exception&) {
        // The notes are a hint beside the rows; the list stands without them.
        return {};
    }
    return counts;
}

// What a reload reads with besides the store: copies of what the model
// holds, taken on the main thread, so that the read may run on a worker.
struct ReloadInputs {
    AppModel::StorePtr store;
    bool libraryAfter = false;
    // Whether the counts of `countsBusiness` in this store are the library
    // read's to bring.
    bool countsOfThisStore = false;
    std::string countsBusiness;
    Profile profile;
};

// Reads everything a reload shows but the library; `read`'s vendors are the
// ones `context` names.
void readReload(Connection& db, const ReloadInputs& in, const ReviewItemContext& context,
                ReloadRead& read, bool& countLater) {
    read.entity = in.store->activeEntity(db);
    for (auto& vendor : Record::fetchAll<VendorRecord>(db)) {
        auto id = vendor.id;
        read.vendors.emplace(std::move(id), std::move(vendor));
    }
    read.allFolders = Record::fetchAll<SourceRecord>(db, {"kind = 'folder'", {}, "created_at ASC"});
    read.allMailboxes = Record::fetchAll<SourceRecord>(db, {"kind = 'imap'", {}, "created_at ASC"});
    read.intakeLog = Record::fetchAll<EventRecord>(
        db, {"kind IN ('ingested', 'source_synced')", {}, "at DESC, id DESC", 40});
    if (!read.entity) {
        // Without a business nothing of the last one stays on show.
        read.library.emplace();
        read.counts.emplace();
        read.assignIncome = [](IncomeFacet& income) {
            income.setInvoices({});
            income.setPayouts({});
            income.setPayoutsInReview(0);
            income.setSelectedInvoiceID({});
            income.setSelectedPayoutID({});
        };
        return;
    }
    const EntityRecord& business = *read.entity;
    const Arguments byBusiness{business.id};
    read.categories =
        Record::fetchAll<CategoryRecord>(db, {"entity_id = ?", byBusiness, "sort_order ASC"});
    read.periods =
        Record::fetchAll<PeriodRecord>(db, {"entity_id = ?", byBusiness, "start_date DESC"});
    if (business.accountantContactId) {
        read.accountant = Record::fetchOne<ContactRecord>(db, {*business.accountantContactId});
    }
    for (const auto& document : Record::fetchAll<DocumentRecord>(
             db, {"entity_id = ? AND status = 'needs_review'", byBusiness})) {
        read.review.push_back(reviewItem(document, business, db, context));
    }
    std::stable_sort(read.review.begin(), read.review.end(), &AppModel::queueOrder);
    read.sources = Record::fetchAll<SourceRecord>(
        db, {"entity_id = ? AND kind = 'folder'", byBusiness, "created_at ASC"});
    read.mailboxes = Record::fetchAll<SourceRecord>(
        db, {"entity_id = ? AND kind = 'imap'", byBusiness, "created_at ASC"});
    if (in.libraryAfter && in.countsOfThisStore && in.countsBusiness == business.id) {
        countLater = true;
    } else {
        read.counts = DocumentsFacet::readDocumentCounts(db, business.id);
    }
    read.openNotes = unresolvedNotes(business, db, in.profile);
    read.assignIncome = IncomeFacet::readIncome(business, db);
}

ReloadInputs reloadInputs(AppModel& model, const AppModel::StorePtr& store) {
    DocumentsFacet& documents = model.documents();
    return {store, model.services().libraryInBackground, documents.countsStore.lock() == store,
            documents.countsBusiness, model.profile()};
}

} // namespace

struct AppModel::EarlyReload {
    std::weak_ptr<Store> store;
    // The store's changes when the read began.
    std::uint64_t changes = 0;
    // What it was read with.
    std::optional<std::string> business;
    Profile profile = Profile::owner();
    bool libraryAfter = false;
    std::string locale;
    std::shared_ptr<ReloadRead> read = std::make_shared<ReloadRead>();
    bool countLater = false;
};

AppModel::EarlyReloadReader AppModel::earlyReloadReader(std::optional<std::string> business) const {
    // With copies of what the model holds now: what the first reload reads
    // with is compared with them before the read is shown.
    return [business = std::move(business), libraryAfter = services_.libraryInBackground,
            locale = Interface::locale(),
            context = itemContext(nullptr)](const StorePtr& store) -> std::shared_ptr<EarlyReload> {
        if (rz::bundleCopy(*store)) {
            return nullptr;
        }
        auto early = std::make_shared<EarlyReload>();
        early->store = store;
        early->changes = store->writer().changeCount();
        early->business = business;
        early->libraryAfter = libraryAfter;
        early->locale = locale;
        try {
            // As attaching it will: the store is not handed over yet.
            store->setActiveEntity(business);
            early->profile = store->profile();
            ReviewItemContext own = context;
            own.vendors = &early->read->vendors;
            // A new store's counts are never this read's to leave.
            const ReloadInputs inputs{store, libraryAfter, false, {}, early->profile};
            store->writer().read([&](Connection& db) {
                readReload(db, inputs, own, *early->read, early->countLater);
            });
        } catch (const std::exception&) {
            // The first reload reads again and tells what stops it.
            return nullptr;
        }
        return early;
    };
}

void AppModel::reload(ReloadTelling telling) {
    if (!store_)
        return;
    earlyReload_.reset();
    // Each presenter draws once from the whole reload, not at each value.
    const HeldUpdates held(*this);
    ++reloadSerial_;
    // The library of a large store takes longest to search and read: the
    // program reads it on the worker pool once the rest is shown. In place,
    // what this reload reads of it replaces any read still running.
    const ReloadInputs inputs = reloadInputs(*this, store_);
    if (!inputs.libraryAfter) {
        ++documents().libraryReadSerial;
        documents().setLibraryReading(false);
        documents().runSearchQuery(documents().search());
    }

    std::function<void()> assign;
    // Whether the counts are left to the library's background read.
    bool countLater = false;
    try {
        assign = store_->writer().read([&](Connection& db) -> std::function<void()> {
            auto read = std::make_shared<ReloadRead>();
            readReload(db, inputs, itemContext(&read->vendors), *read, countLater);
            if (!inputs.libraryAfter && read->entity) {
                const EntityRecord& business = *read->entity;
                read->library = documents().libraryItems(business, db, &read->vendors);
                // Every kind without the merge filter is the count just taken.
                read->libraryListed =
                    !documents().libraryKind() && documents().libraryFilter() == LibraryFilter::all
                        ? read->counts->documents
                        : libraryDocumentCount(
                              business, db,
                              {documents().libraryKind(),
                               documents().libraryFilter() == LibraryFilter::merged});
            }
            return [this, read, telling] { assignReloadRead(*this, *read, telling); };
        });
    } catch (const std::exception& error) {
        setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    showReload(assign, countLater);
}

void AppModel::reloadInBackground(std::function<void()> then) {
    if (!store_ || !services_.libraryInBackground) {
        reload();
        then();
        return;
    }
    // The worker reads with copies of what the model holds; the vendors its
    // items name are those it reads itself.
    const ReloadInputs inputs = reloadInputs(*this, store_);
    const std::uint64_t serial = ++reloadSerial_;
    QPointer<AppModel> model(this);
    // On the main thread once read.
    auto show = [model, store = inputs.store, serial,
                 then = std::move(then)](const std::shared_ptr<ReloadRead>& read, bool countLater,
                                         const std::exception_ptr& failure) {
        if (!model) {
            return;
        }
        if (model->store_ == store && model->reloadSerial_ == serial) {
            const HeldUpdates held(*model);
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    model->setWordedErrorMessage(errorWorded(std::current_exception()));
                } catch (...) {
                }
            } else {
                AppModel& shown = *model;
                model->showReload(
                    [&shown, read] { assignReloadRead(shown, *read, ReloadTelling::everyField); },
                    countLater);
            }
        }
        then();
    };
    // Read when the store opened, and nothing written to it since: shown on
    // a turn of its own, as a read from the worker would be.
    if (const auto early = std::exchange(earlyReload_, nullptr);
        early && early->store.lock() == store_ &&
        early->changes == store_->writer().changeCount() &&
        early->business == store_->activeEntityID() && early->profile == inputs.profile &&
        early->libraryAfter == inputs.libraryAfter && !inputs.countsOfThisStore &&
        early->locale == Interface::locale()) {
        QMetaObject::invokeMethod(
            this,
            [show = std::move(show), early]() mutable {
                show(early->read, early->countLater, nullptr);
            },
            Qt::QueuedConnection);
        return;
    }
    auto read = std::make_shared<ReloadRead>();
    const ReviewItemContext context = itemContext(&read->vendors);
    QThreadPool::globalInstance()->start([inputs, context, read, show = std::move(show)]() mutable {
        bool countLater = false;
        std::exception_ptr failure;
        try {
            inputs.store->writer().read(
                [&](Connection& db) { readReload(db, inputs, context, *read, countLater); });
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [show = std::move(show), read, countLater, failure]() mutable {
                show(read, countLater, failure);
            },
            Qt::QueuedConnection);
    });
}

void AppModel::showReload(const std::function<void()>& assign, bool countLater) {
    assign();
    // Counts asked for now overtake those a library read still running
    // would bring.
    ++documents().countsSerial;
    documents().countsOwed = countLater;
    if (!countLater) {
        // Read with the rest, or none without a business.
        documents().countsStore = store_;
        documents().countsBusiness = entity_ ? entity_->id : std::string();
    }

    if (!entity_) {
        emails().setEmailTemplates({});
    } else {
        try {
            emails().setEmailTemplates(
                EmailTemplates(*store_).all(entity_->id, services_.clock->now()));
        } catch (const std::exception& error) {
            setWordedErrorMessage(errorWorded(std::current_exception()));
            return;
        }
    }
    setRevision(revision_ + 1);
    services_.routines->updateMenuBar(*this);
    services_.routines->applyDockBadge(*this);
    if (services_.libraryInBackground) {
        documents().reloadLibrary(true, {});
    }
}

} // namespace rz
