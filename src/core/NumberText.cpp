#include "core/NumberText.h"

#include <charconv>
#include <clocale>

namespace rz {

std::string fixedDecimalText(double value, int decimals) {
    // The largest double has 309 integral digits; decimals beyond 17 add
    // nothing a double holds but are written all the same.
    char buffer[400 + 64];
    const int places = decimals < 0 ? 0 : (decimals > 64 ? 64 : decimals);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    return std::string(buffer, result.ptr);
}

void keepNumbersInTheCLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace rz
