#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rz {

// The counts of one mailbox sync. A run starts with every count at 0; the
// sync and the message handler raise them as they go.
struct MailSyncSummary {
    // Folders examined in the run.
    std::int64_t folders = 0;
    // Messages handed to the message handler.
    std::int64_t messages = 0;
    // Attachment parts fetched.
    std::int64_t attachmentsFetched = 0;
    // Receipt e-mails rendered to PDF.
    std::int64_t emailsRendered = 0;
    // Bytes of message parts fetched.
    std::int64_t bytesFetched = 0;
    // Documents the intake pipeline created.
    std::int64_t documents = 0;
    // Files the pipeline found already in the library.
    std::int64_t duplicates = 0;
    // Messages and parts that were ignored.
    std::int64_t ignored = 0;
    // Parts and e-mails that could not be fetched, rendered or taken in.
    std::int64_t failed = 0;
    // Wall-clock length of the run.
    double seconds = 0;

    // The one line kept in English on the mailbox's row and in its sync event:
    // "Work · 12 s · 1,234 messages looked at · 12 attachments fetched ·
    // 5 documents kept · 3 ignored. Nothing in the mailbox was changed."
    // Counts that are 0 are left out, except messages, attachments and
    // documents; folders and bytes never appear.
    std::string sentence(std::string_view name) const;
    // The same line in the interface language, for showing a run's outcome.
    std::string localizedSentence(std::string_view name) const;
    // The mailbox's name and the counts back from a stored line, when it is
    // one `sentence` writes (the run's length to the line's precision).
    static std::optional<std::pair<std::string, MailSyncSummary>> read(std::string_view line);

    bool operator==(const MailSyncSummary&) const = default;
};

} // namespace rz
