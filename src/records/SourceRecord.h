#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "records/DatabaseValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace rz {

// One place a business's documents arrive from: an IMAP mailbox, a watched
// folder, a phone on the local network, or the business's source for things
// added by hand. Holds its settings and the outcome of its last sync.
struct SourceRecord {
    enum class Kind { imap, folder, lanIphone, manual };

    std::string id;
    std::string entityId;
    Kind kind;
    std::string displayName;
    // False while the source is paused.
    bool enabled = false;
    Instant createdAt;
    std::optional<Instant> lastSyncAt;
    std::optional<std::string> lastSyncSummary;
    // A watched folder's bookmark data, which reopens the folder.
    std::optional<Blob> bookmark;
    // A watched folder: whether files in its subfolders are taken too.
    std::optional<bool> watchRecursive;
    // Always true: the table refuses anything else.
    bool leaveOriginals = false;
    bool pickAllPdfs = false;
    std::optional<std::string> host;
    std::optional<std::int64_t> port;
    // "tls" or "starttls".
    std::optional<std::string> tls;
    std::optional<std::string> username;
    // "password" or "oauth2".
    std::optional<std::string> auth;
    // The account name of the mailbox's secret in the keyring.
    std::optional<std::string> keychainRef;
    // "gmail", "icloud", "fastmail", "outlook" or "generic".
    std::optional<std::string> provider;
    // The oldest day of mail the mailbox reads.
    std::optional<LocalDate> sinceDate;
    // The four lists are JSON arrays of texts (see the list helpers below),
    // replaced whole by their writers and never checked here.
    std::optional<std::string> foldersJson;
    std::optional<std::string> excludedFoldersJson;
    std::optional<std::string> allowSendersJson;
    std::optional<std::string> denySendersJson;
    bool pickAttachments = false;
    bool pickReceiptEmails = false;

    // A new source: enabled, leaving originals in place, picking attachments
    // and receipt e-mails but not every PDF, every other optional absent.
    static SourceRecord create(std::string id, std::string entityId, Kind kind,
                               std::string displayName, std::optional<Blob> bookmark,
                               std::optional<bool> watchRecursive, Instant createdAt);

    // The folder list as stored: always an array, an empty one too.
    static std::string folderListJson(const std::vector<std::string>& folders);
    // A sender list as stored: absent for an empty list.
    static std::optional<std::string> senderListJson(const std::vector<std::string>& senders);
    // The texts of a stored list; absent when the text is absent or is not a
    // JSON array of texts. A sender list reads that as empty; a folder list
    // falls back to the mailbox's default folders.
    static std::optional<std::vector<std::string>>
    listFromJson(const std::optional<std::string>& json);

    bool operator==(const SourceRecord&) const = default;

    static constexpr std::string_view databaseTableName = "source";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(SourceRecord, id),
                          RZ_COLUMN(SourceRecord, entityId),
                          RZ_COLUMN(SourceRecord, kind),
                          RZ_COLUMN(SourceRecord, displayName),
                          RZ_COLUMN(SourceRecord, enabled),
                          RZ_COLUMN(SourceRecord, createdAt),
                          RZ_COLUMN(SourceRecord, lastSyncAt),
                          RZ_COLUMN(SourceRecord, lastSyncSummary),
                          RZ_COLUMN(SourceRecord, bookmark),
                          RZ_COLUMN(SourceRecord, watchRecursive),
                          RZ_COLUMN(SourceRecord, leaveOriginals),
                          RZ_COLUMN(SourceRecord, pickAllPdfs),
                          RZ_COLUMN(SourceRecord, host),
                          RZ_COLUMN(SourceRecord, port),
                          RZ_COLUMN(SourceRecord, tls),
                          RZ_COLUMN(SourceRecord, username),
                          RZ_COLUMN(SourceRecord, auth),
                          RZ_COLUMN(SourceRecord, keychainRef),
                          RZ_COLUMN(SourceRecord, provider),
                          RZ_COLUMN(SourceRecord, sinceDate),
                          RZ_COLUMN(SourceRecord, foldersJson),
                          RZ_COLUMN(SourceRecord, excludedFoldersJson),
                          RZ_COLUMN(SourceRecord, allowSendersJson),
                          RZ_COLUMN(SourceRecord, denySendersJson),
                          RZ_COLUMN(SourceRecord, pickAttachments),
                          RZ_COLUMN(SourceRecord, pickReceiptEmails)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(SourceRecord, id)}; }
};

std::string_view toRaw(SourceRecord::Kind kind);

template <>
std::optional<SourceRecord::Kind> fromRaw<SourceRecord::Kind>(std::string_view raw);

template <>
std::span<const SourceRecord::Kind> allCases<SourceRecord::Kind>();

} // namespace rz
