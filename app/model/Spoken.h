#pragma once

#include "core/LocalDate.h"
#include "ocr/Anchors.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// How a screen reader says what the screen shows in other forms: dates in
// full, confidences in percent, and where on the page a value was found. All
// in the interface language.
namespace Spoken {

// The long date in `localeIdentifier` (the interface locale); nothing for no date.
std::optional<std::string> date(const std::optional<LocalDate>& day,
                                std::string_view localeIdentifier);

// A confidence from 0 to 1 as whole percent, halves away from zero.
std::string confidence(double value);

// "found on page 2, centre, beside “Total”".
std::string anchor(const Anchors::Anchor& anchor);

// Where a field's value sits: its page number as stored with the field and
// its rectangle in page points.
struct FieldBox {
    std::string field;
    std::int64_t page = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// For each field, where its value lies on the page, read from the document's
// text (the JSON of its text file). The page is the one whose index is the
// box's page number, else the page at that position; a box on no page is
// left out, and a later box of a field replaces an earlier one. Text that is
// absent or does not read gives no anchors.
std::map<std::string, Anchors::Anchor> anchors(const std::optional<std::string>& textJson,
                                               std::span<const FieldBox> boxes);

} // namespace Spoken

} // namespace rz
