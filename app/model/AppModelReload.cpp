#include "Business/BusinessFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "bundle/EmailTemplates.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/HeldUpdates.h"
#include "model/LibraryRows.h"
#include "records/Record.h"

#include <algorithm>
#include <map>
#include <memory>

namespace rz {

namespace {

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
    std::function<void()> assignIncome;
    AppModel::Events intakeLog;
};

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
        read.assignIncome();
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

} // namespace

void AppModel::reload(ReloadTelling telling) {
    if (!store_)
        return;
    // Each presenter draws once from the whole reload, not at each value.
    const HeldUpdates held(*this);
    // The library of a large store takes longest to search and read: the
    // program reads it on the worker pool once the rest is shown. In place,
    // what this reload reads of it replaces any read still running.
    const bool libraryAfter = services_.libraryInBackground;
    if (!libraryAfter) {
        ++documents().libraryReadSerial;
        documents().setLibraryReading(false);
        documents().runSearchQuery(documents().search());
    }

    std::function<void()> assign;
    // Whether the counts are left to the library's background read.
    bool countLater = false;
    try {
        assign = store_->writer().read([this, libraryAfter, telling,
                                        &countLater](Connection& db) -> std::function<void()> {
            auto read = std::make_shared<ReloadRead>();
            read->entity = store_->activeEntity(db);
            for (auto& vendor : Record::fetchAll<VendorRecord>(db)) {
                auto id = vendor.id;
                read->vendors.emplace(std::move(id), std::move(vendor));
            }
            read->allFolders =
                Record::fetchAll<SourceRecord>(db, {"kind = 'folder'", {}, "created_at ASC"});
            read->allMailboxes =
                Record::fetchAll<SourceRecord>(db, {"kind = 'imap'", {}, "created_at ASC"});
            read->intakeLog = Record::fetchAll<EventRecord>(
                db, {"kind IN ('ingested', 'source_synced')", {}, "at DESC, id DESC", 40});
            if (!read->entity) {
                // Without a business nothing of the last one stays on show.
                read->library.emplace();
                read->counts.emplace();
                read->assignIncome = [this] {
                    income().setInvoices({});
                    income().setPayouts({});
                    income().setPayoutsInReview(0);
                    income().setSelectedInvoiceID({});
                    income().setSelectedPayoutID({});
                };
                return [this, read, telling] { assignReloadRead(*this, *read, telling); };
            }
            const EntityRecord& business = *read->entity;
            const Arguments byBusiness{business.id};
            read->categories = Record::fetchAll<CategoryRecord>(
                db, {"entity_id = ?", byBusiness, "sort_order ASC"});
            read->periods = Record::fetchAll<PeriodRecord>(
                db, {"entity_id = ?", byBusiness, "start_date DESC"});
            if (business.accountantContactId) {
                read->accountant =
                    Record::fetchOne<ContactRecord>(db, {*business.accountantContactId});
            }
            for (const auto& document : Record::fetchAll<DocumentRecord>(
                     db, {"entity_id = ? AND status = 'needs_review'", byBusiness})) {
                read->review.push_back(item(document, business, db, &read->vendors));
            }
            std::stable_sort(read->review.begin(), read->review.end(), &AppModel::queueOrder);
            read->sources = Record::fetchAll<SourceRecord>(
                db, {"entity_id = ? AND kind = 'folder'", byBusiness, "created_at ASC"});
            read->mailboxes = Record::fetchAll<SourceRecord>(
                db, {"entity_id = ? AND kind = 'imap'", byBusiness, "created_at ASC"});
            if (libraryAfter && documents().countsStore.lock() == store_ &&
                documents().countsBusiness == business.id) {
                countLater = true;
            } else {
                read->counts = DocumentsFacet::readDocumentCounts(db, business.id);
            }
            if (!libraryAfter) {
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
            read->openNotes = unresolvedNotes(business, db, profile());
            read->assignIncome = income().readIncome(business, db);
            return [this, read, telling] { assignReloadRead(*this, *read, telling); };
        });
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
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
            setErrorMessage(errorText(error));
            return;
        }
    }
    setRevision(revision_ + 1);
    services_.routines->updateMenuBar(*this);
    services_.routines->applyDockBadge(*this);
    if (libraryAfter) {
        documents().reloadLibrary(true, {});
    }
}

} // namespace rz
