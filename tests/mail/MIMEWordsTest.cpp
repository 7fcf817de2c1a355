#include "mail/MIMEWords.h"

#include <gtest/gtest.h>

namespace rz {
namespace m_i_m_e_words_test {

struct DecodeCase {
    const char* header;
    const char* expected;
};

TEST(MIMEWords, decodes_encoded_words_in_header_text) {
    const DecodeCase cases[] = {
        {"Plain subject", "Plain subject"},
        {"broken =?utf-8?Q?no end", "broken =?utf-8?Q?no end"},
        {"=??Q?x?=", "=??Q?x?="},
        {"=?utf-8?B?QUJD?=", "ABC"},
        {"=?utf-8?B?QUJDRA?=", "ABCD"},          // pads missing
        {"=?utf-8?B?QUJD RA==?=", "QUJD RA=="},  // a space: shown as written
        {"=?utf-8?B?QUJDR?=", "QUJDR"},          // an impossible length
        {"=?utf-8?Q?a?= =?utf-8?Q?b?=", "ab"},   // words joined across blanks
        {"=?utf-8?Q?a?=\t =?utf-8?Q?b?=", "ab"}, // and across a fold's blanks
        {"=?utf-8?Q?a?==?utf-8?Q?b?=", "ab"},
        {"=?utf-8?Q?a?= plain", "a plain"},
        {"Re: =?utf-8?Q?a?=", "Re: a"},
        {"x=?utf-8?Q?a?=y", "xay"},
        {"=?utf-8?Q?snake=5Fcase_and_space?=", "snake_case and space"},
        {"=?utf-8?q?caf=c3=a9?=", "caf\u00e9"},
        {"=?UTF-8?Q?caf=C3=A9?=", "caf\u00e9"},
        {"=?utf-8?Q?bad=ZZescape?=", "bad=ZZescape"},
        {"=?US-ASCII?Q?plain?=", "plain"},
        {"=?ISO-8859-15?Q?=A4?=", "\u20ac"},
        {"=?iso-8859-1?Q?=E9t=E9?=", "\u00e9t\u00e9"},
        {"=?Windows-1252?Q?=80?=", "\u20ac"},
        {"=?windows-1256?B?08fH?=", "\u0633\u0627\u0627"},
        {"=?Shift_JIS?B?k/qWe4zq?=", "\u65e5\u672c\u8a9e"},
        {"=?utf-8*en?Q?caf=C3=A9?=", "caf\u00e9"},
        {"=?x-no-such-charset?Q?caf=C3=A9?=", "caf\u00e9"},
        {"=?utf-8?Q?=FF?=", "\ufffd"},
        {"\"=?utf-8?Q?quoted?=\"", "\"quoted\""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(MIMEWords::decode(test.header), test.expected) << test.header;
    }
}

TEST(MIMEWords, charset_names_map_to_their_encodings) {
    EXPECT_EQ(MIMEWords::encoding("UTF8"), MIMEWords::encoding("utf-8"));
    EXPECT_EQ(MIMEWords::encoding("Latin1"), MIMEWords::encoding("iso-8859-1"));
    EXPECT_EQ(MIMEWords::encoding("CP1252"), MIMEWords::encoding("windows-1252"));
    EXPECT_EQ(MIMEWords::encoding(""), MIMEWords::encoding("utf-8"));
    EXPECT_EQ(MIMEWords::encoding(" utf-8"), MIMEWords::encoding("utf-8"));
    EXPECT_EQ(MIMEWords::encoding("\"iso-8859-1\""), MIMEWords::encoding("utf-8"));
    EXPECT_NE(MIMEWords::encoding("shift_jis"), MIMEWords::encoding("utf-8"));
}

TEST(MIMEWords, bytes_invalid_in_their_charset_read_as_lossy_utf8) {
    EXPECT_EQ(MIMEWords::text("caf\xC3\xA9", "us-ascii"), "caf\u00e9");
    EXPECT_EQ(MIMEWords::text("a\xFF"
                              "b",
                              "utf-8"),
              "a\ufffd"
              "b");
    EXPECT_EQ(MIMEWords::text("\xE9t\xE9", "iso-8859-1"), "\u00e9t\u00e9");
    EXPECT_EQ(MIMEWords::text("", "shift_jis"), "");
}

using Parameters = std::map<std::string, std::string>;

TEST(MIMEWords, file_names_prefer_the_extended_then_continued_then_plain_forms) {
    EXPECT_EQ(
        MIMEWords::fileName(
            {{"filename*", "utf-8''a%20b.pdf"}, {"filename", "plain.pdf"}, {"name", "name.pdf"}}),
        "a b.pdf");
    EXPECT_EQ(MIMEWords::fileName({{"filename", "plain.pdf"}, {"name*", "utf-8''n.pdf"}}),
              "plain.pdf");
    EXPECT_EQ(MIMEWords::fileName({{"name", "=?utf-8?Q?r=C3=A9sum=C3=A9.pdf?="}}),
              "r\u00e9sum\u00e9.pdf");
    EXPECT_EQ(MIMEWords::fileName({{"filename*", "''%E2%82%AC.pdf"}}), "\u20ac.pdf");
    EXPECT_EQ(MIMEWords::fileName({{"charset", "utf-8"}}), std::nullopt);
    // Names come back as sent, path separators and all.
    EXPECT_EQ(MIMEWords::fileName({{"filename", "../../etc/passwd"}}), "../../etc/passwd");
}

TEST(MIMEWords, continuations_join_in_numeric_order) {
    Parameters parameters;
    for (int i = 0; i <= 11; ++i) {
        parameters["filename*" + std::to_string(i)] = std::string(1, static_cast<char>('a' + i));
    }
    EXPECT_EQ(MIMEWords::fileName(parameters), "abcdefghijkl");

    EXPECT_EQ(MIMEWords::fileName({{"filename*0*", "iso-8859-1''caf%E9"},
                                   {"filename*1*", "%20menu"},
                                   {"filename*2", ".pdf"}}),
              "caf\u00e9 menu.pdf");
    // Unnumbered extended and continued forms, and a "name" only: the first
    // numbered key decides whether the joined value is percent-decoded.
    EXPECT_EQ(MIMEWords::fileName({{"name*0", "a%41"}, {"name*1*", "b"}}), "a%41b");
}

TEST(MIMEWords, extended_values_decode_percent_escapes_in_their_charset) {
    EXPECT_EQ(MIMEWords::decode2231("utf-8'en'%E2%82%AC"), "\u20ac");
    EXPECT_EQ(MIMEWords::decode2231("%E2%82%AC"), "\u20ac");
    EXPECT_EQ(MIMEWords::decode2231("iso-8859-1''%E9"), "\u00e9");
    EXPECT_EQ(MIMEWords::decode2231("utf-8''it's%20ok"), "it's ok");
    EXPECT_EQ(MIMEWords::decode2231("utf-8''100%"), "100%");
    EXPECT_EQ(MIMEWords::decode2231("utf-8''50%2"), "50%2");
    EXPECT_EQ(MIMEWords::decode2231("utf-8''%zz"), "%zz");
    EXPECT_EQ(MIMEWords::decode2231("one'quote"), "one'quote");
}

} // namespace m_i_m_e_words_test
} // namespace rz
