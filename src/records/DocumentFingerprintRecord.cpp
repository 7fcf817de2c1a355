/*
 * Converts a sketch of 32-bit numbers to the text kept for it and back, so that text written here
 * reads back as the same numbers in the same order.
 */
#include "records/DocumentFingerprintRecord.h"

#include <charconv>

namespace rz {
namespace {

// ASCII digits only, no sign, within 32 bits.
std::optional<std::uint32_t> decimal(std::string_view piece) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops without an error at the first character that is no digit, so the end is
    // checked too: "12a" would otherwise read as 12.
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string shinglesText(std::span<const std::uint32_t> sketch) {
    std::string text;
    for (const std::uint32_t value : sketch) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}

std::vector<std::uint32_t> shinglesFromText(const std::optional<std::string>& text) {
    std::vector<std::uint32_t> values;
    if (!text) {
        return values;
    }
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        const std::string_view piece = rest.substr(0, space);
        // Without a further space the piece was the whole rest, and the empty view ends the loop.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (piece.empty()) {
            continue;
        }
        if (const auto value = decimal(piece)) {
            values.push_back(*value);
        }
    }
    return values;
}

} // namespace rz
