#pragma once

#include "core/Error.h"
#include "records/BundleRecord.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// Something the person handing a bundle over should know, though the bundle was made.
class BundleWarning {
public:
    enum class Case { needsReview, overMailLimit, notSigned, notesLeftOut };

    // Documents left out because they still need review.
    static BundleWarning needsReview(std::int64_t count) { return {Case::needsReview, count}; }
    // The largest part is larger than most mail accepts.
    static BundleWarning overMailLimit(std::int64_t bytes) { return {Case::overMailLimit, bytes}; }
    static BundleWarning notSigned() { return {Case::notSigned, 0}; }
    // The documents' notes could not be exported, so the bundle carries none.
    static BundleWarning notesLeftOut() { return {Case::notesLeftOut, 0}; }

    Case warningCase() const { return case_; }
    // The count of documents or the size in bytes; 0 otherwise.
    std::int64_t value() const { return value_; }
    bool operator==(const BundleWarning&) const = default;

private:
    BundleWarning(Case warningCase, std::int64_t value) : case_(warningCase), value_(value) {}
    Case case_;
    std::int64_t value_;
};

// Why a bundle was not made.
class BundleError : public Error {
public:
    enum class Case { nothingToHandOver, originalMissing, checksumMismatch, noStoreFolder, emptyCoverSheet };

    static BundleError nothingToHandOver(std::string displayLabel);
    static BundleError originalMissing(std::string ledgerNo, std::string vendor, std::string date);
    static BundleError checksumMismatch(std::string ledgerNo, std::string vendor, std::string date);
    static BundleError noStoreFolder();
    // The cover sheet's drawer returned nothing.
    static BundleError emptyCoverSheet();

    Case errorCase() const { return case_; }
    // The scope's display label, for nothingToHandOver.
    const std::string& label() const { return label_; }
    const std::string& ledgerNo() const { return ledgerNo_; }
    const std::string& vendor() const { return vendor_; }
    const std::string& date() const { return date_; }
    // The sentence shown to the person.
    std::string description() const;

    bool operator==(const BundleError& other) const {
        return case_ == other.case_ && label_ == other.label_ && ledgerNo_ == other.ledgerNo_ &&
               vendor_ == other.vendor_ && date_ == other.date_;
    }
    std::string errorDomain() const override { return "Export.BundleError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    BundleError(Case errorCase, std::string label, std::string ledgerNo, std::string vendor,
                std::string date);
    Case case_;
    std::string label_;
    std::string ledgerNo_;
    std::string vendor_;
    std::string date_;
};

// What came of a bundle that was made.
struct BundleResult {
    BundleRecord record;
    // The part files in the destination folder, in part order.
    std::vector<std::filesystem::path> files;
    // The scope's file label.
    std::string label;
    std::int64_t documents = 0;
    std::int64_t voids = 0;
    // The size of all parts together.
    std::int64_t bytes = 0;
    std::vector<BundleWarning> warnings;
};

// A numbered document that was voided: rejected, and keeping its ledger number.
bool isVoided(const DocumentRecord& document);
// Whether the bundle's cover sheet carries a signature: it was built without
// the warning that says it is not signed.
bool coverSheetSigned(const BundleResult& bundle);

} // namespace rz
