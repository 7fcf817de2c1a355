#pragma once

// Included by sources kept to C++17 (they include qpdf's headers): nothing
// here may need C++20.

#include <cstdint>
#include <string>
#include <vector>

namespace rz::DecodedStreams {

// Whether any of the texts occurs in the PDF's bytes as they are or in the
// data of any of its streams with their filters undone (a compressed content
// stream, object stream, metadata or attached file). A stream whose filters
// cannot be undone is searched as stored. Returns the first text found, or
// an empty text.
std::string firstFound(const std::vector<std::uint8_t>& pdf, const std::vector<std::string>& texts);

} // namespace rz::DecodedStreams
