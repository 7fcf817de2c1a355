/*
 * Follows a server's bytes through the two stages that read them. ResponseBuffer collects chunks
 * and gives out one complete response at a time, literals included; ResponseParser then turns such
 * a response into a tagged, untagged or continuation value, with IMAPValue holding the parts of an
 * untagged one. The helpers run one stage and return plain vectors or the failure's text, so that
 * most tests are a single comparison. Both stages report bad input by throwing IMAPError.
 */
#include "mail/ResponseParser.h"

#include "mail/IMAPError.h"
#include "mail/ResponseBuffer.h"

#include <gtest/gtest.h>

namespace rz {
namespace response_parser_test {

using V = IMAPValue;

// Returns the values of an untagged response. If the line parses as another kind, the mismatch is
// recorded here and an empty list returned, so the test goes on without reading through a null
// pointer.
std::vector<IMAPValue> untagged(std::string_view line) {
    const IMAPResponse response = ResponseParser::parse(line);
    const auto* values = std::get_if<IMAPResponse::Untagged>(&response.value);
    EXPECT_NE(values, nullptr) << line;
    return values ? values->values : std::vector<IMAPValue>{};
}

// Returns the reason a line was refused, or "parsed" when it was accepted. It also checks that
// each refusal is a protocol error.
std::string parseFailure(std::string_view line) {
    try {
        ResponseParser::parse(line);
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.errorCase(), IMAPError::Case::protocolError);
        return error.text();
    }
    return "parsed";
}

// Feeds `bytes` in chunks of `size` and collects every response the buffer gives.
std::vector<std::string> cut(std::string_view bytes, std::size_t size) {
    ResponseBuffer buffer;
    std::vector<std::string> responses;
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        buffer.append(bytes.substr(at, size));
        // One chunk can complete several responses, so the buffer is drained before more is
        // appended. Bytes of a response that never completes are left out of the result.
        while (auto response = buffer.next()) {
            responses.push_back(*response);
        }
    }
    return responses;
}

TEST(ResponseBuffer, a_response_comes_out_whole_however_it_was_split) {
    // The literals hold line ends of their own: {5} covers "ab", CR LF and "c", and {3+} covers CR
    // LF CR. A buffer that cut at each CR LF would split them. After {0} the line still runs on to
    // its own CR LF, hence the two in a row.
    const std::string stream = "* 1 FETCH (BODY[] {5}\r\nab\r\nc)\r\n"
                               "* 2 FETCH (BODY[1] {3}\r\nxyz BODY[2] {3+}\r\n\r\n\r)\r\n"
                               "* X {0}\r\n\r\n"
                               "A1 OK done\r\n";
    const std::vector<std::string> expected = {
        "* 1 FETCH (BODY[] {5}\r\nab\r\nc)\r\n",
        "* 2 FETCH (BODY[1] {3}\r\nxyz BODY[2] {3+}\r\n\r\n\r)\r\n", "* X {0}\r\n\r\n",
        "A1 OK done\r\n"};
    // Size 1 splits every count and every CR LF; the full size delivers all four responses in a
    // single append.
    for (std::size_t size = 1; size <= stream.size(); ++size) {
        EXPECT_EQ(cut(stream, size), expected) << "chunks of " << size;
    }
}

TEST(ResponseBuffer, gives_nothing_before_the_last_byte_of_a_response) {
    const std::string response = "* 1 FETCH (BODY[] {123}\r\n" + std::string(123, 'x') + ")\r\n";
    ResponseBuffer buffer;
    // Feeds everything but the final LF, byte by byte. Neither the CR LF after the count nor the
    // end of the 123 literal bytes may release the response early.
    for (std::size_t at = 0; at + 1 < response.size(); ++at) {
        buffer.append(response.substr(at, 1));
        ASSERT_FALSE(buffer.next()) << at;
    }
    buffer.append(response.substr(response.size() - 1));
    EXPECT_EQ(buffer.next(), response);
    // The bytes handed out must also leave the buffer, or they would pile up during a session.
    EXPECT_EQ(buffer.size(), 0U);
}

TEST(ResponseBuffer, reads_literal_counts_at_the_end_of_a_segment) {
    EXPECT_EQ(ResponseBuffer::literalSize("* 1 FETCH (BODY[] {5}"), 5);
    EXPECT_EQ(ResponseBuffer::literalSize("{5+}"), 5);
    EXPECT_EQ(ResponseBuffer::literalSize("{0}"), 0);
    // Only the braces that end the segment count. An earlier {1} is plain text, and one blank
    // after the brace, as in "{5} ", makes it no literal at all.
    EXPECT_EQ(ResponseBuffer::literalSize("{1}{2}"), 2);
    EXPECT_FALSE(ResponseBuffer::literalSize("{abc}"));
    EXPECT_FALSE(ResponseBuffer::literalSize("{ 5}"));
    EXPECT_FALSE(ResponseBuffer::literalSize("{}"));
    EXPECT_FALSE(ResponseBuffer::literalSize("{5} "));
    EXPECT_FALSE(ResponseBuffer::literalSize("5}"));
    // Twenty nines don't fit in 64 bits. The count is rejected, not wrapped round to some smaller
    // size.
    EXPECT_FALSE(ResponseBuffer::literalSize("{99999999999999999999}"));
    // A negative count is no size: the line is an ordinary line.
    EXPECT_EQ(cut("* X {-5}\r\nA1 OK\r\n", 3),
              (std::vector<std::string>{"* X {-5}\r\n", "A1 OK\r\n"}));
    EXPECT_EQ(cut("* X {abc}\r\n", 4), (std::vector<std::string>{"* X {abc}\r\n"}));
}

// Feeds the bytes in chunks and returns the text of the first IMAPError, or "no failure" if the
// buffer takes them all, even when they form no complete response.
std::string bufferFailure(const std::string& bytes, std::size_t chunk) {
    ResponseBuffer buffer;
    try {
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            buffer.append(std::string_view(bytes).substr(at, chunk));
            while (buffer.next()) {
            }
        }
    } catch (const IMAPError& error) {
        return error.text();
    }
    return "no failure";
}

TEST(ResponseBuffer, a_response_beyond_the_bounds_ends_the_session) {
    // The announcement alone is enough to fail: not one byte of the literal has arrived. Waiting
    // for it would let a server make the client hold any amount of data.
    EXPECT_EQ(bufferFailure("* 1 FETCH (BODY[] {700000001}\r\n", 64),
              "the server announced a literal that was too large");
    EXPECT_EQ(bufferFailure("* 1 FETCH (BODY[] {9223372036854775807}\r\n", 64),
              "the server announced a literal that was too large");
    const std::string endless(ResponseBuffer::maximumLineLength + 2, 'a');
    // No line end ever comes here, so the length has to be checked while the line is still open.
    // The next check sends the line end too, in much bigger chunks: finding it must not excuse the
    // length.
    EXPECT_EQ(bufferFailure("* OK " + endless, 1 << 20), "a line from the server was too long");
    EXPECT_EQ(bufferFailure("* OK " + endless + "\r\n", 64 << 20),
              "a line from the server was too long");
    // A literal at the bound and lines just under it pass.
    EXPECT_EQ(bufferFailure("* 1 FETCH (BODY[] {700000000}\r\n", 64), "no failure");
    // The whole line is 5 + (maximum - 10) + 2 bytes, which is 3 under the maximum.
    const std::string longLine(ResponseBuffer::maximumLineLength - 10, 'a');
    EXPECT_EQ(cut("* OK " + longLine + "\r\n", 1 << 20).size(), 1U);
}

TEST(ResponseParser, parses_tagged_untagged_and_continuation_lines) {
    EXPECT_EQ(ResponseParser::parse("+\r\n"), IMAPResponse{IMAPResponse::Continuation{""}});
    EXPECT_EQ(ResponseParser::parse("+  \r\n"), IMAPResponse{IMAPResponse::Continuation{""}});
    EXPECT_EQ(ResponseParser::parse("+ idling\r\n"),
              IMAPResponse{IMAPResponse::Continuation{"idling"}});
    EXPECT_EQ(ResponseParser::parse("*\r\n"), IMAPResponse{IMAPResponse::Untagged{}});
    // The status is put in upper case, so callers can compare it with "OK"; the tag stays as the
    // server wrote it.
    EXPECT_EQ(ResponseParser::parse("a1 ok done\r\n"),
              (IMAPResponse{IMAPResponse::Tagged{"a1", "OK", "done"}}));
    EXPECT_EQ(ResponseParser::parse("A0003 OK [READ-ONLY] done\r\n"),
              (IMAPResponse{IMAPResponse::Tagged{"A0003", "OK", "[READ-ONLY] done"}}));
    EXPECT_EQ(ResponseParser::parse("A1 \r\n"), (IMAPResponse{IMAPResponse::Tagged{"A1", "", ""}}));
    // Fields are split at single blanks, so a second blank gives an empty status and pushes "OK x"
    // into the text.
    EXPECT_EQ(ResponseParser::parse("A1  OK x\r\n"),
              (IMAPResponse{IMAPResponse::Tagged{"A1", "", "OK x"}}));
    // The text of a tagged line is kept raw. The same "{abc}" in an untagged line is a bad
    // literal.
    EXPECT_EQ(ResponseParser::parse("A1 BAD {abc}\r\n"),
              (IMAPResponse{IMAPResponse::Tagged{"A1", "BAD", "{abc}"}}));
    EXPECT_EQ(parseFailure("A1\r\n"), "short response");
    EXPECT_EQ(parseFailure(""), "short response");
    EXPECT_EQ(parseFailure("\r\n"), "short response");
}

TEST(ResponseParser, reads_atoms_strings_literals_lists_and_nil) {
    EXPECT_EQ(untagged("* 1 FETCH (BODY[] {5}\r\nab\r\nc)\r\n"),
              (std::vector<V>{V::atom("1"), V::atom("FETCH"),
                              V::list({V::atom("BODY[]"), V::string("ab\r\nc")})}));
    EXPECT_EQ(untagged("* LIST () \"/\" INBOX"),
              (std::vector<V>{V::atom("LIST"), V::list({}), V::string("/"), V::atom("INBOX")}));
    EXPECT_EQ(untagged(R"(* X "a\"b\\c")"), (std::vector<V>{V::atom("X"), V::string("a\"b\\c")}));
    // A quoted string without its closing quote runs to the end of the line, and a backslash with
    // nothing after it stands for itself.
    EXPECT_EQ(untagged(R"(* X "abc)"), (std::vector<V>{V::atom("X"), V::string("abc")}));
    EXPECT_EQ(untagged(R"(* X "ab\)"), (std::vector<V>{V::atom("X"), V::string("ab\\")}));
    // NIL is recognised in any case, but only unquoted: "NIL" in quotes is a string of three
    // letters.
    EXPECT_EQ(untagged(R"(* X nil Nil NIL "NIL")"),
              (std::vector<V>{V::atom("X"), V::nil(), V::nil(), V::nil(), V::string("NIL")}));
    // A closing parenthesis with no open list is skipped.
    EXPECT_EQ(untagged("* X a) b"), (std::vector<V>{V::atom("X"), V::atom("a"), V::atom("b")}));
    // Square brackets hold an atom together: blanks and parentheses inside them don't split it.
    // That keeps a response code or a BODY[...] section in one value.
    EXPECT_EQ(untagged("* OK [UIDNEXT 96] Predicted next UID"),
              (std::vector<V>{V::atom("OK"), V::atom("[UIDNEXT 96]"), V::atom("Predicted"),
                              V::atom("next"), V::atom("UID")}));
    EXPECT_EQ(
        untagged("* 1 FETCH (BODY[HEADER.FIELDS (FROM TO)] {2}\r\nhi)"),
        (std::vector<V>{V::atom("1"), V::atom("FETCH"),
                        V::list({V::atom("BODY[HEADER.FIELDS (FROM TO)]"), V::string("hi")})}));
    EXPECT_EQ(untagged("* OK [PERMANENTFLAGS (\\Seen)] x"),
              (std::vector<V>{V::atom("OK"), V::atom("[PERMANENTFLAGS (\\Seen)]"), V::atom("x")}));
    EXPECT_EQ(untagged("* X {0}\r\n\r\n"), (std::vector<V>{V::atom("X"), V::string("")}));
    EXPECT_EQ(untagged("* X {2+}\r\nab"), (std::vector<V>{V::atom("X"), V::string("ab")}));
    // A byte that isn't valid UTF-8 becomes U+FFFD in an atom, and the line still parses.
    EXPECT_EQ(untagged("* X caf\xFF"), (std::vector<V>{V::atom("X"), V::atom("caf\uFFFD")}));
}

TEST(ResponseParser, malformed_lines_fail_with_their_reason) {
    EXPECT_EQ(parseFailure("* X (a (b c)"), "unclosed list");
    EXPECT_EQ(parseFailure("* X {abc}\r\n"), "bad literal");
    EXPECT_EQ(parseFailure("* X { 5}\r\n"), "bad literal");
    EXPECT_EQ(parseFailure("* X {}\r\n"), "bad literal");
    EXPECT_EQ(parseFailure("* X {-5}\r\nabcde"), "bad literal");
    EXPECT_EQ(parseFailure("* X {5"), "bad literal");
    EXPECT_EQ(parseFailure("* X {99999999999999999999}\r\n"), "bad literal");
    // The largest signed 64-bit count is a valid number, so it gets past the count check and must
    // fail for lack of bytes. Adding it to a position could overflow.
    EXPECT_EQ(parseFailure("* X {9223372036854775807}\r\nabc"), "short literal");
    EXPECT_EQ(parseFailure("* X {5}\r\nabc"), "short literal");
}

TEST(ResponseParser, lists_nested_too_deep_fail_instead_of_exhausting_the_stack) {
    const std::size_t depth = ResponseParser::maximumDepth;
    const std::string fits = "* X " + std::string(depth, '(') + std::string(depth, ')');
    // The atom X and the outermost list make two values, however deep the nesting goes.
    EXPECT_EQ(untagged(fits).size(), 2U);
    const std::string deep = "* X " + std::string(depth + 1, '(') + std::string(depth + 1, ')');
    EXPECT_EQ(parseFailure(deep), "the server's answer was nested too deeply");
    // None of these parentheses is closed, yet the reason is the depth: parsing stops at the
    // bound, before it could find the list unclosed.
    EXPECT_EQ(parseFailure("* X " + std::string(1'000'000, '(')),
              "the server's answer was nested too deeply");
}

TEST(IMAPValue, accessors_read_each_kind) {
    EXPECT_EQ(V::atom("42").number(), 42U);
    EXPECT_EQ(V::string("+7").number(), 7U);
    EXPECT_EQ(V::atom("18446744073709551615").number(), UINT64_MAX);
    // One more than UINT64_MAX gives no number, and neither does a sign of minus or a blank
    // inside. A leading plus is accepted.
    EXPECT_FALSE(V::atom("18446744073709551616").number());
    EXPECT_FALSE(V::atom("-1").number());
    EXPECT_FALSE(V::atom("1 2").number());
    EXPECT_FALSE(V::nil().number());
    EXPECT_EQ(V::string("\xC3\xA9\xFF").text(), "\u00E9\uFFFD");
    EXPECT_FALSE(V::list({}).text());
    EXPECT_FALSE(V::nil().data());
    EXPECT_TRUE(V::atom("x").items().empty());
    // Descriptions cut a string after 60 characters, without a mark, so 70 letters come out as 60.
    EXPECT_EQ(V::list({V::atom("a"), V::string(std::string(70, 's')), V::nil()}).description(),
              "(a \"" + std::string(60, 's') + "\" NIL)");
}

} // namespace response_parser_test
} // namespace rz
