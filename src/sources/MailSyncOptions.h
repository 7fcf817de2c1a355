#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// How one mailbox sync runs. `MailSyncOptions()` is what the application uses.
struct MailSyncOptions {
    // The most messages one run hands to the message handler, over all
    // folders; none means no cap.
    std::optional<std::int64_t> maxMessages;
    // Each message is only recorded: no part of it is fetched and no document
    // is made of it.
    bool envelopesOnly = false;
    // Folder names read instead of the mailbox's saved list.
    std::optional<std::vector<std::string>> folders;
    // How many UIDs one UID FETCH asks for; 1 or more.
    std::int64_t batchSize = 500;

    bool operator==(const MailSyncOptions&) const = default;
};

} // namespace rz
