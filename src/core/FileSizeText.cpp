/*
 * Scales a byte count down by thousands to a fitting unit, rounds it to that unit's decimals and
 * sets the number into a localized phrase.
 */
#include "core/FileSizeText.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/NumberText.h"

namespace rz {

std::string fileSizeText(std::int64_t bytes) {
    // Negative counts also end here and are shown unscaled.
    if (bytes < 1000) {
        return bytes == 1
                   ? L("1 byte", {}, "A file size of one byte")
                   : L("%@ bytes", {Interface::digits(std::to_string(bytes))}, "A file size.");
    }
    double value = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // Stops at 999.5, not 1000, because kilobytes round to whole numbers: 999,500 bytes would read
    // "1000 KB", so they become 0.9995 of the next unit, shown as "1 MB".
    while (value >= 999.5 && unit + 1 < 5) {
        value /= 1000.0;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    std::string number = fixedDecimalText(value, decimals);
    // Without a decimal mark the zeros count: 120 must not become 12.
    if (number.find('.') != std::string::npos) {
        while (number.ends_with('0')) {
            number.pop_back();
        }
        if (number.ends_with('.')) {
            number.pop_back();
        }
    }
    // Each unit in the interface language ("Ko", "Mo" in French), the number
    // in its decimal mark and digits.
    const std::string shown = Interface::decimal(number);
    switch (unit) {
    case 0:
        return L("%@ KB", {shown}, "A file size.");
    case 1:
        return L("%@ MB", {shown});
    case 2:
        return L("%@ GB", {shown}, "A file size.");
    case 3:
        return L("%@ TB", {shown}, "A file size.");
    default:
        return L("%@ PB", {shown}, "A file size in petabytes.");
    }
}

} // namespace rz
