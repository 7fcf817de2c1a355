/*
 * Checks how SystemDNS reads MX and SRV record data from messages built by hand, without asking a
 * server. The helpers build on each other: names are encoded label by label, joined with the fixed
 * fields, and wrapped in a message with a question name at a known offset. The parsers get the
 * whole message with an offset and a length, because a compressed name may point back before the
 * record. The last test makes a query with no time left and expects an immediate empty answer.
 */
#include "sources/MailDNS.h"

#include <gtest/gtest.h>

namespace rz {
namespace mail_dns_test {

using Bytes = std::vector<std::uint8_t>;

// The wire form of a name, each label behind its length, ending in a zero byte.
Bytes wireName(std::initializer_list<std::string_view> labels) {
    Bytes bytes;
    for (std::string_view label : labels) {
        // The length is not checked: 64 becomes the byte 0x40, which is no longer a plain label
        // length, as those leave the top two bits clear. The tests rely on this to build a bad
        // name.
        bytes.push_back(static_cast<std::uint8_t>(label.size()));
        bytes.insert(bytes.end(), label.begin(), label.end());
    }
    bytes.push_back(0);
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A message whose question name "example.test" starts at offset 12, as in a
// real answer, followed by `data` as the record data; `after` trails it.
SystemDNS::Record record(const Bytes& data, const Bytes& after = {}) {
    // A header of twelve bytes announcing one question and one answer. Its size fixes the offset
    // 12 that `toQuestion` points to, so the two must change together.
    Bytes message = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0, 0};
    // The name takes 14 bytes and the type and class 4, so the record data starts at 12 + 18 = 30.
    // The case "pointer to itself" depends on this: behind two preference bytes its pointer sits
    // at offset 32.
    const Bytes question = concat({wireName({"example", "test"}), {0, 15, 0, 1}});
    message.insert(message.end(), question.begin(), question.end());
    const std::size_t offset = message.size();
    message.insert(message.end(), data.begin(), data.end());
    message.insert(message.end(), after.begin(), after.end());
    // The length covers `data` alone, so `after` lies inside the message but outside the record.
    return SystemDNS::Record{std::make_shared<const Bytes>(std::move(message)), offset,
                             data.size()};
}

// A pointer to the question name "example.test".
const Bytes toQuestion = {0xC0, 12};

TEST(MailDNSRecords, exchangers_are_read_from_plain_and_compressed_names) {
    // 63 is the largest length that fits the six bits a plain label leaves for it.
    const std::string longest(63, 'a');
    const std::string tooLong(64, 'a');
    struct Case {
        const char* name;
        Bytes data;
        Bytes after;
        std::optional<SystemDNS::MXRecord> expected;
    };
    // The first two bytes are the preference, high byte first, so {1, 0} reads as 256. The root
    // name is a valid answer with an empty host, unlike the malformed cases. In "name running on
    // past the record" the trailing bytes would complete "mx1.x", so a reader that ignored the
    // record's length would wrongly succeed.
    const Case cases[] = {
        {"plain name",
         concat({{0, 10}, wireName({"Mx1", "example", "test"})}),
         {},
         SystemDNS::MXRecord{10, "Mx1.example.test"}},
        {"label then pointer",
         concat({{0, 5}, {3, 'm', 'x', '2'}, toQuestion}),
         {},
         SystemDNS::MXRecord{5, "mx2.example.test"}},
        {"only a pointer",
         concat({{1, 0}, toQuestion}),
         {},
         SystemDNS::MXRecord{256, "example.test"}},
        {"label of 63 bytes",
         concat({{0, 1}, wireName({longest, "test"})}),
         {},
         SystemDNS::MXRecord{1, longest + ".test"}},
        {"root name", {0, 0, 0}, {}, SystemDNS::MXRecord{0, ""}},
        {"two bytes", {0, 10}, {}, std::nullopt},
        {"label of 64 bytes", concat({{0, 1}, wireName({tooLong, "test"})}), {}, std::nullopt},
        {"pointer past the message", concat({{0, 1}, {0xC0, 0xF0}}), {}, std::nullopt},
        {"pointer to itself", concat({{0, 1}, {0xC0, 32}}), {}, std::nullopt},
        {"no zero byte at the end of the message",
         concat({{0, 1}, {3, 'm', 'x', '1'}}),
         {},
         std::nullopt},
        {"name running on past the record", concat({{0, 1}, {3, 'm', 'x', '1'}}), wireName({"x"}),
         std::nullopt},
        {"label with a blank", concat({{0, 1}, wireName({"m x", "test"})}), {}, std::nullopt},
        {"label with a dot", concat({{0, 1}, wireName({"m.x", "test"})}), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemDNS::parseMX(record(c.data, c.after)), c.expected) << c.name;
    }
}

TEST(MailDNSRecords, service_targets_take_the_port_not_the_weight) {
    struct Case {
        const char* name;
        Bytes data;
        std::optional<SystemDNS::SRVRecord> expected;
    };
    // Priority, weight and port take two bytes each, and 0x03E1 is 993. The differing values 2, 7
    // and 993 expose a mix-up of the fields. Six bytes leave no room for a target, while a seventh
    // zero byte makes it the root name.
    const Case cases[] = {
        {"port 993 after weight 7",
         concat({{0, 2, 0, 7, 0x03, 0xE1}, wireName({"imap", "example", "test"})}),
         SystemDNS::SRVRecord{2, 993, "imap.example.test"}},
        {"compressed target",
         concat({{0, 0, 0, 0, 0x03, 0xE1}, {4, 'i', 'm', 'a', 'p'}, toQuestion}),
         SystemDNS::SRVRecord{0, 993, "imap.example.test"}},
        {"root target", {0, 1, 0, 0, 0, 0, 0}, SystemDNS::SRVRecord{1, 0, ""}},
        {"six bytes", {0, 1, 0, 0, 0x03, 0xE1}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemDNS::parseSRV(record(c.data)), c.expected) << c.name;
    }
}

TEST(MailDNSRecords, no_time_to_ask_gives_nothing_at_once) {
    // A budget can be used up exactly or overdrawn; both must end the query before it waits.
    for (double seconds : {0.0, -1.0}) {
        const auto started = std::chrono::steady_clock::now();
        // The server given is on the loopback address, so a query sent by mistake would not leave
        // the machine.
        EXPECT_TRUE(SystemDNS::records("example.test", SystemDNS::typeMX,
                                       std::chrono::duration<double>(seconds),
                                       SystemDNS::NameServer{"127.0.0.1", 9})
                        .empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    }
}

} // namespace mail_dns_test
} // namespace rz
