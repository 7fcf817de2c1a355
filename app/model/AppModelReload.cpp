#include "bundle/EmailTemplates.h"
#include "model/AppModel.h"
#include "model/BusinessFacet.h"
#include "model/EmailFacet.h"
#include "model/ErrorText.h"
#include "model/IncomeFacet.h"
#include "model/IntakeFacet.h"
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
    std::optional<AppModel::DocumentCounts> counts;
    // Absent when the library is read after the reload, in the background.
    std::optional<AppModel::ReviewItems> library;
    std::int64_t libraryListed = 0;
    BusinessFacet::NoteCounts openNotes;
    std::function<void()> assignIncome;
    AppModel::Events intakeLog;
};

std::map<std::string, std::int64_t> groupedCounts(Connection& db, std::string_view sql,
                                                  const std::string& entityID) {
    std::map<std::string, std::int64_t> counts;
    for (const auto& row : db.fetchAll(sql, {entityID})) {
        const auto key = row.get<std::optional<std::string>>(0);
        counts[key.value_or(std::string())] += row.get<std::int64_t>(1);
    }
    return counts;
}

std::int64_t countOf(const std::map<std::string, std::int64_t>& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// Writes one reload's values in the order screens expect them; the review
// queue, the library and the kind counts tell only when they changed.
void assignReloadRead(AppModel& model, ReloadRead& read) {
    model.setEntity(read.entity);
    model.setCategories(std::move(read.categories));
    model.setVendors(std::move(read.vendors));
    model.setPeriods(std::move(read.periods));
    model.setAccountant(std::move(read.accountant));
    model.setReview(std::move(read.review));
    model.intake().setSources(std::move(read.sources));
    model.intake().setMailboxes(std::move(read.mailboxes));
    model.intake().setAllFolders(std::move(read.allFolders));
    model.setAllMailboxes(std::move(read.allMailboxes));
    if (read.counts) {
        model.setDocumentCount(read.counts->documents);
        model.setKindCounts(std::move(read.counts->kinds));
    }
    if (read.library) {
        model.setLibrary(std::move(*read.library));
        model.setLibraryListed(read.libraryListed);
    }
    model.business().setOpenNotes(std::move(read.openNotes));
    if (read.counts) {
        model.intake().setSourceStats(read.counts->sources);
    }
    if (read.assignIncome)
        read.assignIncome();
    model.intake().setIntakeLog(std::move(read.intakeLog));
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

AppModel::DocumentCounts AppModel::readDocumentCounts(Connection& db,
                                                     const std::string& businessID) {
    DocumentCounts read;
    read.documents =
        db.fetchValue<std::int64_t>(
              "SELECT count(*) FROM document WHERE entity_id = ? AND status != 'rejected'",
              {businessID})
            .value_or(0);
    for (const auto& [kind, count] :
         groupedCounts(db,
                       "SELECT kind, count(*) AS n FROM document WHERE entity_id = ? AND "
                       "status != 'rejected' GROUP BY kind",
                       businessID)) {
        if (const auto known = fromRaw<DocumentRecord::Kind>(kind)) {
            read.kinds[*known] += count;
        }
    }
    const auto origins = groupedCounts(
        db, "SELECT origin_kind, count(*) AS n FROM document WHERE entity_id = ? GROUP BY origin_kind",
        businessID);
    for (const auto& entry : origins)
        read.sources.documents += entry.second;
    read.sources.fromFolders = countOf(origins, "folder");
    read.sources.byHand = countOf(origins, "manual") + countOf(origins, "iphone");
    read.sources.fromMail = countOf(origins, "attachment") + countOf(origins, "email_body");
    return read;
}

void AppModel::showDocumentCounts(DocumentCounts counts) {
    setDocumentCount(counts.documents);
    setKindCounts(std::move(counts.kinds));
    intake().setSourceStats(counts.sources);
}

void AppModel::reload() {
    if (!store_)
        return;
    // The library of a large store takes longest to search and read: the
    // program reads it on the worker pool once the rest is shown. In place,
    // what this reload reads of it replaces any read still running.
    const bool libraryAfter = services_.libraryInBackground;
    if (!libraryAfter) {
        ++libraryReadSerial_;
        setLibraryReading(false);
        runSearchQuery(search_);
    }

    std::function<void()> assign;
    // Whether the counts are left to the library's background read.
    bool countLater = false;
    try {
        assign = store_->writer().read([this, libraryAfter,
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
                return [this, read] { assignReloadRead(*this, *read); };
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
            if (libraryAfter && countsStore_.lock() == store_ && countsBusiness_ == business.id) {
                countLater = true;
            } else {
                read->counts = readDocumentCounts(db, business.id);
            }
            if (!libraryAfter) {
                read->library = libraryItems(business, db, &read->vendors);
                // Every kind without the merge filter is the count just taken.
                read->libraryListed =
                    !libraryKind() && libraryFilter() == LibraryFilter::all
                        ? read->counts->documents
                        : libraryDocumentCount(
                              business, db, {libraryKind(), libraryFilter() == LibraryFilter::merged});
            }
            read->openNotes = unresolvedNotes(business, db, profile());
            read->assignIncome = income().readIncome(business, db);
            return [this, read] { assignReloadRead(*this, *read); };
        });
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    assign();
    // Counts asked for now overtake those a library read still running
    // would bring.
    ++countsSerial_;
    countsOwed_ = countLater;
    if (!countLater) {
        // Read with the rest, or none without a business.
        countsStore_ = store_;
        countsBusiness_ = entity_ ? entity_->id : std::string();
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
        reloadLibrary(true, {});
    }
}

} // namespace rz
