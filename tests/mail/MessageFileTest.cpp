#include "mail/MessageFile.h"

#include "mail/TransferDecoding.h"

#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace message_file_test {

std::optional<MessageFile> parse(std::string_view text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return MessageFile::parse(bytes);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string str(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> sections(const MessageFile& message) {
    std::vector<std::string> found;
    for (const auto& part : message.parts) {
        found.push_back(part.info.section);
    }
    return found;
}

// A multipart whose parts are the given entities (header, empty line, body).
std::string multipart(const std::string& boundary, const std::vector<std::string>& entities) {
    std::string body;
    for (const auto& entity : entities) {
        body += "--" + boundary + "\r\n" + entity + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

TEST(MessageFile, bytes_without_an_identifying_field_are_no_message) {
    for (const char* text : {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", "just some text\n\nmore",
                             "To: someone@example.com\n\nbody", "\nSubject: late header\n\nbody",
                             "\r\nSubject: late header\r\n\r\nbody", ""}) {
        EXPECT_FALSE(parse(text)) << text;
    }
}

TEST(MessageFile, a_lone_header_line_is_all_header) {
    const auto message = parse("Subject: only this");
    ASSERT_TRUE(message);
    EXPECT_EQ(str(message->header), "Subject: only this");
    ASSERT_EQ(message->parts.size(), 1u);
    const MIMEPart& info = message->parts[0].info;
    EXPECT_EQ(info.section, "1");
    EXPECT_EQ(info.mime(), "text/plain");
    EXPECT_EQ(info.encoding, "7bit");
    EXPECT_EQ(info.size, 0);
}

TEST(MessageFile, line_ends_and_folding_do_not_change_the_fields) {
    const std::string lf = "From: Shop <Sales@Shop.example>\nSubject: Your\n  receipt\n"
                           "Message-ID:  <id@shop.example> \nDate: Wed, 5 Mar 2025 14:07:00 +0100\n"
                           "\nBody\n";
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const auto a = parse(lf);
    const auto b = parse(crlf);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->subject, "Your receipt");
    EXPECT_EQ(a->subject, b->subject);
    EXPECT_EQ(a->from, (Address{"Shop", "sales@shop.example"}));
    EXPECT_EQ(a->from, b->from);
    EXPECT_EQ(a->messageID, "<id@shop.example>");
    EXPECT_EQ(a->date, b->date);
    EXPECT_EQ(str(a->parts[0].raw), "Body\n");
    EXPECT_EQ(str(b->parts[0].raw), "Body\r\n");
    EXPECT_EQ(MessageFile::headerFields(b->header), MessageFile::headerFields(a->header));
}

TEST(MessageFile, header_fields_are_lower_case_names_with_trimmed_values) {
    const std::string header = " orphan continuation\nX-Tag:\tone \n\ttwo\nno colon here\n"
                               "SUBJECT : Hi\r\n\r\n";
    const std::vector<std::uint8_t> bytes(header.begin(), header.end());
    const auto fields = MessageFile::headerFields(bytes);
    const std::vector<MessageFile::Field> expected = {{"x-tag", "one two"}, {"subject", "Hi"}};
    EXPECT_EQ(fields, expected);
    // Not UTF-8: read as ISO 8859-1.
    const std::string latin = "Subject: caf\xE9\n";
    EXPECT_EQ(MessageFile::headerFields(bytesOf(latin))[0].second, "caf\u00e9");
}

TEST(MessageFile, header_sections_are_read_within_their_bounds) {
    std::string header;
    for (std::size_t i = 0; i < MessageFile::maximumHeaderFields + 5; ++i) {
        header += "X-Field-" + std::to_string(i) + ": v\n";
    }
    EXPECT_EQ(MessageFile::headerFields(bytesOf(header)).size(), MessageFile::maximumHeaderFields);

    const std::string longValue(MessageFile::maximumHeaderBytes, 'a');
    const std::string big = "Subject: s\nX-Long: " + longValue + "\nFrom: late@example.com\n";
    const auto fields = MessageFile::headerFields(bytesOf(big));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].first, "subject");
}

TEST(MessageFile, structured_values_keep_quoted_text_whole) {
    const auto value = MessageFile::headerValue(
        "TEXT/HTML; Charset=\"UTF-8\"; name=\"a;b=c.pdf\"; q=\"say \\\"hi\\\"\"; flag; "
        "Name=second; path=C:\\dir");
    EXPECT_EQ(value.value, "TEXT/HTML");
    const std::map<std::string, std::string> expected = {
        {"charset", "UTF-8"}, {"name", "second"}, {"q", "say \"hi\""}, {"path", "C:\\dir"}};
    EXPECT_EQ(value.parameters, expected);
    EXPECT_EQ(MessageFile::headerValue("").value, "");
}

TEST(MessageFile, a_content_type_gives_lower_case_type_subtype_and_charset) {
    const auto message = parse("Subject: s\nContent-Type: TEXT/HTML; Charset=\"UTF-8\"\n"
                               "Content-Transfer-Encoding:  Quoted-Printable \n"
                               "Content-Disposition: INLINE\nContent-ID: <logo@x> \n\n=3Cp=3E");
    ASSERT_TRUE(message);
    const MIMEPart& info = message->parts.at(0).info;
    EXPECT_EQ(info.type, "text");
    EXPECT_EQ(info.subtype, "html");
    EXPECT_EQ(info.charset, "utf-8");
    EXPECT_EQ(info.encoding, "quoted-printable");
    EXPECT_EQ(info.disposition, "inline");
    EXPECT_EQ(info.contentID, "<logo@x>");
    EXPECT_EQ(str(message->parts[0].decoded()), "<p>");
}

TEST(MessageFile, media_types_split_at_the_first_slash) {
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"image", {"image", "plain"}},
        {"/", {"text", "plain"}},
        {"text//html", {"text", "/html"}},
        {"//html", {"html", "plain"}},
        {"Application/PDF", {"application", "pdf"}},
    };
    for (const auto& [value, expected] : cases) {
        const auto message = parse(std::string("Subject: s\nContent-Type: ") + value + "\n\nx");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->parts[0].info.type, expected.first) << value;
        EXPECT_EQ(message->parts[0].info.subtype, expected.second) << value;
    }
}

TEST(MessageFile, multiparts_number_their_leaves_like_fetched_sections) {
    const std::string inner = multipart("inner", {"Content-Type: text/plain\r\n\r\nplain",
                                                  "Content-Type: text/html\r\n\r\n<p>html</p>"});
    const std::string outer =
        multipart("outer", {"Content-Type: text/plain\r\n\r\nfirst",
                            "Content-Type: multipart/alternative; boundary=inner\r\n\r\n" + inner});
    const auto message =
        parse("Subject: s\r\nContent-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
              "preamble\r\n" +
              outer + "epilogue\r\n");
    ASSERT_TRUE(message);
    EXPECT_EQ(sections(*message), (std::vector<std::string>{"1", "2.1", "2.2"}));
    EXPECT_EQ(str(message->parts[0].raw), "first");
    EXPECT_EQ(str(message->parts[2].raw), "<p>html</p>");
    EXPECT_EQ(message->parts[2].info.subtype, "html");
}

TEST(MessageFile, delimiter_lines_follow_the_boundary_rules) {
    const std::string body = "--b \t\r\nA\r\n--bx\r\nstill A\r\n--b\r\n\r\nB\r\n--b--trailing\r\n"
                             "--b\r\nafter close\r\n";
    const std::vector<std::uint8_t> bytes(body.begin(), body.end());
    const auto children = MessageFile::children(bytes, "b");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(std::string(children[0].begin(), children[0].end()), "A\r\n--bx\r\nstill A");
    EXPECT_EQ(std::string(children[1].begin(), children[1].end()), "\r\nB");

    const std::string open = "--b\nfirst\n--b\n--b\nlast runs to the end\n";
    const auto openBytes = bytesOf(open);
    const auto unclosed = MessageFile::children(openBytes, "b");
    ASSERT_EQ(unclosed.size(), 3u);
    EXPECT_TRUE(unclosed[1].empty());
    EXPECT_EQ(std::string(unclosed[2].begin(), unclosed[2].end()), "last runs to the end\n");
}

TEST(MessageFile, body_parts_without_a_header_or_without_a_body) {
    const auto message = parse("Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n" +
                               multipart("b", {"\r\nno header", "X-Only: header line"}));
    ASSERT_TRUE(message);
    ASSERT_EQ(message->parts.size(), 2u);
    EXPECT_EQ(message->parts[0].info.mime(), "text/plain");
    EXPECT_EQ(message->parts[0].info.encoding, "7bit");
    EXPECT_EQ(str(message->parts[0].raw), "no header");
    EXPECT_EQ(message->parts[1].info.size, 0);
}

TEST(MessageFile, a_multipart_without_boundary_is_one_leaf) {
    const auto message = parse("Subject: s\nContent-Type: multipart/mixed\n\n--x\nbody\n--x--\n");
    ASSERT_TRUE(message);
    ASSERT_EQ(message->parts.size(), 1u);
    EXPECT_EQ(message->parts[0].info.type, "multipart");
}

TEST(MessageFile, an_enclosed_message_is_one_part_named_message_eml) {
    const auto message =
        parse("Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n" +
              multipart("b", {"Content-Type: message/rfc822\r\n\r\nSubject: inner\r\n"
                              "Content-Type: multipart/mixed; boundary=c\r\n\r\n" +
                              multipart("c", {"\r\none", "\r\ntwo"})}));
    ASSERT_TRUE(message);
    ASSERT_EQ(message->parts.size(), 1u);
    EXPECT_EQ(message->parts[0].info.mime(), "message/rfc822");
    EXPECT_EQ(message->parts[0].info.fileName, "message.eml");
}

TEST(MessageFile, nesting_and_part_counts_are_bounded) {
    std::string entity = "Content-Type: text/plain\r\n\r\nleaf";
    for (int depth = 12; depth >= 0; --depth) {
        const std::string boundary = "d" + std::to_string(depth);
        entity = "Content-Type: multipart/mixed; boundary=" + boundary + "\r\n\r\n" +
                 multipart(boundary, {entity});
    }
    const auto deep = parse("Subject: s\r\n" + entity);
    ASSERT_TRUE(deep);
    ASSERT_EQ(deep->parts.size(), 1u);
    EXPECT_EQ(deep->parts[0].info.type, "multipart");
    EXPECT_EQ(deep->parts[0].info.section, "1.1.1.1.1.1.1.1.1.1.1.1");
    EXPECT_EQ(deep->limitsHit, std::vector<MessageFile::Limit>{MessageFile::Limit::depth});

    // Leaves past the 500th are described, not read, up to a bound of their
    // own; past that the message says that it held more, and how many more,
    // also of the leaves inside multiparts past the bound (each of the last
    // `nested` leaves is then a multipart of three).
    const struct {
        int leaves;
        std::size_t leftOut;
        std::vector<MessageFile::Limit> limits;
        std::size_t notListed;
        int nested = 0;
    } wideCases[] = {
        {500, 0, {}, 0},
        {600, 100, {}, 0},
        {1500, 1000, {}, 0},
        {1501, 1000, {MessageFile::Limit::parts}, 1},
        {1600, 1000, {MessageFile::Limit::parts}, 100},
        {5000, 1000, {MessageFile::Limit::parts}, 3500},
        {1600, 1000, {MessageFile::Limit::parts}, 100 + 2 * 10, 10},
    };
    for (const auto& c : wideCases) {
        std::vector<std::string> many;
        for (int i = 1; i <= c.leaves; ++i) {
            if (i > c.leaves - c.nested) {
                many.push_back("Content-Type: multipart/mixed; boundary=n\r\n\r\n" +
                               multipart("n", {"\r\none", "\r\ntwo", "\r\nthree"}));
                continue;
            }
            many.push_back("Content-Disposition: attachment; filename=p" + std::to_string(i) +
                           ".pdf\r\n\r\nx");
        }
        const auto wide = parse("Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n" +
                                multipart("b", many));
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->parts.size(), MessageFile::maximumParts) << c.leaves;
        EXPECT_EQ(wide->parts.back().info.section, "500");
        EXPECT_EQ(wide->parts.back().info.fileName, "p500.pdf");
        ASSERT_EQ(wide->partsLeftOut.size(), c.leftOut) << c.leaves;
        if (c.leftOut > 0) {
            EXPECT_EQ(wide->partsLeftOut.front().section, "501");
            EXPECT_EQ(wide->partsLeftOut.front().fileName, "p501.pdf");
            EXPECT_EQ(wide->partsLeftOut.back().size, 1);
        }
        EXPECT_EQ(wide->limitsHit, c.limits) << c.leaves;
        EXPECT_EQ(wide->partsNotListed, c.notListed) << c.leaves;
    }
}

TEST(MessageFile, a_header_past_its_bounds_is_read_up_to_them_and_says_so) {
    // A part whose header is padded past a megabyte, or past a thousand
    // fields, before the fields that name it.
    const std::string naming = "Content-Type: application/pdf\r\nContent-Disposition: attachment; "
                               "filename=invoice.pdf\r\n";
    std::string manyFields;
    for (int i = 0; i < 1000; ++i) {
        manyFields += "X-Trace-" + std::to_string(i) + ": hop\r\n";
    }
    const struct {
        std::string padding;
        std::vector<MessageFile::Limit> limits;
    } cases[] = {
        {"", {}},
        {"X-Padding: " + std::string(MessageFile::maximumHeaderBytes, 'a') + "\r\n",
         {MessageFile::Limit::headerBytes}},
        {manyFields, {MessageFile::Limit::headerFields}},
    };
    for (const auto& c : cases) {
        const auto message =
            parse("Subject: s\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n" +
                  multipart("b", {c.padding + naming + "\r\nJVBERi0=\r\n"}));
        ASSERT_TRUE(message);
        ASSERT_EQ(message->parts.size(), 1u);
        EXPECT_EQ(message->parts[0].info.fileName.has_value(), c.limits.empty());
        EXPECT_EQ(message->limitsHit, c.limits);
    }
}

TEST(MessageFile, read_views_the_bytes_it_is_given_and_parse_keeps_its_own) {
    const std::string text = "Subject: s\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n" +
                             multipart("b", {"\r\nfirst", "\r\nsecond"});
    const std::vector<std::uint8_t> bytes = bytesOf(text);
    const auto viewed = MessageFile::read(bytes);
    ASSERT_TRUE(viewed);
    ASSERT_EQ(viewed->parts.size(), 2u);
    // No copy of a body: a message of hundreds of megabytes is held once.
    EXPECT_EQ(viewed->parts[1].raw.data(), bytes.data() + text.find("second"));
    EXPECT_EQ(viewed->header.data(), bytes.data());

    std::optional<MessageFile> kept;
    {
        auto copy = bytes;
        kept = MessageFile::parse(std::move(copy));
    }
    const MessageFile shared = *kept;
    kept.reset();
    EXPECT_EQ(shared, *viewed);
    EXPECT_EQ(str(shared.parts[1].raw), "second");
}

TEST(MessageFile, address_lists_give_names_and_lower_case_addresses) {
    using A = Address;
    const std::pair<const char*, std::vector<Address>> cases[] = {
        {"\"Doe, Jane\" <Jane@Example.COM>, bob@example.com",
         {A{"Doe, Jane", "jane@example.com"}, A{std::nullopt, "bob@example.com"}}},
        {"=?utf-8?Q?Caf=C3=A9_Shop?= <shop@example.com>",
         {A{"Caf\u00e9 Shop", "shop@example.com"}}},
        {"<noname@example.com>", {A{std::nullopt, "noname@example.com"}}},
        {"Undisclosed recipients:;", {}},
        {"not an address, <also not>", {}},
        {"Team: a@example.com, B <b@example.com>;",
         {A{std::nullopt, "a@example.com"}, A{"B", "b@example.com"}}},
        {"Team: <a@example.com>, c@example.com;",
         {A{"Team:", "a@example.com"}, A{std::nullopt, "c@example.com;"}}},
        {"x@example.com (Comment)", {A{std::nullopt, "x@example.com"}}},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(MessageFile::addresses(value), expected) << value;
    }
}

TEST(MessageFile, dates_read_in_the_rfc_5322_forms) {
    const auto expected = Instant(std::chrono::seconds(1741180020)); // 2025-03-05 13:07:00 UTC
    const char* readable[] = {
        "Wed, 5 Mar 2025 14:07:00 +0100 (CET)",
        "Wed,  5 Mar 2025\r\n 14:07:00 +0100",
        "5 Mar 2025 14:07:00 +0100",
        "05 Mar 2025 13:07:00 GMT",
    };
    for (const char* value : readable) {
        EXPECT_EQ(MessageFile::parseDate(value), expected) << value;
    }
    EXPECT_EQ(MessageFile::parseDate("5 Mar 2025 14:07 +0100"), expected);
    EXPECT_EQ(MessageFile::parseDate("Wed, 5 Mar 2025 14:07 +0100"), expected);
    // Years an Instant cannot hold read as no date rather than a wrapped one.
    for (const char* value :
         {"2025-03-05T14:07:00+01:00", "yesterday", "", "5 Mar 2025", "5 Mar 2300 14:07:00 +0100",
          "5 Mar 1600 14:07:00 +0100", "5 Mar 9999999 14:07:00 +0100"}) {
        EXPECT_FALSE(MessageFile::parseDate(value)) << value;
    }
}

TEST(MessageFile, a_damaged_base64_part_keeps_its_bytes_and_reports_the_damage) {
    const auto message = parse("Subject: s\nContent-Type: application/pdf; name=a.pdf\n"
                               "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQK\nJVBER\n");
    ASSERT_TRUE(message);
    EXPECT_EQ(str(message->parts[0].raw), "JVBERi0xLjQK\nJVBER\n");
    EXPECT_THROW(message->parts[0].decoded(), TransferDecodingError);
}

} // namespace message_file_test
} // namespace rz
