/*
 * Turns page ranges typed by the user into lists of page indexes counted from 0, one list per
 * range in the order written. With enough pages, "1-3, 5" gives {0, 1, 2} and {4}. The text is cut
 * at commas and semicolons, each piece at hyphens, and what remains must be plain numbers. The
 * first bad piece throws, so a caller gets every range or none.
 */
#include "pdftools/PDFTools.h"

#include <charconv>

namespace rz {
namespace {

// Spaces and tabs only: a line break inside a range is not white space here.
std::string_view trimmedOfBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty pieces are dropped, so "1,,3" gives just "1" and "3".
std::vector<std::string_view> piecesOf(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const std::string_view piece = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

// A decimal whole number with an optional leading "+" and nothing else.
std::optional<std::int64_t> pageNumber(std::string_view text) {
    // from_chars takes no plus sign, so one is removed first; a second, as in "++3", fails the
    // digit test below.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for 64 bits come back as an error here, not as a wrapped number.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::vector<std::vector<std::int64_t>> PDFTools::ranges(std::string_view text,
                                                        std::int64_t pageCount) {
    std::vector<std::string_view> pieces;
    for (const std::string_view piece : piecesOf(text, ",;")) {
        const std::string_view trimmed = trimmedOfBlanks(piece);
        if (!trimmed.empty()) {
            pieces.push_back(trimmed);
        }
    }
    // Text of nothing but blanks and separators, such as " , ;", ends here.
    if (pieces.empty()) {
        throw Failure::badRanges(std::string(text));
    }
    std::vector<std::vector<std::int64_t>> result;
    for (const std::string_view piece : pieces) {
        std::vector<std::optional<std::int64_t>> numbers;
        for (const std::string_view part : piecesOf(piece, "-")) {
            numbers.push_back(pageNumber(trimmedOfBlanks(part)));
        }
        // A lone number is both front and back, so "5" runs from 5 to 5, while "1-2-3" is refused.
        // The empty test must come first, since front() needs an element.
        if (numbers.empty() || numbers.size() > 2 || !numbers.front() || !numbers.back()) {
            throw Failure::badRanges(std::string(piece));
        }
        const std::int64_t first = *numbers.front();
        const std::int64_t last = *numbers.back();
        if (first < 1 || first > last) {
            throw Failure::badRanges(std::string(piece));
        }
        // Well written but beyond the end: saying how many pages there are
        // helps more than the example of how to write a range.
        if (last > pageCount) {
            throw Failure::pastTheEnd(std::string(piece), pageCount);
        }
        // The check against pageCount has already bounded this loop. Overlaps stay: "1-2,2" gives
        // {0, 1} and {1}.
        std::vector<std::int64_t> range;
        for (std::int64_t page = first; page <= last; ++page) {
            range.push_back(page - 1);
        }
        result.push_back(std::move(range));
    }
    return result;
}

} // namespace rz
