/*
 * Gives each refusal of the intake a fixed code, handed to the Error base, and a localized
 * sentence for the person.
 */
#include "intake/IngestItem.h"

#include "core/Localized.h"

namespace rz {

namespace {

const char* ingestErrorCode(IngestError::Case errorCase) {
    switch (errorCase) {
    case IngestError::Case::noEntity:
        return "noEntity";
    case IngestError::Case::tooLarge:
        return "tooLarge";
    case IngestError::Case::noStoreFolder:
        return "noStoreFolder";
    case IngestError::Case::diskNearlyFull:
        return "diskNearlyFull";
    }
    // Reached only by a value that is no enumerator; with no default, compilers can warn about a
    // case added without a code.
    return "unknown";
}

} // namespace

// Case::tooLarge, for example, hands the base "IngestError.tooLarge", which is never localized.
IngestError::IngestError(Case errorCase)
    : Error(std::string("IngestError.") + ingestErrorCode(errorCase)), case_(errorCase) {}

std::string IngestError::description() const {
    switch (case_) {
    case Case::noEntity:
        return L(
            "Set up your business first: Rizozazez Zudur needs to know whose paperwork this is.");
    case Case::tooLarge:
        return L("This file is larger than 500 MB. Split it first (Tools \u2192 Split).");
    case Case::noStoreFolder:
        return L("Documents need a store folder on disk.");
    case Case::diskNearlyFull:
        return L("The disk holding the store is nearly full, so nothing more is taken in. Free "
                 "some space, then add the files again.");
    }
    return {};
}

} // namespace rz
