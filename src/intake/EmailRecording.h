#pragma once

#include "mail/MIMEPart.h"
#include "mail/MessageFile.h"

#include <cstdint>
#include <optional>

namespace rz {

// Which parts of an e-mail message carry a document of their own, alike for
// the message's recorded attachment count and for the parts taken in.
namespace EmailRecording {

// A part carries a document when it is not the body part, not a multipart
// container and not an image shown inside the body (an image with a content
// id that is not marked as an attachment), and it is a forwarded message,
// marked as an attachment or named.
bool carriesDocument(const MIMEPart& part, const std::optional<MIMEPart>& body);

// How many parts of the message carry a document.
std::int64_t attachmentCount(const MessageFile& message);

} // namespace EmailRecording

} // namespace rz
