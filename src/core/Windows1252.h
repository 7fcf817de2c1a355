#pragma once

#include <optional>

namespace rz {

// The byte of Windows-1252 (the PDF standard fonts' WinAnsiEncoding) that
// stands for a Unicode code point: the Latin-1 letters and signs, and the
// typographic ones of 0x80 to 0x9F (€, –, —, ‘ ’, “ ”, …, •, ‰, Œ, Š, Ž, Ÿ);
// nothing for a code point that the encoding lacks.
std::optional<unsigned char> windows1252Byte(char32_t point);

} // namespace rz
