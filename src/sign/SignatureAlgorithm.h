#pragma once

#include "sign/DER.h"

namespace rz {

// How a signing identity signs, in the order the signature value's
// AlgorithmIdentifier names them.
enum class SignatureAlgorithm {
    ecdsaSHA256,    // ECDSA over SHA-256; the value is the DER SEQUENCE { r, s }
    rsaPKCS1SHA256, // RSASSA-PKCS1-v1_5 with SHA-256
};

// The DER AlgorithmIdentifier that goes into a CMS SignerInfo: ECDSA with
// SHA-256 without parameters, RSA with SHA-256 with a NULL parameter.
DER::Bytes algorithmIdentifier(SignatureAlgorithm algorithm);

} // namespace rz
