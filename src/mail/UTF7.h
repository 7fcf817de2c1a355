#pragma once

#include <string>
#include <string_view>

// Mailbox names in the modified UTF-7 of IMAP (RFC 3501, 5.1.3): printable
// ASCII stands for itself, "&" is written "&-", and every other run of
// characters becomes "&", the base64 of its UTF-16 code units (with "," for
// "/" and no "=" padding) and "-". Names are sent encoded and read decoded, so
// that the rest of the system only ever sees ordinary text.
namespace rz::UTF7 {

// The wire form of a mailbox name given as UTF-8 (ill-formed bytes become
// U+FFFD). Never fails.
std::string encode(std::string_view name);

// A mailbox name as the server sent it, made ordinary UTF-8 text. Lenient: an
// "&" without a later "-" stays an "&", a run that is not base64 stays exactly
// as sent, an odd last byte of a run is dropped, and a broken surrogate pair
// becomes U+FFFD. Never fails.
std::string decode(std::string_view name);

} // namespace rz::UTF7
