/*
 * Pairs each failure case with its message and system error number through the static factories,
 * the two cases outside the file system storing 0 as that number.
 */
#include "store/crypto/PageCodecError.h"

#include <cstring>

namespace rz {

PageCodecError::PageCodecError(Case errorCase, std::string description, int systemError)
    : Error(std::move(description)), case_(errorCase), systemError_(systemError) {}

PageCodecError PageCodecError::invalidKeyText() {
    // The text itself is never part of the message: it is a key.
    return PageCodecError(Case::invalidKeyText,
                          "the key is not a raw key x'…' of 64 hexadecimal digits", 0);
}

// For example, ENOENT with "syncing the re-keyed copy" reads "syncing the re-keyed copy failed: No
// such file or directory" on Linux.
PageCodecError PageCodecError::fileSystem(int errorNumber, std::string operation) {
    return PageCodecError(Case::fileSystem, operation + " failed: " + std::strerror(errorNumber),
                          errorNumber);
}

PageCodecError PageCodecError::cryptography(std::string operation) {
    return PageCodecError(Case::cryptography, "the cryptographic library refused " + operation, 0);
}

std::optional<std::string> PageCodecError::errorCaseName() const {
    if (case_ == Case::fileSystem) {
        return "fileSystem";
    }
    // The other two cases stay distinct through errorNumber(), which gives 0 and 2.
    return std::nullopt;
}

} // namespace rz
