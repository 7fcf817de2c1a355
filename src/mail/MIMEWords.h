#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Header text made readable: RFC 2047 encoded words, RFC 2231 extended and
// continued parameters, and MIME charset names. Pure functions that never
// fail: damaged input comes back as readable as it can be made.
namespace rz::MIMEWords {

// How the bytes of a MIME charset are read: the name of an ICU converter.
struct TextEncoding {
    std::string converter;

    bool operator==(const TextEncoding&) const = default;
};

// The encoding of a charset name, compared lower-cased and whole (no trimming,
// no quotes removed). UTF-8, ISO 8859-1, Windows-1252, ISO 8859-15 and
// Windows-1256 under their usual names; any other name that ICU knows as a
// charset (Shift_JIS, ISO-2022-JP, KOI8-R, ...) reads in that charset; a name
// nobody knows, the empty one included, reads as UTF-8.
TextEncoding encoding(std::string_view charset);

// Bytes made text in a charset: decoded strictly in the charset's encoding, and
// where they are not valid there, read as UTF-8 with U+FFFD in place of each
// ill-formed sequence.
std::string text(std::string_view bytes, std::string_view charset);

// Header text with every encoded word ("=?charset?B?...?=" or "?Q?") decoded.
// Blanks between two encoded words are dropped; a "B" word that is not base64
// shows as written.
std::string decode(std::string_view text);

// The file name among a part's parameters (lower-case names to values):
// "filename" before "name", each in its extended form ("filename*"), its
// numbered continuations ("filename*0*", "filename*1", ...) or plain. The name
// comes back as sent: path separators, "..", control characters and names no
// file system takes are left for whoever writes a file to deal with.
std::optional<std::string> fileName(const std::map<std::string, std::string>& parameters);

// An RFC 2231 extended value (charset ' language ' percent-encoded text) as text.
std::string decode2231(std::string_view value);

} // namespace rz::MIMEWords
