#pragma once

#include "sign/DER.h"

#include <initializer_list>
#include <string>

namespace rz {

// The digests signing needs, over bytes in memory.
namespace Digest {

DER::Bytes sha256(DER::ByteView bytes);
// The SHA-256 of the parts one after the other, without joining them.
DER::Bytes sha256(std::initializer_list<DER::ByteView> parts);
DER::Bytes sha1(DER::ByteView bytes);
// Two lower-case hexadecimal digits per byte, nothing between them.
std::string hex(DER::ByteView bytes);

} // namespace Digest
} // namespace rz
