#pragma once

#include "core/Instant.h"

#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A message written out as an RFC 5322 file with its attachments in MIME
// parts (".eml"), for a person whose mail program took no message to open
// in the mail program of their choice. Marked as not sent yet, so that mail
// programs that know the mark open it as a draft.
struct DraftMessage {
    struct Attachment {
        // The file's own name; only its last path component is written.
        std::string name;
        std::string bytes;
    };

    std::vector<std::string> to;
    std::string subject;
    std::string body;
    std::vector<Attachment> attachments;

    // The message's text with CRLF line ends, dated `date` (in UTC). Text
    // of any language goes in as UTF-8, encoded so that the file stays
    // seven-bit. Throws std::invalid_argument for a recipient that could
    // change the message's headers (control characters, white space, no
    // "@").
    std::string text(Instant date) const;
};

} // namespace rz
