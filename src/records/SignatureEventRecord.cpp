/*
 * Builds a new signature event from the five facts its caller must supply, with the certificate,
 * placement, timestamp and certification details left for the caller to fill in.
 */
#include "records/SignatureEventRecord.h"

#include <utility>

namespace rz {

SignatureEventRecord SignatureEventRecord::create(std::string id, std::string documentId,
                                                  std::string signedPath, bool visible,
                                                  Instant signedAt) {
    // `visible` is stored as given and nothing is derived from it: even when it is true, the page
    // and rectangle start absent and have to be set on the returned record.
    return SignatureEventRecord{.id = std::move(id),
                                .documentId = std::move(documentId),
                                .signedPath = std::move(signedPath),
                                .certificateId = std::nullopt,
                                .visible = visible,
                                .page = std::nullopt,
                                .bboxJson = std::nullopt,
                                .tsaUrl = std::nullopt,
                                .tsaTokenSha256 = std::nullopt,
                                .signedAt = signedAt,
                                .reason = std::nullopt,
                                .location = std::nullopt,
                                .level = std::nullopt,
                                .docmdp = std::nullopt};
}

} // namespace rz
