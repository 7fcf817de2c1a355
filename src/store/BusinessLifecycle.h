#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "store/Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// How a business ends its working life: archived (kept, read-only, its
// sources paused) or deleted (only while its books hold nothing that must
// stay; its stored files go to a trash folder emptied after a while).
namespace Business {

class LifecycleFailure : public Error {
public:
    enum class Case { nameMismatch, closedPeriods, bundlesSent, numbered, notFound, lastBusiness };

    static LifecycleFailure nameMismatch(std::string name);
    static LifecycleFailure closedPeriods(std::string name, std::int64_t count);
    static LifecycleFailure bundlesSent(std::string name, std::int64_t count);
    static LifecycleFailure numbered(std::string name, std::int64_t count);
    static LifecycleFailure notFound();
    static LifecycleFailure lastBusiness();

    Case errorCase() const { return case_; }
    const std::string& name() const { return name_; }
    std::int64_t count() const { return count_; }
    std::string description() const;
    bool operator==(const LifecycleFailure& other) const {
        return case_ == other.case_ && name_ == other.name_ && count_ == other.count_;
    }

    std::string errorDomain() const override { return "Store.Business.LifecycleFailure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    LifecycleFailure(Case errorCase, std::string name, std::int64_t count);
    Case case_;
    std::string name_;
    std::int64_t count_;
};

// What a deletion did.
struct Deletion {
    // The password keyring items of the removed mailboxes, for the caller to
    // remove, in the order the sources were read.
    std::vector<std::string> keychainRefs;
    // Documents marked deleted.
    std::int64_t documents = 0;
    // Stored files actually moved to the business's trash folder.
    std::int64_t filesTrashed = 0;
    bool operator==(const Deletion&) const = default;
};

// Archives or unarchives a business. Archiving pauses its sources and is
// refused for the last business that is neither archived nor deleted;
// unarchiving leaves the sources paused. Throws LifecycleFailure (notFound,
// lastBusiness) and the database's errors.
void setArchived(Store& store, std::string_view entityID, bool archived, Instant now);

// Sets whether the accountant may close and reopen periods; an unknown
// business, or the value it already has, changes nothing.
void setAccountantMayClose(Store& store, std::string_view entityID, bool mayClose, Instant now);

// What forbids deleting the business, or nothing when it may be deleted.
std::optional<LifecycleFailure> deletionBlocker(Store& store, std::string_view entityID);

// Deletes a business whose stored name the user typed (surrounding blanks
// trimmed, letter case kept): removes its sources and their mail, marks its
// documents deleted and takes them out of search, moves the stored files no
// live document still uses to "trash/business-<id>", and marks the business
// deleted, all in one transaction. A file that cannot be moved stays where
// it is and is not counted. Throws LifecycleFailure and the database's
// errors; a failure changes nothing and leaves every file in place.
Deletion delete_(Store& store, std::string_view entityID, std::string_view typedName, Instant now);

// Removes the trash folder of every business deleted more than `days` days
// before `now`, and returns how many it removed. Never throws.
std::int64_t emptyTrash(Store& store, int days, Instant now);

} // namespace Business

} // namespace rz
