/*
 * Checks how a message's body part is chosen, how its bytes become text, how a one-part message is
 * put together again, and how a subject becomes a PDF file name. The tests pass hand-built part
 * lists and byte strings to EmailBody's static functions, so no mailbox or file is involved.
 */
#include "mail/EmailBody.h"

#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace email_body_test {

// Without the optional arguments this is a bare text part, which can serve as a body. A
// disposition or a file name is what the tests add to change that.
MIMEPart text(std::string section, std::string subtype, std::optional<std::string> disposition = {},
              std::optional<std::string> fileName = {}) {
    return {.section = std::move(section),
            .type = "text",
            .subtype = std::move(subtype),
            .fileName = std::move(fileName),
            .contentID = std::nullopt,
            .encoding = "7bit",
            .size = 10,
            .disposition = std::move(disposition),
            .charset = std::nullopt};
}

// Starts from a text part and replaces its type, so the remaining fields stay the same as in text.
MIMEPart other(std::string section, std::string type, std::string subtype) {
    MIMEPart part = text(std::move(section), std::move(subtype));
    part.type = std::move(type);
    return part;
}

// A literal passed here ends at its first zero byte, because the view measures it as a C string.
std::vector<std::uint8_t> bytes(std::string_view value) {
    return {value.begin(), value.end()};
}

TEST(EmailBody, html_wins_over_plain_text_wherever_it_stands) {
    // HTML is chosen both after and before the plain part, so order does not decide. Without HTML,
    // plain text wins over a calendar part that comes first.
    EXPECT_EQ(EmailBody::bodyPart({text("1", "plain"), text("2", "html")})->section, "2");
    EXPECT_EQ(EmailBody::bodyPart({text("1", "html"), text("2", "plain")})->section, "1");
    EXPECT_EQ(EmailBody::bodyPart({text("1", "calendar"), text("2", "plain")})->section, "2");
}

TEST(EmailBody, attached_and_named_text_parts_are_never_the_body) {
    // A file name rules the part out even though it is marked inline. In the next case an inline
    // part without a name is still accepted, after the attachment ahead of it is passed over.
    EXPECT_EQ(EmailBody::bodyPart({text("1", "html", "inline", "invoice.html")}), std::nullopt);
    EXPECT_EQ(EmailBody::bodyPart({text("1", "plain", "attachment"), text("2", "plain", "inline")})
                  ->section,
              "2");
    EXPECT_EQ(EmailBody::bodyPart({other("1", "image", "png"), other("2", "application", "pdf")}),
              std::nullopt);
    EXPECT_EQ(EmailBody::bodyPart({text("1", "enriched"), text("2", "calendar")}), std::nullopt);
}

TEST(EmailBody, body_bytes_become_text_in_their_charset) {
    // With no charset given, C3 A9 is read as UTF-8 and gives one letter. A lone E9 is a letter in
    // ISO-8859-1 but invalid in UTF-8, where it becomes the replacement character and the text
    // before it is kept.
    EXPECT_EQ(EmailBody::string(bytes("caf\xC3\xA9"), std::nullopt), "caf\u00e9");
    EXPECT_EQ(EmailBody::string(bytes("caf\xE9"), "iso-8859-1"), "caf\u00e9");
    EXPECT_EQ(EmailBody::string(bytes("caf\xE9"), "utf-8"), "caf\ufffd");
    EXPECT_EQ(EmailBody::string(bytes("\x82\xA0"), "shift_jis"), "\u3042");
    EXPECT_EQ(EmailBody::string({}, "windows-1252"), "");
}

TEST(EmailBody, a_one_part_message_keeps_the_header_but_its_content_fields) {
    // The folded Content-Type must disappear together with its boundary line, while the folded
    // Subject keeps its continuation. MIME-Version is dropped from its place and written once
    // after the kept fields. Lines after the empty one are not header and are left out.
    const std::string header = "From: Shop <a@shop.example>\n"
                               "Subject: Your\n"
                               "  receipt\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: multipart/alternative;\n"
                               "\tboundary=\"b\"\n"
                               "Content-Disposition: inline\n"
                               "Date: Wed, 5 Mar 2025 14:07:00 +0100\n"
                               "\n"
                               "X-After: the empty line\n";
    MIMEPart part = text("2", "HTML");
    part.charset = "utf-8";
    part.encoding = "quoted-printable";
    // The content goes in still encoded: =E2=82=AC is not decoded, which agrees with the transfer
    // encoding written above it.
    const auto message = EmailBody::eml(bytes(header), part, bytes("<p>=E2=82=AC</p>"));
    EXPECT_EQ(std::string(message.begin(), message.end()),
              "From: Shop <a@shop.example>\r\n"
              "Subject: Your\r\n"
              "  receipt\r\n"
              "Date: Wed, 5 Mar 2025 14:07:00 +0100\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/html; charset=\"utf-8\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "\r\n"
              "<p>=E2=82=AC</p>");

    // Line ends that are already CRLF are not doubled, a header without a closing empty line gets
    // one, and a part without a charset gets no charset parameter.
    const auto plain = EmailBody::eml(bytes("Subject: s\r\n"), text("1", "plain"), bytes("x"));
    EXPECT_EQ(std::string(plain.begin(), plain.end()),
              "Subject: s\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n"
              "Content-Transfer-Encoding: 7bit\r\n\r\nx");
}

TEST(EmailBody, pdf_names_come_from_the_subject_made_safe) {
    // Forbidden and control characters turn into spaces, runs of spaces shrink to one, and the
    // ends are trimmed. So "Re: Invoice" first has two spaces after "Re" and then one. When
    // nothing is left, or there is no subject, the fallback name is used. The literal after \x01
    // is split because the following b would be read as another hex digit.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Re: Invoice 12/2024", "Re Invoice 12 2024.pdf"},
        {std::nullopt, "Email.pdf"},
        {" /:*?\"<>| \t", "Email.pdf"},
        {"a\x01"
         "b\r\nc\u0085d",
         "a b c d.pdf"},
        {"../../etc/passwd", ".. .. etc passwd.pdf"},
        {"Re\u00e7u  n\u00b0 42", "Re\u00e7u n\u00b0 42.pdf"},
    };
    for (const auto& [subject, expected] : cases) {
        EXPECT_EQ(EmailBody::pdfFileName(subject, "Email"), expected) << subject.value_or("none");
    }
}

TEST(EmailBody, long_subjects_keep_their_first_eighty_characters) {
    std::string subject;
    for (int i = 0; i < 200; ++i) {
        subject += static_cast<char>('a' + i % 26);
    }
    // The limit applies to the name before the extension, so the result here has 84 characters.
    EXPECT_EQ(EmailBody::pdfFileName(subject, "Email"), subject.substr(0, 80) + ".pdf");

    // An accent written as a combining mark counts with its letter.
    std::string accented;
    // Each round adds one visible letter made of two code points and three bytes. Eighty of them
    // are 240 bytes, so a limit counted in bytes or code points would cut too early.
    for (int i = 0; i < 100; ++i) {
        accented += "e\u0301";
    }
    std::string first80;
    for (int i = 0; i < 80; ++i) {
        first80 += "e\u0301";
    }
    EXPECT_EQ(EmailBody::pdfFileName(accented, "Email"), first80 + ".pdf");
    // The 79 letters and the space make up the eighty. The cut falls after the space, which stays
    // in front of the extension.
    EXPECT_EQ(EmailBody::pdfFileName(std::string(79, 'x') + " y", "Email"),
              std::string(79, 'x') + " .pdf");
}

} // namespace email_body_test
} // namespace rz
