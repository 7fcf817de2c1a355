#pragma once

#include <cstdint>
#include <string>

namespace rz {

// A byte count as file sizes are shown to people, in decimal units: "1 byte",
// "950 bytes", "12 KB", "1.5 MB", "2.25 GB"; no decimals up to kilobytes, one
// for megabytes, two above, trailing zeros dropped. The units are the
// interface language's ("1,5 Mo" in French), the number in its decimal mark
// and digits.
std::string fileSizeText(std::int64_t bytes);

} // namespace rz
