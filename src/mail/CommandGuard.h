#pragma once

#include <set>
#include <string>
#include <string_view>

// The last check of every line before it reaches an IMAP server. The session
// is read-only: a line whose command is not on a fixed list of reading verbs,
// that would open a folder read-write (SELECT), or that would fetch a body
// without PEEK (which marks the message as seen) is refused, whatever built it.
namespace rz::CommandGuard {

// The 25 verbs a line may carry. SELECT is on the list and still always refused.
const std::set<std::string, std::less<>>& allowed();

// Takes the complete line as it will be written, tag and CR LF included.
// Throws IMAPError::forbidden, holding the redacted line, when it is refused.
void check(std::string_view line);

// Whether the line carries a password or a token: at least three words, the
// second LOGIN or AUTHENTICATE in any case.
bool carriesCredentials(std::string_view line);

// The form of a line that may be logged, traced or shown: tag and verb and
// " …" for a line that carries credentials, else the line without its line ends.
std::string redact(std::string_view line);

} // namespace rz::CommandGuard
