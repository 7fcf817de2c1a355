#pragma once

#include "ocr/Box.h"
#include "ocr/TextDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Finding a term in one document's text, the way a reader looks for it on the
// page: inside words and across the words of a line, whatever the case,
// accents, width or Arabic letter forms. Positions count user-perceived
// characters.
namespace FindInDocument {

struct Hit {
    // The stored index of the page.
    std::int64_t page = 0;
    // What to mark on the page, in page points.
    Box box;
    // At most 60 characters of the line around the hit, "…" where cut.
    std::string context;

    bool operator==(const Hit&) const = default;
};

// The occurrences of `term` in reading order, at most `limit` of them; none
// for a term that folds to nothing. Occurrences never overlap.
std::vector<Hit> find(std::string_view term, const TextDocument& document, std::int64_t limit);

// The piece of a line shown for a hit on the word `wordIndex` of `words`.
std::string context(std::string_view lineText, std::optional<std::size_t> wordIndex,
                    const std::vector<TextWord>& words);

} // namespace FindInDocument

} // namespace rz
