#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "records/CategoryRecord.h"
#include "records/Connection.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rz {

class Store;

// A business's chart of categories: adding, renaming, accountant codes,
// archiving and the order of the list. Each operation is one write
// transaction; every change but a move appends an "edited" event. Names are
// unique within a business without regard to case, archived ones included.
class Categories {
public:
    class Failure : public Error {
    public:
        enum class Case { nameMissing, nameTaken, notFound };

        static Failure nameMissing() { return Failure(Case::nameMissing, {}); }
        static Failure nameTaken(std::string name) {
            return Failure(Case::nameTaken, std::move(name));
        }
        static Failure notFound() { return Failure(Case::notFound, {}); }

        Case errorCase() const { return case_; }
        // The name of nameTaken.
        const std::string& name() const { return name_; }
        std::string description() const;
        bool operator==(const Failure& other) const {
            return case_ == other.case_ && name_ == other.name_;
        }
        std::string errorDomain() const override { return "Ledger.Categories.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case errorCase, std::string name)
            : Error("category failure"), case_(errorCase), name_(std::move(name)) {}
        Case case_;
        std::string name_;
    };

    explicit Categories(Store& store) : store_(store) {}

    // Adds a category to the active business, after the others in the list.
    // Throws notFound without an active business.
    CategoryRecord add(std::string_view name, CategoryRecord::Kind kind, Instant now);
    void rename(std::string_view categoryId, std::string_view name, Instant now);
    // An empty code (after trimming) clears it.
    void setCode(std::string_view categoryId, std::string_view code, Instant now);
    // The same inside a write transaction the caller holds.
    static void setCode(std::string_view categoryId, std::string_view code, Instant now,
                        Connection& connection);
    void setArchived(std::string_view categoryId, bool archived, Instant now);
    // Moves the category `offset` places along its business's list (negative
    // towards the start); nothing happens when that leaves the list.
    void move(std::string_view categoryId, std::int64_t offset);

private:
    Store& store_;
};

} // namespace rz
