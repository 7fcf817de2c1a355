/*
 * Builds the record of a freshly made bundle and ties the sending channels to their raw texts.
 */
#include "records/BundleRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto bundleChannels = rawTextCases<BundleRecord::SentVia>({
    {BundleRecord::SentVia::mail, "mail"},
    {BundleRecord::SentVia::saved, "saved"},
});

} // namespace

// Takes its values as given and does not check that they agree: a period bundle passes a period
// and no supplement number, a supplement bundle passes both. For a span bundle the caller leaves
// the period absent and sets periodIdsJson on the result.
BundleRecord BundleRecord::create(std::string id, std::string entityId,
                                  std::optional<std::string> periodId,
                                  std::optional<std::int64_t> supplementNo, std::int64_t parts,
                                  std::optional<std::string> presetId, Instant createdAt,
                                  std::string path, std::string sha256, std::int64_t docCount,
                                  std::optional<std::string> optionsJson) {
    return BundleRecord{.id = std::move(id),
                        .entityId = std::move(entityId),
                        .periodId = std::move(periodId),
                        .periodIdsJson = std::nullopt,
                        .supplementNo = supplementNo,
                        .parts = parts,
                        .presetId = std::move(presetId),
                        .createdAt = createdAt,
                        .path = std::move(path),
                        .sha256 = std::move(sha256),
                        .docCount = docCount,
                        .optionsJson = std::move(optionsJson),
                        .sentToContactId = std::nullopt,
                        .sentAt = std::nullopt,
                        .sentVia = std::nullopt};
}

RZ_RAW_TEXT_CASES(BundleRecord::SentVia, bundleChannels);

} // namespace rz
