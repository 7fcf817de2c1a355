#pragma once

#include "core/Instant.h"
#include "mail/IMAPValue.h"
#include "mail/MessageSummary.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads untagged FETCH responses: the items of one message, its summary, its
// arrival time, envelope and body structure. Pure functions of the parsed
// values that never throw: what does not fit gives no result or fewer fields.
namespace rz::FetchInterpreter {

// The FETCH items of one untagged response by upper-cased name ("UID",
// "BODY[1.2]"); absent when the response is not a FETCH. A later item of the
// same name replaces an earlier one.
std::optional<std::map<std::string, IMAPValue>> items(const std::vector<IMAPValue>& values);
// The same, taking the values apart instead of copying them (a body can be large).
std::optional<std::map<std::string, IMAPValue>> items(std::vector<IMAPValue>&& values);

// The summary of one message; absent without a UID that is a decimal number
// of at most 32 bits.
std::optional<MessageSummary> summary(const std::map<std::string, IMAPValue>& items);

// "5-Jul-2024 09:03:11 +0200", blanks around it allowed; absent when it does
// not read as such a time.
std::optional<Instant> internalDate(std::string_view text);

// An ENVELOPE value; absent when it has fewer than ten fields.
std::optional<Envelope> envelope(const IMAPValue& value);

// The leaf parts of a BODYSTRUCTURE, numbered as the server numbers body
// sections under `prefix` (empty at the top).
std::vector<MIMEPart> parts(const IMAPValue& value, const std::string& prefix);

// A parameter list (name value name value ...) by lower-cased name.
std::map<std::string, std::string> pairs(const IMAPValue& value);

} // namespace rz::FetchInterpreter
