/*
 * Composes the message from the operation's name before moving that name into the member.
 */
#include "store/crypto/CryptographyError.h"

namespace rz {

CryptographyError::CryptographyError(std::string operation)
    : Error("the cryptographic library refused " + operation), operation_(std::move(operation)) {}

} // namespace rz
