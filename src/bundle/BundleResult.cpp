/*
 * Builds the errors that explain why a bundle was not made and answers two questions about
 * documents and finished bundles. The named factories share one private constructor and fill in
 * just the strings their case uses, leaving the others empty. The stored case then decides which
 * sentence and which name the error reports.
 */
#include "bundle/BundleResult.h"

#include "core/Localized.h"

#include <algorithm>
#include <utility>

namespace rz {

// The four strings have the same type, so a swapped pair would still compile; keep the order
// label, ledger number, vendor, date. The base class gets the same text for every case, so the
// details come from description().
BundleError::BundleError(Case errorCase, std::string label, std::string ledgerNo, std::string vendor,
                         std::string date)
    : Error("bundle error"),
      case_(errorCase),
      label_(std::move(label)),
      ledgerNo_(std::move(ledgerNo)),
      vendor_(std::move(vendor)),
      date_(std::move(date)) {}

BundleError BundleError::nothingToHandOver(std::string displayLabel) {
    return BundleError(Case::nothingToHandOver, std::move(displayLabel), {}, {}, {});
}

BundleError BundleError::originalMissing(std::string ledgerNo, std::string vendor, std::string date) {
    return BundleError(Case::originalMissing, {}, std::move(ledgerNo), std::move(vendor),
                       std::move(date));
}

BundleError BundleError::checksumMismatch(std::string ledgerNo, std::string vendor,
                                          std::string date) {
    return BundleError(Case::checksumMismatch, {}, std::move(ledgerNo), std::move(vendor),
                       std::move(date));
}

BundleError BundleError::noStoreFolder() {
    return BundleError(Case::noStoreFolder, {}, {}, {}, {});
}

BundleError BundleError::emptyCoverSheet() {
    return BundleError(Case::emptyCoverSheet, {}, {}, {}, {});
}

// The values in braces follow the order of the placeholders: ledger number A-7, vendor Baker and
// date 3 May give "The original of A-7 (Baker, 3 May)". A translation or edit has to respect that
// order.
std::string BundleError::description() const {
    switch (case_) {
    case Case::nothingToHandOver:
        return L("%@ has nothing to hand over yet: approve some documents first.", {label_},
                 "Shown when a hand-over is asked for a period without approved documents; the "
                 "placeholder is the period, such as March 2025");
    case Case::originalMissing:
        return L("The original of %@ (%@, %@) is missing from the store. Run Verify store in "
                 "Settings before handing this period over.",
                 {ledgerNo_, vendor_, date_},
                 "Shown when a document's file is gone; the placeholders are its ledger number, "
                 "vendor and date");
    case Case::checksumMismatch:
        return L("The original of %@ (%@, %@) doesn't match its checksum. Run Verify store in "
                 "Settings before handing this period over.",
                 {ledgerNo_, vendor_, date_},
                 "Shown when a document's file changed since it was stored; the placeholders are "
                 "its ledger number, vendor and date");
    case Case::noStoreFolder:
        return L("Bundles need a store folder on disk.", {},
                 "Shown when a hand-over is asked of a store held only in memory");
    case Case::emptyCoverSheet:
        return L("The cover sheet couldn't be drawn, so no bundle was made.", {},
                 "Shown when drawing a bundle's cover sheet gave no page");
    }
    // Reached only if case_ holds none of the listed values. Without a default label, compilers
    // can warn when a new case is not handled above.
    return {};
}

std::optional<std::string> BundleError::errorCaseName() const {
    switch (case_) {
    case Case::nothingToHandOver:
        return "nothingToHandOver";
    case Case::originalMissing:
        return "originalMissing";
    case Case::checksumMismatch:
        return "checksumMismatch";
    // These two cases report no name, so callers must cope with an empty optional.
    case Case::noStoreFolder:
    case Case::emptyCoverSheet:
        return std::nullopt;
    }
    return std::nullopt;
}

// Rejection alone is not enough: a rejected document whose number is absent or "" gives false.
// has_value() has to be tested before the number is dereferenced.
bool isVoided(const DocumentRecord& document) {
    return document.status == DocumentRecord::Status::rejected && document.ledgerNo.has_value() &&
           !document.ledgerNo->empty();
}

// The answer is derived from the warnings alone, so dropping notSigned from the list would turn it
// to true. An empty list gives true, as does one holding only overMailLimit.
bool coverSheetSigned(const BundleResult& bundle) {
    return std::none_of(bundle.warnings.begin(), bundle.warnings.end(),
                        [](const BundleWarning& warning) {
                            return warning.warningCase() == BundleWarning::Case::notSigned;
                        });
}

} // namespace rz
