#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// The description of one leaf part of a message, alike for fetched and stored
// messages. The makers deliver `type`, `subtype`, `encoding`, `disposition` and
// `charset` in lower case, and readers compare them exactly.
struct MIMEPart {
    // The dotted part number of a FETCH body section: "1", "2.1", ...
    std::string section;
    std::string type;
    std::string subtype;
    // The file name from the part's parameters, decoded but otherwise as the
    // sender wrote it: it may hold "/", "..", control characters or a name that
    // the file system refuses. Whoever writes a file under it makes it safe first.
    std::optional<std::string> fileName;
    // The Content-ID as sent, angle brackets included.
    std::optional<std::string> contentID;
    // The Content-Transfer-Encoding.
    std::string encoding;
    // The size of the part's body in bytes, still encoded.
    std::int64_t size = 0;
    // "inline", "attachment", ...
    std::optional<std::string> disposition;
    std::optional<std::string> charset;

    // type "/" subtype, lower-cased: "application/pdf".
    std::string mime() const;

    bool operator==(const MIMEPart&) const = default;
};

} // namespace rz
