#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Documents across the businesses of one store: filing a document under
// another business, and finding the same document filed elsewhere.
class Entities {
public:
    class Failure : public Error {
    public:
        enum class Case { closed, notFound, sameBusiness };

        // The label of the document's closed period and its business's name.
        static Failure closed(std::string periodLabel, std::string businessName);
        static Failure notFound();
        static Failure sameBusiness();

        Case errorCase() const { return case_; }
        const std::string& periodLabel() const { return periodLabel_; }
        const std::string& businessName() const { return businessName_; }
        std::string description() const;

        bool operator==(const Failure& other) const {
            return case_ == other.case_ && periodLabel_ == other.periodLabel_ &&
                   businessName_ == other.businessName_;
        }
        std::string errorDomain() const override { return "Ledger.Entities.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case errorCase, std::string periodLabel, std::string businessName);
        Case case_;
        std::string periodLabel_;
        std::string businessName_;
    };

    // A document of another business that is the same as the given one.
    struct AlsoIn {
        std::string business;
        std::string entityID;
        std::string documentID;
        std::optional<std::string> ledgerNo;
        DocumentRecord::Status status;
        // The same original file; else the same number, total, currency and
        // vendor.
        bool sameFile = false;

        bool operator==(const AlsoIn&) const = default;
    };

    explicit Entities(Store& store) : store_(store) {}

    // Files the document under the business `targetEntityId`, in review there,
    // with its category and vendor taken by name among that business's own.
    // A document that carries a ledger number leaves it behind as a void and
    // continues as a copy: returns the id the document has in the target.
    std::string move(std::string_view documentId, std::string_view targetEntityId, Instant now);

    // The same document in other businesses, oldest first; rejected and
    // deleted documents and deleted businesses are left out.
    std::vector<AlsoIn> alsoIn(std::string_view documentId);

private:
    Store& store_;
};

} // namespace rz
