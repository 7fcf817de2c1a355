/*
 * Pins the DER reader and writers to fixed bytes, so that a mistake shared by both cannot cancel
 * itself out. The reading tests go from whole elements to lengths, children and typed values,
 * including lenient cases that callers can meet. The writing tests compare hexadecimal text, and
 * the last ones cover times, compact dates and the limits for input from outside. One test changes
 * ICU's default time zone, which the whole process shares, and puts it back before it checks its
 * results.
 */
#include "sign/DER.h"

#include "SignTestKit.h"
#include "sign/PAdESCompactDate.h"

#include <chrono>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

namespace rz {
namespace der_test {

using sign_test_kit::fromHex;
using sign_test_kit::toHex;
using Case = DER::ParseError::Case;

// Empty when nothing was thrown. An exception of another type is not caught and fails the test.
std::optional<Case> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DER::ParseError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

// Builds the instant from calendar fields without consulting a time zone, so it can serve as the
// expected value while the default zone is changed.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    return Instant(sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)}) +
                   hours(hour) + minutes(minute) + seconds(second));
}

// NULL inside `depth` SEQUENCEs, written outside in.
DER::Bytes nestedSequences(int depth) {
    std::vector<DER::Bytes> headers;
    // The innermost NULL, 05 00, takes two bytes.
    std::int64_t size = 2;
    for (int level = 0; level < depth; ++level) {
        // Headers are made from the inside out because a length must cover everything within. The
        // first is 30 02 and brings the size to 4, so the next is 30 04.
        DER::Bytes header = DER::length(size);
        header.insert(header.begin(), 0x30);
        size += static_cast<std::int64_t>(header.size());
        headers.push_back(std::move(header));
    }
    DER::Bytes bytes;
    // Walking backwards puts the outermost header first: depth 2 gives 30 04 30 02 05 00.
    // Collecting headers first avoids copying the growing bytes at each level.
    for (auto header = headers.rbegin(); header != headers.rend(); ++header) {
        bytes.insert(bytes.end(), header->begin(), header->end());
    }
    bytes.insert(bytes.end(), {0x05, 0x00});
    return bytes;
}

TEST(DER, a_sequence_parses_into_its_children_and_keeps_its_encoding) {
    const DER::Bytes input = fromHex("30 03 02 01 05");
    const DER::Node node = DER::parse(input);
    EXPECT_EQ(node.tag, 0x30);
    EXPECT_TRUE(node.isConstructed());
    EXPECT_EQ(node.content, fromHex("02 01 05"));
    EXPECT_EQ(node.encoded, input);
    ASSERT_EQ(node.children().size(), 1u);
    EXPECT_EQ(node.children()[0].integer(), 5);
    EXPECT_EQ(node.child(0)->integer(), 5);
    // An index outside the list, negative or too large, gives an empty result.
    EXPECT_FALSE(node.child(-1));
    EXPECT_FALSE(node.child(1));

    // Reading starts at offset 2, past the NULL. The returned position counts from the start of
    // the input, so it is 5 and not 3.
    const auto [first, next] = DER::parseOne(fromHex("05 00 04 01 AA"), 2);
    EXPECT_EQ(first.tag, 0x04);
    EXPECT_EQ(next, 5);
}

TEST(DER, lengths_read_as_written_and_fail_as_the_rules_say) {
    // The length 5 would fit the short form, yet the longer 81 05 is accepted on reading.
    EXPECT_EQ(DER::parse(fromHex("04 81 05 01 02 03 04 05")).content.size(), 5u);
    // In turn: an indefinite length; five length bytes, though their value 1 fits the content; a
    // second length byte missing; content cut short; no length at all; no input. A length that
    // breaks off is badLength, while one that is wholly absent is truncated.
    const struct {
        const char* hex;
        Case expected;
    } failing[] = {
        {"30 80 02 01 05 00 00", Case::badLength},
        {"04 85 00 00 00 00 01 00", Case::badLength},
        {"04 82 01", Case::badLength},
        {"04 05 01 02", Case::truncated},
        {"04", Case::truncated},
        {"", Case::truncated},
    };
    for (const auto& example : failing) {
        EXPECT_EQ(failureOf([&] { DER::parse(fromHex(example.hex)); }), example.expected)
            << example.hex;
    }
}

TEST(DER, parse_ignores_what_follows_but_parse_all_does_not) {
    const DER::Bytes input = fromHex("05 00 FF");
    EXPECT_EQ(DER::parse(input).encoded, fromHex("05 00"));
    // After the NULL the reader goes on to FF, a tag with no length behind it.
    EXPECT_EQ(failureOf([&] { DER::parseAll(input); }), Case::truncated);
    EXPECT_TRUE(DER::parseAll({}).empty());
    EXPECT_EQ(DER::parseAll(fromHex("05 00 02 01 07")).size(), 2u);
}

TEST(DER, content_that_is_not_der_has_no_children) {
    // The outer element is complete. Inside it, 04 05 promises five bytes that are not there, so
    // the list of children is empty and nothing is thrown.
    const DER::Node node = DER::parse(fromHex("30 02 04 05"));
    EXPECT_TRUE(node.children().empty());
    EXPECT_FALSE(node.child(0));
}

TEST(DER, object_identifiers_integers_and_strings_read_from_content) {
    // The first byte packs two numbers: 55 is 85, or 2 × 40 + 5, giving 2.5.
    EXPECT_EQ(DER::parse(fromHex("06 03 55 04 03")).oid(), "2.5.4.3");
    // Larger numbers use seven bits a byte: 86 48 is 6 × 128 + 72 = 840.
    EXPECT_EQ(DER::parse(fromHex("06 08 2A 86 48 CE 3D 04 03 02")).oid(), "1.2.840.10045.4.3.2");
    // The last byte, 86, says that more will follow. Its unfinished number is dropped and the rest
    // is kept.
    EXPECT_EQ(DER::parse(fromHex("06 04 55 04 03 86")).oid(), "2.5.4.3");
    EXPECT_FALSE(DER::parse(fromHex("04 03 55 04 03")).oid());
    EXPECT_FALSE(DER::parse(fromHex("06 00")).oid());

    // Nine content bytes are more than 64 bits can hold, so there is no value.
    EXPECT_FALSE(DER::parse(fromHex("02 09 00 FF FF FF FF FF FF FF FF")).integer());
    EXPECT_EQ(DER::parse(fromHex("02 00")).integer(), 0);
    // Bytes are read without a sign, so FF is 255 and not -1. With eight bytes the top bit lands
    // in the sign, which is how the next line arrives at INT64_MIN.
    EXPECT_EQ(DER::parse(fromHex("02 01 FF")).integer(), 255);
    EXPECT_EQ(DER::parse(fromHex("02 08 80 00 00 00 00 00 00 00")).integer(), INT64_MIN);
    EXPECT_FALSE(DER::parse(fromHex("04 01 05")).integer());

    EXPECT_EQ(DER::parse(fromHex("13 02 46 52")).string(), "FR");
    EXPECT_EQ(DER::parse(fromHex("0C 02 C3 A9")).string(), "é");
    // E9 on its own is not valid UTF-8, so the BMPString has no text.
    EXPECT_FALSE(DER::parse(fromHex("1E 02 00 E9")).string());
}

TEST(DER, writers_give_the_published_encodings) {
    // Integers count as unsigned: leading zeros go, and one 00 returns when the top bit is set, so
    // 128 becomes 00 80 and does not read as negative. A set is sorted by its encoded elements,
    // while a sequence keeps the order given. In context, true yields the constructed tag A0 and
    // false the primitive 80; retag changes the tag and leaves length and content alone.
    const struct {
        DER::Bytes written;
        const char* expected;
    } examples[] = {
        {DER::length(127), "7F"},
        {DER::length(128), "81 80"},
        {DER::length(255), "81 FF"},
        {DER::length(256), "82 01 00"},
        {DER::length(65536), "83 01 00 00"},
        {DER::integer(std::int64_t{0}), "02 01 00"},
        {DER::integer(std::int64_t{127}), "02 01 7F"},
        {DER::integer(std::int64_t{128}), "02 02 00 80"},
        {DER::integer(std::int64_t{256}), "02 02 01 00"},
        {DER::integer(fromHex("00 00 01")), "02 01 01"},
        {DER::integer(fromHex("00 00 80")), "02 02 00 80"},
        {DER::integer(fromHex("80")), "02 02 00 80"},
        {DER::integer(fromHex("FF 01")), "02 03 00 FF 01"},
        {DER::integer(fromHex("00 00")), "02 01 00"},
        {DER::oid("1.2.840.113549.1.7.2"), "06 09 2A 86 48 86 F7 0D 01 07 02"},
        {DER::oid("2.5.4.0"), "06 03 55 04 00"},
        {DER::algorithm("1.2.840.113549.1.1.11", true),
         "30 0D 06 09 2A 86 48 86 F7 0D 01 01 0B 05 00"},
        {DER::algorithm("1.2.840.113549.1.1.11", false), "30 0B 06 09 2A 86 48 86 F7 0D 01 01 0B"},
        {DER::boolean(true), "01 01 FF"},
        {DER::boolean(false), "01 01 00"},
        {DER::null(), "05 00"},
        {DER::bitString(fromHex("04 AB"), 0), "03 03 00 04 AB"},
        {DER::set({fromHex("02 01 05"), fromHex("01 01 FF")}), "31 06 01 01 FF 02 01 05"},
        {DER::set({fromHex("04 02 00 00"), fromHex("04 01 00")}), "31 07 04 01 00 04 02 00 00"},
        {DER::sequence({fromHex("04 02 00 00"), fromHex("04 01 00")}),
         "30 07 04 02 00 00 04 01 00"},
        {DER::context(0, fromHex("02 01 02"), true), "A0 03 02 01 02"},
        {DER::context(0, fromHex("AB"), false), "80 01 AB"},
        {DER::retag(fromHex("31 03 02 01 01"), 0xA0), "A0 03 02 01 01"},
        {DER::printable("FR"), "13 02 46 52"},
        {DER::utf8("é"), "0C 02 C3 A9"},
        {DER::ia5("a@b"), "16 03 61 40 62"},
    };
    for (const auto& example : examples) {
        EXPECT_EQ(toHex(example.written), example.expected);
    }
    // A long content takes the long length form.
    const DER::Bytes longString = DER::octetString(DER::Bytes(300, 0xAB));
    // 300 is 0x012C, which needs two length bytes after 82.
    EXPECT_EQ(toHex(DER::ByteView(longString).first(4)), "04 82 01 2C");
    EXPECT_EQ(DER::parse(longString).content.size(), 300u);
}

TEST(DER, times_switch_to_generalized_time_in_2050_whatever_the_zone) {
    const std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    // This zone is 14 hours ahead of UTC, so the last second of 2049 is already 2050 there. A
    // writer using local time would pick the wrong form.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));
    const DER::Bytes late = DER::time(utc(2049, 12, 31, 23, 59, 59));
    const DER::Bytes next = DER::time(utc(2050, 1, 1, 0, 0, 0));
    // Restored before the checks, so a failing one cannot leave the changed zone to later tests.
    icu::TimeZone::setDefault(*saved);
    // UTCTime has 13 characters, hence 0D; GeneralizedTime has a four-digit year and 15, hence 0F.
    EXPECT_EQ(late, DER::joined({fromHex("17 0D"), sign_test_kit::textBytes("491231235959Z")}));
    EXPECT_EQ(next, DER::joined({fromHex("18 0F"), sign_test_kit::textBytes("20500101000000Z")}));
    // Fractions of a second are dropped.
    EXPECT_EQ(DER::time(utc(2024, 2, 29, 8, 5, 1) + std::chrono::milliseconds(999)),
              DER::joined({fromHex("17 0D"), sign_test_kit::textBytes("240229080501Z")}));
}

TEST(DER, compact_dates_read_exactly_fourteen_digits_as_utc) {
    EXPECT_EQ(PAdES::parseCompact("20240229080501"), utc(2024, 2, 29, 8, 5, 1));
    // In turn: 13 digits, 15 digits, a trailing Z, 29 February in a common year, month 13, hour
    // 24, and dashes among the digits.
    for (const char* text : {"2024022908050", "202402290805011", "2024022908050Z", "20230229080501",
                             "20241301000000", "20240101240000", "2024-1-01000000"}) {
        EXPECT_FALSE(PAdES::parseCompact(text)) << text;
    }
}

TEST(DER, limits_refuse_long_and_deeply_nested_elements_from_outside) {
    const DER::Limits small{16, 3};
    // Two SEQUENCEs and an INTEGER make exactly the three levels allowed. The trailing FF FF lies
    // outside the element and is not examined.
    EXPECT_NO_THROW(DER::checkLimits(fromHex("30 05 30 03 02 01 05 FF FF"), small));
    EXPECT_EQ(failureOf([&] { DER::checkLimits(DER::octetString(DER::Bytes(20, 0)), small); }),
              Case::tooLong);
    // One more SEQUENCE makes four levels. At nine bytes the input is within the length limit, so
    // depth alone is at fault.
    EXPECT_EQ(failureOf([&] { DER::checkLimits(fromHex("30 07 30 05 30 03 02 01 05"), small); }),
              Case::tooDeep);
    // Content that is not DER is a leaf, as the readers see it.
    EXPECT_NO_THROW(DER::checkLimits(fromHex("30 05 30 03 30 04 05"), small));
    EXPECT_EQ(failureOf([&] { DER::checkLimits(fromHex("30 05 30"), small); }), Case::truncated);

    // A hostile nesting a hundred thousand deep is refused without recursion.
    const DER::Bytes nested = nestedSequences(100000);
    EXPECT_EQ(failureOf([&] {
                  // The length limit is raised to the input's own size, so that just the depth can
                  // refuse it.
                  DER::checkLimits(nested, {nested.size(), DER::signatureLimits.maximumDepth});
              }),
              Case::tooDeep);
}

} // namespace der_test
} // namespace rz
