/*
 * A table of certificate time strings is run through TimeText::read, and each result is compared
 * with the expected instant or with no value.
 */
#include "sign/TimeText.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

using namespace std::chrono;

TEST(TimeText, reads_certificate_times_and_holds_years_beyond_an_instant_at_its_ends) {
    struct Case {
        const char* text;
        int yearDigits;
        bool zoneLetter;
        std::optional<Instant> expected;
    };
    // Two-digit years turn at 50: 49 reads as 2049, 50 as 1950. Real dates outside the range of
    // Instant, here 9999 and 1600, are held at its ends, while 30 February and year 0 give no
    // value.
    const Case cases[] = {
        {"250305130700Z", 2, true, Instant(sys_days(2025y / 3 / 5) + 13h + 7min)},
        {"490101000000Z", 2, true, Instant(sys_days(2049y / 1 / 1))},
        {"500101000000Z", 2, true, Instant(sys_days(1950y / 1 / 1))},
        {"20250305130700Z", 4, true, Instant(sys_days(2025y / 3 / 5) + 13h + 7min)},
        {"20250305130700", 4, false, Instant(sys_days(2025y / 3 / 5) + 13h + 7min)},
        // Certificates that never expire say 9999.
        {"99991231235959Z", 4, true, Instant::max()},
        {"16000101000000Z", 4, true, Instant::min()},
        {"20250230000000Z", 4, true, std::nullopt},
        {"00000101000000Z", 4, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeText::read(c.text, c.yearDigits, c.zoneLetter), c.expected) << c.text;
    }
}

} // namespace
} // namespace rz
