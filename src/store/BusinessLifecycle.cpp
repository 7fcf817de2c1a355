/*
 * Archives, deletes and finally purges businesses, and words the refusals. A deletion checks what
 * stands in its way, removes the sources, marks the documents and the business as deleted, and
 * moves files that no live document uses into a trash folder of the business's own. The marked
 * rows stay, because emptyTrash finds old folders through them. The database work of a deletion is
 * one write, but a rollback cannot bring files back, so TrashMoves remembers each move and
 * reverses them when the write throws.
 */
#include "store/BusinessLifecycle.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Business.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace rz {

namespace {

namespace fs = std::filesystem;

// Placeholder lists stay well below SQLite's limit on bound values.
constexpr std::size_t documentIdsPerStatement = 500;

// Counts the uses of one path by live documents of any business, over four columns in three
// tables. The path is bound once as ?1 and read in each place. A result of 0 means that no live
// document needs the file.
constexpr std::string_view liveUses =
    "SELECT (SELECT count(*) FROM document WHERE deleted_at IS NULL AND (original_path = ?1 OR "
    "export_path_override = ?1))\n"
    "     + (SELECT count(*) FROM document_origin o JOIN document d ON d.id = o.document_id WHERE "
    "d.deleted_at IS NULL AND o.original_path = ?1)\n"
    "     + (SELECT count(*) FROM derived_file f JOIN document d ON d.id = f.document_id WHERE "
    "d.deleted_at IS NULL AND f.path = ?1)";

void appendEvent(Connection& connection, const std::string& entityID, EventRecord::Kind kind,
                 std::string summary, Instant now) {
    Record::insert(connection, EventRecord{UUIDv7::make(now), entityID, std::nullopt, now, kind,
                                           std::move(summary), std::nullopt});
}

// Gives 0 when no value comes back, so callers can compare the result directly.
std::int64_t count(Connection& connection, std::string_view sql, const Arguments& arguments) {
    return connection.fetchValue<std::int64_t>(sql, arguments).value_or(0);
}

// Finds businesses marked deleted too; a caller that must refuse those has to look at deletedAt.
std::optional<EntityRecord> fetchEntity(Connection& connection, std::string_view entityID) {
    return Record::fetchOne<EntityRecord>(connection, {std::string(entityID)});
}

// Gives the first reason against a deletion, or nothing when it may go ahead. The order decides
// which message the user sees: a business with both closed periods and sent bundles is refused for
// its periods.
std::optional<Business::LifecycleFailure> blocker(Connection& connection,
                                                  std::string_view entityID) {
    using Failure = Business::LifecycleFailure;
    const auto entity = fetchEntity(connection, entityID);
    if (!entity || entity->deletedAt) {
        return Failure::notFound();
    }
    const Arguments id{std::string(entityID)};
    // Archived businesses count as others here, so the only unarchived one can still be deleted.
    // Archiving is stricter and wants another that is not archived.
    if (count(connection, "SELECT count(*) FROM entity WHERE deleted_at IS NULL AND id <> ?", id) ==
        0) {
        return Failure::lastBusiness();
    }
    if (const auto closed =
            count(connection,
                  "SELECT count(*) FROM period WHERE entity_id = ? AND status = 'closed'", id);
        closed > 0) {
        return Failure::closedPeriods(entity->name, closed);
    }
    if (const auto bundles =
            count(connection, "SELECT count(*) FROM bundle WHERE entity_id = ?", id);
        bundles > 0) {
        return Failure::bundlesSent(entity->name, bundles);
    }
    // One document with a ledger number is enough to refuse. The query does not look at
    // deleted_at, so a deleted document that has a number counts too.
    if (const auto numbered = count(
            connection,
            "SELECT count(*) FROM document WHERE entity_id = ? AND ledger_no IS NOT NULL", id);
        numbered > 0) {
        return Failure::numbered(entity->name, numbered);
    }
    return std::nullopt;
}

// The texts of the first column of a statement run once per slice of ids,
// with the ids as "?" placeholders where the statement ends in "IN (".
void collectPaths(Connection& connection, std::string_view head, std::string_view tail,
                  const std::vector<std::string>& ids, std::set<std::string>& paths) {
    // With 1,200 ids this runs three statements, of 500, 500 and 200 placeholders. An empty list
    // runs none, which also avoids an empty "IN ()".
    for (std::size_t start = 0; start < ids.size(); start += documentIdsPerStatement) {
        const std::size_t end = std::min(ids.size(), start + documentIdsPerStatement);
        std::string sql(head);
        Arguments arguments;
        for (std::size_t i = start; i < end; ++i) {
            sql += i == start ? "?" : ",?";
            arguments.emplace_back(ids[i]);
        }
        sql += tail;
        connection.forEachRow(sql, arguments, [&](const Row& row) {
            // NULL paths are passed over, and the set keeps a path once however many rows name it.
            if (auto path = row.get<std::optional<std::string>>(0)) {
                paths.insert(std::move(*path));
            }
        });
    }
}

// Files moved to the trash, so that they can be put back when the deletion
// does not commit.
class TrashMoves {
public:
    // The folder name must match the one emptyTrash builds from the id, or the files would never
    // be purged. A store without a folder gets an empty trash path, which move does not reach.
    TrashMoves(const std::optional<fs::path>& folder, std::string_view entityID)
        : folder_(folder),
          trash_(folder ? *folder / "trash" / ("business-" + std::string(entityID)) : fs::path()) {}

    // Moves the file at the store path when it is there; false when it was
    // not moved (absent, a path that could leave the folder, or a failure).
    bool move(const std::string& path) {
        if (!folder_) {
            return false;
        }
        try {
            // A path the store refuses is skipped like a missing file, so one bad row does not
            // stop the whole deletion.
            Store::checkStorePath(path);
        } catch (const OriginalsError&) {
            return false;
        }
        const fs::path from = *folder_ / path;
        const fs::path to = trash_ / path;
        std::error_code error;
        // The status is taken without following links, so a symbolic link at the path is left
        // where it is, as is a directory.
        if (!fs::is_regular_file(fs::symlink_status(from, error))) {
            return false;
        }
        fs::create_directories(to.parent_path(), error);
        // The store path is repeated below the trash folder, so a/b.pdf lands in a/b.pdf there,
        // and files of the same name from different folders do not collide.
        if (error || std::rename(from.c_str(), to.c_str()) != 0) {
            return false;
        }
        // Noted only after the rename worked, so putBack touches nothing that was not moved.
        moved_.emplace_back(from, to);
        return true;
    }

    // Undoes the moves, the latest first. It runs while another exception is being handled, so it
    // must not throw: a rename that fails is passed over and the rest still go back. Clearing the
    // list makes a second call do nothing.
    void putBack() noexcept {
        for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
            std::rename(it->second.c_str(), it->first.c_str());
        }
        moved_.clear();
    }

private:
    std::optional<fs::path> folder_;
    fs::path trash_;
    std::vector<std::pair<fs::path, fs::path>> moved_;
};

} // namespace

// The count is 0 for the cases whose message has no number in it.
Business::LifecycleFailure::LifecycleFailure(Case errorCase, std::string name, std::int64_t count)
    : Error("business lifecycle failure"), case_(errorCase), name_(std::move(name)), count_(count) {
}

Business::LifecycleFailure Business::LifecycleFailure::nameMismatch(std::string name) {
    return LifecycleFailure(Case::nameMismatch, std::move(name), 0);
}
Business::LifecycleFailure Business::LifecycleFailure::closedPeriods(std::string name,
                                                                     std::int64_t count) {
    return LifecycleFailure(Case::closedPeriods, std::move(name), count);
}
Business::LifecycleFailure Business::LifecycleFailure::bundlesSent(std::string name,
                                                                   std::int64_t count) {
    return LifecycleFailure(Case::bundlesSent, std::move(name), count);
}
Business::LifecycleFailure Business::LifecycleFailure::numbered(std::string name,
                                                                std::int64_t count) {
    return LifecycleFailure(Case::numbered, std::move(name), count);
}
Business::LifecycleFailure Business::LifecycleFailure::notFound() {
    return LifecycleFailure(Case::notFound, {}, 0);
}
Business::LifecycleFailure Business::LifecycleFailure::lastBusiness() {
    return LifecycleFailure(Case::lastBusiness, {}, 0);
}

// Only the cases that carry a business name are named; the other two give nothing.
std::optional<std::string> Business::LifecycleFailure::errorCaseName() const {
    switch (case_) {
    case Case::nameMismatch:
        return "nameMismatch";
    case Case::closedPeriods:
        return "closedPeriods";
    case Case::bundlesSent:
        return "bundlesSent";
    case Case::numbered:
        return "numbered";
    case Case::notFound:
    case Case::lastBusiness:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string Business::LifecycleFailure::description() const {
    // The texts use %lld, which stands for long long, while std::int64_t can be a different type
    // of the same width.
    const long long n = count_;
    switch (case_) {
    case Case::nameMismatch:
        return L("Type \u201c%@\u201d exactly to delete it.", {name_});
    case Case::closedPeriods:
        return L("%@ has %lld closed periods, so its books must stay. Archive it instead: it "
                 "leaves the switcher and stays readable.",
                 {name_, n});
    case Case::bundlesSent:
        return L("%@ has handed %lld bundles to an accountant, so its books must stay. Archive it "
                 "instead: it leaves the switcher and stays readable.",
                 {name_, n});
    case Case::numbered:
        return L("%@ has %lld documents with ledger numbers, and numbers are never removed. "
                 "Archive it instead: it leaves the switcher and stays readable.",
                 {name_, n});
    case Case::notFound:
        return L("That business isn't there any more.");
    case Case::lastBusiness:
        return L("This is the only business left in the store. To remove everything, use Delete "
                 "all data in Settings \u203a Security.");
    }
    return {};
}

// Asking for the state the business already has writes nothing and adds no event. A missing or
// deleted business throws.
void Business::setArchived(Store& store, std::string_view entityID, bool archived, Instant now) {
    store.writer().write([&](Connection& connection) {
        auto entity = fetchEntity(connection, entityID);
        if (!entity || entity->deletedAt) {
            throw LifecycleFailure::notFound();
        }
        if (entity->archived == archived) {
            return;
        }
        const Arguments id{entity->id};
        // At least one other business must stay live and unarchived. The check comes before the
        // first change, and only for archiving.
        if (archived) {
            if (count(connection,
                      "SELECT count(*) FROM entity WHERE deleted_at IS NULL AND archived = 0 "
                      "AND id <> ?",
                      id) == 0) {
                throw LifecycleFailure::lastBusiness();
            }
            // Unarchiving does not reverse this: which sources were enabled before is not kept, so
            // they stay paused until something else enables them.
            connection.execute("UPDATE source SET enabled = 0 WHERE entity_id = ?", id);
        }
        entity->archived = archived;
        Record::update(connection, *entity);
        appendEvent(connection, entity->id, EventRecord::Kind::edited,
                    archived ? entity->name + " archived: read-only, its sources paused"
                             : entity->name + " unarchived",
                    now);
    });
}

// Writes the permission and its event only when the value changes. A business that cannot be found
// is passed over quietly, where setArchived throws.
void Business::setAccountantMayClose(Store& store, std::string_view entityID, bool mayClose,
                                     Instant now) {
    store.writer().write([&](Connection& connection) {
        auto entity = fetchEntity(connection, entityID);
        if (!entity || entity->accountantMayClose == mayClose) {
            return;
        }
        entity->accountantMayClose = mayClose;
        Record::update(connection, *entity);
        appendEvent(connection, entity->id, EventRecord::Kind::edited,
                    mayClose ? "The accountant may close and reopen periods"
                             : "Only the owner closes and reopens periods",
                    now);
    });
}

// The answer holds only for the moment of the call, so delete_ asks again inside its own write.
std::optional<Business::LifecycleFailure> Business::deletionBlocker(Store& store,
                                                                    std::string_view entityID) {
    return store.writer().read(
        [&](Connection& connection) { return blocker(connection, entityID); });
}

Business::Deletion Business::delete_(Store& store, std::string_view entityID,
                                     std::string_view typedName, Instant now) {
    // Lives outside the try block, so that the handler can still reach the list of moves.
    TrashMoves trash(store.folder(), entityID);
    Deletion done;
    try {
        done = store.writer().write([&](Connection& connection) {
            if (auto failure = blocker(connection, entityID)) {
                throw *failure;
            }
            auto entity = fetchEntity(connection, entityID);
            if (!entity) {
                throw LifecycleFailure::notFound();
            }
            // The typed text is trimmed but otherwise compared exactly: " Atlas " matches "Atlas",
            // "atlas" does not.
            if (trimmed(typedName) != entity->name) {
                throw LifecycleFailure::nameMismatch(entity->name);
            }
            const Arguments id{entity->id};

            Deletion deletion;
            std::vector<std::string> sources;
            // Read before the rows are deleted. The keychain references go back to the caller in
            // the result, because nothing here removes the keychain entries themselves.
            connection.forEachRow(
                "SELECT id, keychain_ref FROM source WHERE entity_id = ? ORDER BY rowid", id,
                [&](const Row& row) {
                    sources.push_back(row.get<std::string>(0));
                    if (auto reference = row.get<std::optional<std::string>>(1)) {
                        deletion.keychainRefs.push_back(std::move(*reference));
                    }
                });
            for (const auto& source : sources) {
                const Arguments sourceID{source};
                // The links from documents must be cleared while the messages still exist, since
                // the subquery finds them through their source. After that the messages and folder
                // states go, and the source row last.
                connection.execute("UPDATE document SET message_id = NULL WHERE message_id IN ("
                                   "SELECT id FROM message WHERE source_id = ?)",
                                   sourceID);
                connection.execute(
                    "UPDATE document_origin SET message_id = NULL WHERE message_id IN ("
                    "SELECT id FROM message WHERE source_id = ?)",
                    sourceID);
                connection.execute("DELETE FROM message WHERE source_id = ?", sourceID);
                connection.execute("DELETE FROM source_folder_state WHERE source_id = ?", sourceID);
                connection.execute("DELETE FROM folder_file_state WHERE source_id = ?", sourceID);
                connection.execute("DELETE FROM source WHERE id = ?", sourceID);
            }

            std::vector<std::string> documents;
            std::set<std::string> candidates;
            // Only live documents are taken, so one deleted earlier keeps its own date and is not
            // counted again.
            connection.forEachRow(
                "SELECT id, original_path FROM document WHERE entity_id = ? "
                "AND deleted_at IS NULL ORDER BY rowid",
                id, [&](const Row& row) {
                    documents.push_back(row.get<std::string>(0));
                    if (auto path = row.get<std::optional<std::string>>(1)) {
                        candidates.insert(std::move(*path));
                    }
                });
            const std::string stamp = DatabaseTimestamp::recordText(now);
            for (std::size_t i = 0; i < documents.size(); ++i) {
                // A document still waiting for review becomes rejected; any other status stays.
                // Both dates get the same text, made once above.
                connection.execute(
                    "UPDATE document SET deleted_at = ?, status = CASE status WHEN "
                    "'needs_review' THEN 'rejected' ELSE status END, updated_at = ? WHERE id = ?",
                    {stamp, stamp, documents[i]});
                DocumentIndex::remove(connection, documents[i]);
            }
            collectPaths(connection,
                         "SELECT original_path FROM document_origin WHERE original_path IS NOT "
                         "NULL AND document_id IN (",
                         ")", documents, candidates);
            collectPaths(connection, "SELECT path FROM derived_file WHERE document_id IN (", ")",
                         documents, candidates);

            // The set is in ascending text order already.
            std::vector<std::string> chosen;
            // This works only after the documents were marked deleted: before that, their own uses
            // would count and each file would stay. A file that a live document of another
            // business also uses gives at least 1 and is not moved.
            for (const auto& path : candidates) {
                if (count(connection, liveUses, {path}) == 0) {
                    chosen.push_back(path);
                }
            }

            // The row is kept and marked, and emptyTrash later measures the age of the trash from
            // this date.
            entity->deletedAt = now;
            entity->archived = true;
            Record::update(connection, *entity);

            // Moved inside the transaction, so that the event and the result
            // count what was moved, and put back should it not commit.
            for (const auto& path : chosen) {
                // Counts only real moves: of five chosen files with one missing from the disk,
                // four are reported.
                deletion.filesTrashed += trash.move(path) ? 1 : 0;
            }
            deletion.documents = static_cast<std::int64_t>(documents.size());
            appendEvent(connection, entity->id, EventRecord::Kind::deleted,
                        "Business " + entity->name + " deleted: " + std::to_string(sources.size()) +
                            " sources removed, " + std::to_string(deletion.documents) +
                            " documents and " + std::to_string(deletion.filesTrashed) +
                            " files to the trash for 30 days",
                        now);
            return deletion;
        });
    } catch (...) {
        // The database has rolled back by itself, the files have not. They return to their places
        // before the error goes on to the caller unchanged.
        trash.putBack();
        throw;
    }
    // The index lost every row of the business's documents.
    if (done.documents > 0) {
        // Runs after the commit, so a deletion that was rolled back does not cause it.
        store.optimizeSearchIndex();
    }
    return done;
}

// Removes the trash folders of businesses deleted more than the given number of days ago and
// returns how many went. A failure to read the list gives 0 instead of throwing, and a folder that
// cannot be removed is not counted, so a later call tries it again.
std::int64_t Business::emptyTrash(Store& store, int days, Instant now) {
    if (!store.folder()) {
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> deleted;
    try {
        deleted = store.writer().read([](Connection& connection) {
            std::vector<std::pair<std::string, std::string>> rows;
            connection.forEachRow(
                "SELECT id, deleted_at FROM entity WHERE deleted_at IS NOT NULL ORDER BY rowid", {},
                [&](const Row& row) {
                    rows.emplace_back(row.get<std::string>(0), row.get<std::string>(1));
                });
            return rows;
        });
    } catch (const std::exception&) {
        return 0;
    }
    // Widened to 64 bits before multiplying, so a large number of days does not overflow an int.
    // 30 days make 2,592,000 seconds.
    const auto age = std::chrono::seconds(static_cast<std::int64_t>(days) * 86400);
    std::int64_t removed = 0;
    for (const auto& [id, deletedAt] : deleted) {
        const auto when = DatabaseTimestamp::fromText(deletedAt);
        const std::string path = "trash/business-" + id;
        try {
            Store::checkStorePath(path);
        } catch (const OriginalsError&) {
            continue;
        }
        const fs::path folder = *store.folder() / path;
        std::error_code error;
        // A date that cannot be read keeps the folder, and so does an age of exactly the limit: at
        // 30 days it stays, one second later it may go. A folder purged earlier fails the
        // directory check, so its business is passed over and not counted twice.
        if (!when || now - *when <= age || !fs::is_directory(fs::symlink_status(folder, error))) {
            continue;
        }
        // Stored files are read-only; open everything up so it can go.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code ignored;
            // Changing permissions follows a symbolic link and would alter the file it points to,
            // so links are left alone. A directory is opened up before the iterator steps into it,
            // which lets the walk reach what is inside.
            if (!it->is_symlink(ignored)) {
                fs::permissions(it->path(), static_cast<fs::perms>(0755), ignored);
            }
        }
        // An error from the walk must not decide the result. The removal is tried in any case, and
        // its outcome alone says whether the folder counts.
        error.clear();
        fs::remove_all(folder, error);
        if (!error) {
            ++removed;
        }
    }
    return removed;
}

} // namespace rz
