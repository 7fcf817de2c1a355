#include "sign/SignatureAlgorithm.h"

namespace rz {

DER::Bytes algorithmIdentifier(SignatureAlgorithm algorithm) {
    switch (algorithm) {
    case SignatureAlgorithm::ecdsaSHA256:
        return DER::algorithm("1.2.840.10045.4.3.2", false);
    case SignatureAlgorithm::rsaPKCS1SHA256:
        break;
    }
    return DER::algorithm("1.2.840.113549.1.1.11", true);
}

} // namespace rz
