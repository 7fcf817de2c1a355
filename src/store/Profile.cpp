/*
 * Turns a profile into the text that is stored for it, and a profile failure into the localized
 * message a person reads.
 */
#include "store/Profile.h"

#include "core/Localized.h"

namespace rz {

// An accountant named Sam gives "accountant:Sam"; the prefix keeps even an accountant named
// "owner" distinct from the owner.
std::string Profile::stored() const {
    return name_ ? std::string(accountantPrefix) + *name_ : std::string("owner");
}

std::string ProfileFailure::description() const {
    switch (case_) {
    case Case::bundleCopy:
        return L("A bundle always opens as the accountant's read-only copy.");
    case Case::noRecoveryKey:
        return L("This store was made before recovery keys, so how it opens can't be changed "
                 "here.");
    case Case::nameMissing:
        return L("Type the accountant's name; it goes on their notes and approvals.");
    case Case::madeOnThisComputer:
        return L("This store was made on this computer, so it opens here as the owner's. Your "
                 "accountant opens it on their own computer.");
    }
    // Reached only by a value outside the enumeration; without a default label, a compiler can
    // warn about a new case that has no message.
    return {};
}

} // namespace rz
