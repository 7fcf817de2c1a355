/*
 * Pins the exact text that LogField renders for codes, identifiers, versions, periods, sizes,
 * durations, folder names and errors. Most tests hold a table of inputs and expected texts and run
 * each row through one factory, comparing value() and sometimes name(). Text that breaks a
 * factory's rule is replaced as a whole by the redacted marker, so a refused row expects that
 * marker and no part of its input. Small Error subclasses supply the domains, numbers and case
 * names from which error codes are built.
 */
#include "core/LogField.h"

#include "core/Error.h"
#include "core/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>

namespace rz {
// Outside the anonymous namespace so that its C++ name reads as a code.
namespace named {
// Overrides nothing of Error, so its log code has to come from the qualified type name with dots
// for the colons, plus number 0: rz.named.PlainError#0.
class PlainError : public Error {
public:
    PlainError() : Error("plain") {}
};
} // namespace named

namespace log_field_test {

using namespace std::chrono_literals;

// Held as a std::string so that it can fill RuleCase::expected next to plain literals.
const std::string redacted(LogField::redacted);

// Both members own their text, because some rows build it at run time, such as std::string(64,
// 'x').
struct RuleCase {
    std::string input;
    std::string expected;
};

TEST(LogField, redacted_is_the_word_between_single_angle_quotation_marks) {
    EXPECT_EQ(LogField::redacted, "‹redacted›");
    // The size counts UTF-8 bytes: each quotation mark takes three and the word eight, so 3 + 8 +
    // 3 = 14.
    EXPECT_EQ(LogField::redacted.size(), 14u);
}

// The rows of 64 and 65 characters fix the upper limit, and the empty row fixes the lower one. One
// bad character is enough to lose the whole value: "bad code" does not become "badcode" or "bad".
TEST(LogField, code_rule_accepts_only_1_to_64_characters_of_its_alphabet) {
    const RuleCase cases[] = {
        {"QX-IMAP-0420", "QX-IMAP-0420"},
        {"Core.MoneyError#3", "Core.MoneyError#3"},
        {"a_b-c.d:e#f", "a_b-c.d:e#f"},
        {std::string(64, 'x'), std::string(64, 'x')},
        {std::string(65, 'x'), redacted},
        {"", redacted},
        {"bad code", redacted},
        {"tab\there", redacted},
        {"line\r\n", redacted},
        {"caf\xC3\xA9", redacted}, // é
        {"e\xCC\x81", redacted},   // e with a combining accent
        {"slash/", redacted},
        {"percent%", redacted},
    };
    for (const auto& c : cases) {
        // The input is streamed into the message because a failure inside the loop would not
        // otherwise tell which row it came from.
        EXPECT_EQ(LogField::code("status", c.input).value(), c.expected) << c.input;
    }
    EXPECT_EQ(LogField::code("status", "OK"), LogField::code("status", "OK"));
    // With a single argument the field takes the name "error"; locale likewise is the code rule
    // under a fixed name.
    EXPECT_EQ(LogField::code("QX-IMAP-0420").name(), "error");
    EXPECT_EQ(LogField::locale("en_US"), LogField::code("locale", "en_US"));
    EXPECT_EQ(LogField::locale("en US").value(), redacted);
}

TEST(LogField, code_lists_join_each_element_by_the_code_rule) {
    // An empty list renders as the word none, so the log line never shows a field without a value.
    EXPECT_EQ(LogField::codes("reasons", {}).value(), "none");
    // Redaction works per element here: the refused second entry leaves "ok" readable.
    EXPECT_EQ(LogField::codes("reasons", {"ok", "bad code"}).value(), "ok,‹redacted›");
    const std::vector<std::string> codes{"LOW_CONFIDENCE", "POSSIBLE_DUPLICATE"};
    EXPECT_EQ(LogField::codes("reasons", codes).value(), "LOW_CONFIDENCE,POSSIBLE_DUPLICATE");
    EXPECT_EQ(LogField::codes("reasons", std::vector<std::string>{}).value(), "none");
}

// An absent identifier gives "none", but an empty string is a malformed one and is redacted.
// "abcdef1" fails with seven characters where "abcdef12" passes with eight, and the g in
// "0190a1b2g" is no hexadecimal digit.
TEST(LogField, identifiers_are_8_to_64_hexadecimal_digits_or_dashes_lower_cased) {
    EXPECT_EQ(LogField::id("document", std::nullopt).value(), "none");
    const RuleCase cases[] = {
        {"0190A1B2-C3D4", "0190a1b2-c3d4"},
        {"0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b", "0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b"},
        {"abcdef12", "abcdef12"},
        {"abcdef1", redacted},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), redacted},
        {"", redacted},
        {"0190a1b2g", redacted},
        {"0190a1b2 c3", redacted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogField::id("document", c.input).value(), c.expected) << c.input;
    }
}

// "1" plus 39 zeros makes the longest accepted text of 40 characters; one more zero is refused.
// Letters, spaces and parentheses may follow the first digit, but "v15.3" fails because it starts
// with a letter.
TEST(LogField, versions_begin_with_a_digit_and_have_at_most_40_characters) {
    const RuleCase cases[] = {
        {"15.3.1 (24D70)", "15.3.1 (24D70)"},
        {"1.0-beta+2_x", "1.0-beta+2_x"},
        {"1" + std::string(39, '0'), "1" + std::string(39, '0')},
        {"1" + std::string(40, '0'), redacted},
        {"", redacted},
        {"v15.3", redacted},
        {"15,3", redacted},
        {"15.3\n", redacted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogField::version("system", c.input).value(), c.expected) << c.input;
    }
}

// The four digits may stand anywhere: "20-25-2025" passes through its last group, while "Q1-25"
// has no run longer than two. "2025-" plus 35 letters reaches 40 characters, and a 36th letter
// gets the value redacted.
TEST(LogField, periods_are_upper_case_codes_holding_four_digits_in_a_row) {
    const RuleCase cases[] = {
        {"2025-03", "2025-03"},
        {"2025-Q1", "2025-Q1"},
        {"2024_2025", "2024_2025"},
        {"2025", "2025"},
        {"2025-q1", redacted},
        {"Q1-25", redacted},
        {"202", redacted},
        {"20-25-2025", "20-25-2025"},
        {"2025 03", redacted},
        {"2025-" + std::string(35, 'A'), "2025-" + std::string(35, 'A')},
        {"2025-" + std::string(36, 'A'), redacted},
    };
    for (const auto& c : cases) {
        const auto field = LogField::period(c.input);
        EXPECT_EQ(field.name(), "period");
        EXPECT_EQ(field.value(), c.expected) << c.input;
    }
}

// Truncation shows at 1'099, which stays 1.0 KB where rounding would give 1.1, and at 999'999,
// which stays 999.9 KB instead of reading as 1000.0 KB. MB is the last unit in the table, so five
// billion bytes read as 5000.0 MB.
TEST(LogField, byte_counts_use_decimal_units_truncated) {
    const struct {
        std::int64_t bytes;
        const char* expected;
    } cases[] = {
        {0, "0 B"},
        {999, "999 B"},
        {-5, "-5 B"},
        {1'000, "1.0 KB"},
        {1'099, "1.0 KB"},
        {1'100, "1.1 KB"},
        {999'999, "999.9 KB"},
        {1'000'000, "1.0 MB"},
        {50'000'000, "50.0 MB"},
        {5'000'000'000, "5000.0 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogField::bytes("size", c.bytes).value(), c.expected) << c.bytes;
    }
}

// The value is cut, not rounded: 9'999ms stays at 9.99 s, still in the two-decimal form, and
// 1'239'999us gives 1.23 s. A negative duration is shown as zero, and hours are written as
// seconds.
TEST(LogField, durations_are_seconds_with_hundredths_below_ten_and_tenths_above) {
    const struct {
        // Nanoseconds take the ns, us, ms, s and h literals of the table by implicit conversion
        // without loss.
        std::chrono::nanoseconds duration;
        const char* expected;
    } cases[] = {
        {0ms, "0.00 s"},       {1'234ms, "1.23 s"},     {9'999ms, "9.99 s"},
        {10'000ms, "10.0 s"},  {65'432ms, "65.4 s"},    {-3s, "0.00 s"},
        {999'999ns, "0.00 s"}, {1'239'999us, "1.23 s"}, {2h, "7200.0 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogField::duration("wait", c.duration).value(), c.expected) << c.duration.count();
    }
    EXPECT_EQ(LogField::took(1'234ms), LogField::duration("took", 1'234ms));
    // Starting two seconds in the past avoids a sleep. The clock runs on before took reads it, so
    // only the "2." prefix is checked; that holds while less than a second passes in between.
    const auto since = std::chrono::steady_clock::now() - 2s;
    const auto took = LogField::took(since);
    EXPECT_EQ(took.name(), "took");
    EXPECT_TRUE(took.value().starts_with("2.")) << took.value();
}

enum class Weather { sunny, partlyCloudy };

// Sits in the namespace of Weather, where argument-dependent lookup finds it for an unqualified
// call. The space in "partly cloudy" lies outside the code alphabet, and the redacted expectation
// below depends on it.
std::string_view toRaw(Weather weather) {
    return weather == Weather::sunny ? "sunny" : "partly cloudy";
}

TEST(LogField, numbers_flags_literals_and_raw_values_render_as_given) {
    EXPECT_EQ(LogField::count("pages", -12).value(), "-12");
    EXPECT_EQ(LogField::count("pages", INT64_MAX).value(), "9223372036854775807");
    EXPECT_EQ(LogField::flag("encrypted", true).value(), "yes");
    EXPECT_EQ(LogField::flag("encrypted", false).value(), "no");
    // Spaces and a comma survive here, whereas the code rule would redact this text for its
    // spaces.
    EXPECT_EQ(LogField::choice("mode", "a literal, kept as it is").value(),
              "a literal, kept as it is");
    EXPECT_EQ(LogField::value("level", EngineLog::Level::verbose).value(), "verbose");
    EXPECT_EQ(LogField::value("weather", Weather::sunny).value(), "sunny");
    // A raw value outside the code alphabet is refused like any other text.
    EXPECT_EQ(LogField::value("weather", Weather::partlyCloudy).value(), redacted);
}

// The value is wrapped in double quotes, so quotes inside the name become single ones and cannot
// be taken for the end. The limit is 60 characters without the wrapping quotes: 61 become 59 plus
// an ellipsis, which is 60 again. "@home" has nothing before the sign and stays unchanged.
TEST(LogField, folder_names_lose_control_characters_and_address_local_parts) {
    const RuleCase cases[] = {
        {"INBOX", "\"INBOX\""},
        {"", "\"\""},
        {"Sent\tItems", "\"SentItems\""},
        {"Arch\xE2\x80\x8Bive\r\n", "\"Archive\""}, // zero-width space is a format character
        {"Say \"hi\"", "\"Say 'hi'\""},
        {"From jane.doe+tax@example.com", "\"From …@example.com\""},
        {"<jane@example.com>", "\"<…@example.com>\""},
        {"a@b@c", "\"…@…@c\""},
        {"@home", "\"@home\""},
        {"Factures/été", "\"Factures/été\""},
        {std::string(60, 'x'), "\"" + std::string(60, 'x') + "\""},
        {std::string(61, 'x'), "\"" + std::string(59, 'x') + "…\""},
        // Characters count as a reader sees them: an accented letter made of two
        // code points is one character.
        {std::string(59, 'x') + "e\xCC\x81", "\"" + std::string(59, 'x') + "e\xCC\x81\""},
        {std::string(60, 'x') + "e\xCC\x81", "\"" + std::string(59, 'x') + "…\""},
    };
    for (const auto& c : cases) {
        const auto field = LogField::folder(c.input);
        EXPECT_EQ(field.name(), "folder");
        EXPECT_EQ(field.value(), c.expected) << c.input;
    }
}

TEST(LogField, mask_addresses_keeps_the_domain_and_hides_the_local_part) {
    EXPECT_EQ(LogField::maskAddresses("mail jane@example.com and (bob@x.org)"),
              "mail …@example.com and (…@x.org)");
    EXPECT_EQ(LogField::maskAddresses("no address here"), "no address here");
    // Quotes, brackets and slashes end a local part.
    EXPECT_EQ(LogField::maskAddresses("x'jane@h [list]@host a/b@c"), "x'…@h [list]@host a/…@c");
}

// Offers both a case name and number 2; the expected code uses the case name and leaves the number
// out.
class WithValues : public Error {
public:
    WithValues() : Error("with values") {}
    std::string errorDomain() const override { return "Core.TestError"; }
    std::int64_t errorNumber() const override { return 2; }
    std::optional<std::string> errorCaseName() const override { return "tooManyDecimals"; }
};

// Without a case name the number follows the domain after a #, negative numbers included:
// Core.TestError#-7.
class WithoutValues : public Error {
public:
    explicit WithoutValues(std::int64_t number) : Error("without values"), number_(number) {}
    std::string errorDomain() const override { return "Core.TestError"; }
    std::int64_t errorNumber() const override { return number_; }

private:
    std::int64_t number_;
};

// Its own logCode takes precedence, so the domain Mail.ImapError does not appear in the result.
class Coded : public Error, public LogCoded {
public:
    Coded() : Error("coded") {}
    std::string errorDomain() const override { return "Mail.ImapError"; }
    std::string logCode() const override { return "QX-IMAP-0420"; }
};

// The space in the domain makes errorCode and error differ: the first returns "Core Error#0" as it
// is, the second redacts it.
class BadDomain : public Error {
public:
    BadDomain() : Error("bad domain") {}
    std::string errorDomain() const override { return "Core Error"; }
};

TEST(LogField, error_codes_follow_the_type_its_case_and_its_number) {
    const struct {
        // An exception_ptr lets one table hold unrelated thrown types, even an int and a null
        // pointer, which both end as unknown#0. A system_error gives its category name and value,
        // and filesystem_error, which derives from it, follows the same form.
        std::exception_ptr error;
        const char* code;
        const char* field;
    } cases[] = {
        {std::make_exception_ptr(WithValues()), "Core.TestError.tooManyDecimals",
         "Core.TestError.tooManyDecimals"},
        {std::make_exception_ptr(WithoutValues(3)), "Core.TestError#3", "Core.TestError#3"},
        {std::make_exception_ptr(WithoutValues(-7)), "Core.TestError#-7", "Core.TestError#-7"},
        {std::make_exception_ptr(Coded()), "QX-IMAP-0420", "QX-IMAP-0420"},
        {std::make_exception_ptr(BadDomain()), "Core Error#0", "‹redacted›"},
        {std::make_exception_ptr(named::PlainError()), "rz.named.PlainError#0",
         "rz.named.PlainError#0"},
        {std::make_exception_ptr(DataCorrupted("x")), "rz.DataCorrupted#0", "rz.DataCorrupted#0"},
        {std::make_exception_ptr(std::system_error(ENOENT, std::generic_category())),
         "std.generic#2", "std.generic#2"},
        {std::make_exception_ptr(std::filesystem::filesystem_error(
             "x", std::make_error_code(std::errc::permission_denied))),
         "std.generic#13", "std.generic#13"},
        {std::make_exception_ptr(std::out_of_range("index")), "std.out_of_range#0",
         "std.out_of_range#0"},
        {std::make_exception_ptr(42), "unknown#0", "unknown#0"},
        {std::exception_ptr(), "unknown#0", "unknown#0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogField::errorCode(c.error), c.code);
        const auto field = LogField::error(c.error);
        EXPECT_EQ(field.name(), "error");
        EXPECT_EQ(field.value(), c.field) << c.code;
    }
    // Both functions also accept the error object itself, with the same result as through a
    // pointer.
    EXPECT_EQ(LogField::errorCode(WithoutValues(1)), "Core.TestError#1");
    EXPECT_EQ(LogField::error(Coded()).value(), "QX-IMAP-0420");
}

// The domain alone would fit, but 63 characters plus "#0" make 65, one over the limit. The length
// is therefore judged on the finished code, and errorCode still returns it uncut.
TEST(LogField, a_domain_that_makes_the_code_longer_than_64_characters_is_redacted) {
    class LongDomain : public Error {
    public:
        LongDomain() : Error("long") {}
        std::string errorDomain() const override { return std::string(63, 'D'); }
    };
    EXPECT_EQ(LogField::errorCode(LongDomain()), std::string(63, 'D') + "#0");
    EXPECT_EQ(LogField::error(LongDomain()).value(), redacted);
}

} // namespace log_field_test
} // namespace rz
