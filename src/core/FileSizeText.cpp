#include "core/FileSizeText.h"

#include "core/NumberText.h"

#include <array>

namespace rz {

std::string fileSizeText(std::int64_t bytes) {
    if (bytes < 1000) {
        return bytes == 1 ? "1 byte" : std::to_string(bytes) + " bytes";
    }
    static constexpr std::array<const char*, 5> units{"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    while (value >= 999.5 && unit + 1 < units.size()) {
        value /= 1000.0;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    std::string number = fixedDecimalText(value, decimals);
    if (number.find('.') != std::string::npos) {
        while (number.ends_with('0')) {
            number.pop_back();
        }
        if (number.ends_with('.')) {
            number.pop_back();
        }
    }
    return number + " " + units[unit];
}

} // namespace rz
