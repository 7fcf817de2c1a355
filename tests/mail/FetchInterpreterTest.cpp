#include "mail/FetchInterpreter.h"

#include "mail/ResponseParser.h"

#include <gtest/gtest.h>

namespace rz {
namespace fetch_interpreter_test {

std::vector<IMAPValue> valuesOf(std::string_view line) {
    const IMAPResponse response = ResponseParser::parse(line);
    return std::get<IMAPResponse::Untagged>(response.value).values;
}

std::optional<MessageSummary> summaryOf(std::string_view line) {
    const auto items = FetchInterpreter::items(valuesOf(line));
    return items ? FetchInterpreter::summary(*items) : std::nullopt;
}

// The parts of a body structure written as the server writes it.
std::vector<MIMEPart> partsOf(std::string_view structure) {
    const auto values = valuesOf("* X " + std::string(structure));
    return FetchInterpreter::parts(values.at(1), "");
}

Instant at(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    return Instant(std::chrono::sys_days(std::chrono::year(year) / month / day) +
                   std::chrono::hours(hour) + std::chrono::minutes(minute) +
                   std::chrono::seconds(second));
}

TEST(FetchInterpreter, reads_the_items_of_a_fetch_and_nothing_else) {
    const auto summary = summaryOf("* 3 FETCH (UID 17 FLAGS (\\Seen \\Answered) RFC822.SIZE 512)");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->uid, 17U);
    EXPECT_EQ(summary->flags, (std::vector<std::string>{"\\Seen", "\\Answered"}));
    EXPECT_EQ(summary->size, 512);
    EXPECT_FALSE(summary->internalDate);
    EXPECT_FALSE(summary->envelope);
    EXPECT_TRUE(summary->parts.empty());

    EXPECT_TRUE(FetchInterpreter::items(valuesOf("* 3 FETCH (FLAGS ())")));
    EXPECT_FALSE(summaryOf("* 3 FETCH (FLAGS ())"));
    EXPECT_FALSE(FetchInterpreter::items(valuesOf("* 3 EXISTS")));
    EXPECT_EQ(summaryOf("* 3 fetch (uid 5)")->uid, 5U);
    EXPECT_EQ(summaryOf("* 3 FETCH (UID 5 RFC822.SIZE abc)")->size, 0);
    EXPECT_EQ(summaryOf("* 3 FETCH (UID 5 UID 6 NIL 7 (X) 8 odd)")->uid, 6U);
    // Numbers that do not fit are not taken.
    EXPECT_FALSE(summaryOf("* 3 FETCH (UID 4294967296)"));
    EXPECT_EQ(summaryOf("* 3 FETCH (UID 4294967295 RFC822.SIZE 9223372036854775808)")->size, 0);
}

TEST(FetchInterpreter, reads_the_arrival_time_in_its_zone) {
    EXPECT_EQ(FetchInterpreter::internalDate(" 5-Jul-2024 09:03:11 +0200"),
              at(2024, 7, 5, 7, 3, 11));
    EXPECT_EQ(FetchInterpreter::internalDate("17-Dec-2023 23:30:00 -0130"),
              at(2023, 12, 18, 1, 0, 0));
    EXPECT_EQ(
        summaryOf("* 1 FETCH (UID 1 INTERNALDATE \"01-Jan-2025 00:00:00 +0000\")")->internalDate,
        at(2025, 1, 1, 0, 0, 0));
    for (const char* bad :
         {"5-Jul-2024", "31-Feb-2024 10:00:00 +0000", "5-Foo-2024 10:00:00 +0000",
          "5-Jul-2024 25:00:00 +0000", "5-Jul-2024 10:00:00", "", "5-Jul-2024 10:00:00 +0000 x",
          "1-Jan-8326 00:00:00 +0000", "1-Jan-0001 00:00:00 +0000"}) {
        EXPECT_FALSE(FetchInterpreter::internalDate(bad)) << bad;
    }
}

TEST(FetchInterpreter, reads_the_envelope_and_its_addresses) {
    const auto summary = summaryOf(
        R"(* 1 FETCH (UID 9 ENVELOPE ("Mon, 7 Feb 1994 21:52:25 -0800" "=?utf-8?Q?Re=C3=A7u?=" )"
        R"((("=?utf-8?Q?Caf=C3=A9?= Shop" NIL "Billing" "SHOP.Example")) NIL NIL )"
        R"((("Team" NIL NIL NIL) (NIL NIL "me" "example.com") (NIL NIL NIL NIL)) NIL NIL NIL )"
        R"("<a@b>")))");
    ASSERT_TRUE(summary && summary->envelope);
    const Envelope& envelope = *summary->envelope;
    EXPECT_EQ(envelope.date, "Mon, 7 Feb 1994 21:52:25 -0800");
    EXPECT_EQ(envelope.subject, "Re\u00E7u");
    EXPECT_EQ(envelope.from, (std::vector<Address>{{"Caf\u00E9 Shop", "billing@shop.example"}}));
    EXPECT_EQ(envelope.to, (std::vector<Address>{{std::nullopt, "me@example.com"}}));
    EXPECT_EQ(envelope.messageID, "<a@b>");

    EXPECT_FALSE(FetchInterpreter::envelope(valuesOf("* X (1 2 3 4 5 6 7 8 9)")[1]));
    const auto noFrom =
        FetchInterpreter::envelope(valuesOf("* X (NIL NIL NIL NIL NIL NIL NIL NIL NIL NIL)")[1]);
    ASSERT_TRUE(noFrom);
    EXPECT_TRUE(noFrom->from.empty());
    EXPECT_FALSE(noFrom->subject);
}

TEST(FetchInterpreter, numbers_the_leaf_parts_as_the_server_numbers_sections) {
    EXPECT_TRUE(partsOf("(\"text\" \"plain\" NIL NIL NIL \"7bit\")").empty());
    EXPECT_EQ(partsOf("(NIL NIL NIL NIL NIL NIL 0)"),
              (std::vector<MIMEPart>{{"1", "application", "octet-stream", std::nullopt,
                                      std::nullopt, "7bit", 0, std::nullopt, std::nullopt}}));

    // text/plain, then multipart/alternative of text/plain and text/html, then an
    // attached message whose body is one text part, then a PDF.
    const auto parts = partsOf(
        R"((("TEXT" "PLAIN" ("CHARSET" "UTF-8") NIL NIL "QUOTED-PRINTABLE" 120 4 NIL NIL NIL))"
        R"((("text" "plain" ("charset" "us-ascii") NIL NIL "7bit" 10 1)("text" "html" NIL "<c1>" NIL "base64" 20 1 NIL ("inline" NIL)) "alternative"))"
        R"(("message" "rfc822" NIL NIL NIL "7bit" 300 (NIL NIL NIL NIL NIL NIL NIL NIL NIL NIL) ("text" "plain" NIL NIL NIL "8bit" 30 2) 9))"
        R"(("application" "pdf" ("name" "fallback.pdf") NIL NIL "base64" 4000 NIL ("attachment" ("filename" "facture.pdf")) NIL))"
        R"( "mixed" ("boundary" "x") NIL NIL))");
    ASSERT_EQ(parts.size(), 5U);
    EXPECT_EQ(parts[0].section, "1");
    EXPECT_EQ(parts[0].mime(), "text/plain");
    EXPECT_EQ(parts[0].charset, "utf-8");
    EXPECT_EQ(parts[0].encoding, "quoted-printable");
    EXPECT_EQ(parts[0].size, 120);
    EXPECT_EQ(parts[1].section, "2.1");
    EXPECT_EQ(parts[2].section, "2.2");
    EXPECT_EQ(parts[2].contentID, "<c1>");
    EXPECT_EQ(parts[2].disposition, "inline");
    EXPECT_EQ(parts[3].section, "3.1");
    EXPECT_EQ(parts[3].mime(), "text/plain");
    EXPECT_EQ(parts[4].section, "4");
    EXPECT_EQ(parts[4].disposition, "attachment");
    EXPECT_EQ(parts[4].fileName, "facture.pdf");
}

TEST(FetchInterpreter, finds_disposition_and_file_name_where_the_type_puts_them) {
    // A text part carries its disposition at position 9, any other part at 8.
    const auto text = partsOf(
        R"(("text" "plain" NIL NIL NIL "7bit" 10 1 NIL ("attachment" ("filename" "a.pdf"))))");
    ASSERT_EQ(text.size(), 1U);
    EXPECT_EQ(text[0].disposition, "attachment");
    EXPECT_EQ(text[0].fileName, "a.pdf");
    const auto image = partsOf(
        R"(("image" "png" ("NAME" "logo.png") NIL NIL "base64" 10 NIL NIL ("attachment" NIL)))");
    ASSERT_EQ(image.size(), 1U);
    EXPECT_FALSE(image[0].disposition);
    EXPECT_EQ(image[0].fileName, "logo.png");
    const auto odd = partsOf(R"(("image" "png" NIL NIL NIL NIL NIL NIL (NIL ("filename" "x"))))");
    ASSERT_EQ(odd.size(), 1U);
    EXPECT_FALSE(odd[0].disposition);
    EXPECT_FALSE(odd[0].fileName);
    EXPECT_EQ(odd[0].encoding, "7bit");
    // An encapsulated multipart message numbers its parts under its own section.
    const auto forwarded = partsOf(
        R"(("message" "rfc822" NIL NIL NIL "7bit" 300 NIL (("text" "plain" NIL NIL NIL "7bit" 1 1)("text" "html" NIL NIL NIL "7bit" 1 1) "alternative") 9))");
    ASSERT_EQ(forwarded.size(), 2U);
    EXPECT_EQ(forwarded[0].section, "1.1");
    EXPECT_EQ(forwarded[1].section, "1.2");
}

TEST(FetchInterpreter, reads_parameter_lists_in_pairs) {
    const auto table = FetchInterpreter::pairs(
        valuesOf(R"(* X ("CHARSET" "UTF-8" "name" NIL ("x") "y" "charset" "latin1" "odd"))")[1]);
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"charset", "latin1"}}));
    EXPECT_TRUE(FetchInterpreter::pairs(IMAPValue::nil()).empty());
}

} // namespace fetch_interpreter_test
} // namespace rz
