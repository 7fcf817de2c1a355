#pragma once

#include "core/Error.h"

#include <string>

namespace rz {

// OpenSSL refused a primitive the key hierarchy relies on: the random
// generator, AES-GCM or a key derivation. Not a fault of the data; the
// operation that needed it has done nothing.
class CryptographyError : public Error {
public:
    explicit CryptographyError(std::string operation);

    const std::string& operation() const { return operation_; }
    std::string errorDomain() const override { return "Store.CryptographyError"; }

private:
    std::string operation_;
};

} // namespace rz
