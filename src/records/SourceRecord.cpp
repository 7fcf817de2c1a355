/*
 * Builds new source records and converts their folder and sender lists to and from the JSON text
 * held in a column. Both writers share one serialiser but differ on an empty list, which the
 * folder writer keeps as an array and the sender writer turns into an absent value. The reader
 * serves both kinds of list and leaves it to its caller to decide what an absent result means.
 */
#include "records/SourceRecord.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace rz {
namespace {

constexpr auto sourceKinds = rawTextCases<SourceRecord::Kind>({
    {SourceRecord::Kind::imap, "imap"},
    {SourceRecord::Kind::folder, "folder"},
    {SourceRecord::Kind::lanIphone, "lan_iphone"},
    {SourceRecord::Kind::manual, "manual"},
});

// Compact; ill-formed UTF-8 in a name (a server's folder name, say) is
// replaced rather than failing the save.
std::string compactArray(const std::vector<std::string>& texts) {
    // The -1 keeps the array on one line and the false leaves non-ASCII letters unescaped. The
    // library's default error handler would throw on ill-formed UTF-8.
    return nlohmann::json(texts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

SourceRecord SourceRecord::create(std::string id, std::string entityId, Kind kind,
                                  std::string displayName, std::optional<Blob> bookmark,
                                  std::optional<bool> watchRecursive, Instant createdAt) {
    return SourceRecord{.id = std::move(id),
                        .entityId = std::move(entityId),
                        .kind = kind,
                        .displayName = std::move(displayName),
                        .enabled = true,
                        .createdAt = createdAt,
                        .lastSyncAt = std::nullopt,
                        .lastSyncSummary = std::nullopt,
                        .bookmark = std::move(bookmark),
                        .watchRecursive = watchRecursive,
                        .leaveOriginals = true,
                        .pickAllPdfs = false,
                        .host = std::nullopt,
                        .port = std::nullopt,
                        .tls = std::nullopt,
                        .username = std::nullopt,
                        .auth = std::nullopt,
                        .keychainRef = std::nullopt,
                        .provider = std::nullopt,
                        .sinceDate = std::nullopt,
                        .foldersJson = std::nullopt,
                        .excludedFoldersJson = std::nullopt,
                        .allowSendersJson = std::nullopt,
                        .denySendersJson = std::nullopt,
                        .pickAttachments = true,
                        .pickReceiptEmails = true};
}

// No folders gives "[]", which reads back as an empty list and so stays distinct from an absent
// one.
std::string SourceRecord::folderListJson(const std::vector<std::string>& folders) {
    return compactArray(folders);
}

std::optional<std::string> SourceRecord::senderListJson(const std::vector<std::string>& senders) {
    if (senders.empty()) {
        return std::nullopt;
    }
    return compactArray(senders);
}

std::optional<std::vector<std::string>>
SourceRecord::listFromJson(const std::optional<std::string>& json) {
    if (!json) {
        return std::nullopt;
    }
    // The false turns off parse exceptions: malformed text yields a discarded value, which is no
    // array and leaves by the same exit as a JSON object or number.
    const auto parsed = nlohmann::json::parse(*json, nullptr, false);
    if (!parsed.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& element : parsed) {
        // One element of another type rejects the whole list, so ["a", 1] reads as absent and not
        // as just "a".
        if (!element.is_string()) {
            return std::nullopt;
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

RZ_RAW_TEXT_CASES(SourceRecord::Kind, sourceKinds);

} // namespace rz
