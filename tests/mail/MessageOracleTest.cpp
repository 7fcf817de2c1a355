// The same messages read by Python's email package: parts, names, charsets,
// decoded bytes and texts must agree with its reading.
#include "mail/EmailBody.h"
#include "mail/MessageFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace rz {
namespace message_oracle_test {

namespace fs = std::filesystem;

// Written with LF line ends; CRLF where the fixture says so.
struct Fixture {
    // Becomes the .eml file's name and stands between single quotes in a shell command, so it must
    // hold neither a slash nor a single quote. Failures are traced by it too.
    const char* name;
    // May hold raw 8-bit bytes, as in the windows-1252 part. A hex escape in a literal takes in
    // all hex digits that follow, so "\x93quoted" works only because q is not one.
    std::string text;
    bool crlf;
};

// A fixture's position is its index in both ours() and theirs(), since the files are handed to
// Python in this order. A new entry is picked up by every test without further edits.
const Fixture fixtures[] = {
    {"alternative-utf8",
     R"(From: =?UTF-8?Q?Caf=C3=A9_Shop?= <Billing@Cafe.example>
To: Jane Doe <jane@example.com>, bob@example.com
Subject: =?UTF-8?B?WW91ciByZWNlaXB0IOKCrCAxMiw1MA==?=
Date: Wed, 5 Mar 2025 14:07:00 +0100 (CET)
Message-ID: <r1@cafe.example>
MIME-Version: 1.0
Content-Type: multipart/alternative; boundary="alt-1"

This is a multi-part message in MIME format.
--alt-1
Content-Type: text/plain; charset=utf-8
Content-Transfer-Encoding: quoted-printable

Total: 12,50 =E2=82=AC
Caf=C3=A9 cr=C3=A8me, a long line that is soft=
 broken.
--alt-1
Content-Type: text/html; charset="UTF-8"
Content-Transfer-Encoding: quoted-printable

<p>Total: <b>12,50 =E2=82=AC</b></p>
--alt-1--
)",
     true},
    {"mixed-related-names",
     "From: shop@example.com\n"
     "To: \"Doe, Jane\" <Jane@Example.com>\n"
     "Subject: =?ISO-8859-1?Q?Re=E7u_n=B0_42?= =?ISO-8859-1?Q?_pour_vous?=\n"
     "Date: 5 Mar 2025 14:07 +0100\n"
     "MIME-Version: 1.0\n"
     "Content-Type: multipart/mixed; boundary=\"mix\"\n"
     "\n"
     "preamble\n"
     "--mix\n"
     "Content-Type: multipart/related; boundary=\"rel\"\n"
     "\n"
     "--rel\n"
     "Content-Type: text/html; charset=iso-8859-1\n"
     "Content-Transfer-Encoding: quoted-printable\n"
     "\n"
     "<p>Re=E7u</p><img src=3D\"cid:logo@shop\">\n"
     "--rel\n"
     "Content-Type: image/png\n"
     "Content-Transfer-Encoding: base64\n"
     "Content-ID: <logo@shop>\n"
     "Content-Disposition: inline\n"
     "\n"
     "iVBORw0KGgo=\n"
     "--rel--\n"
     "\n"
     "--mix\n"
     "Content-Type: application/pdf; name=\"=?UTF-8?B?RmFjdHVyZSDDqXTDqS5wZGY=?=\"\n"
     "Content-Disposition: attachment\n"
     "Content-Transfer-Encoding: base64\n"
     "\n"
     "JVBERi0xLjQKJcTl8uXrCg==\n"
     "--mix\n"
     "Content-Type: application/octet-stream\n"
     "Content-Disposition: attachment; filename*0*=utf-8''%E2%82%AC%20;\n"
     " filename*1*=r%C3%A9sum%C3%A9; filename*2=\".txt\"\n"
     "Content-Transfer-Encoding: base64\n"
     "\n"
     "SGVsbG8gd29ybGQ\n"
     "--mix\n"
     "Content-Type: text/plain; charset=windows-1252\n"
     "Content-Transfer-Encoding: 8bit\n"
     "\n"
     "Price: 10 \x80 \x93quoted\x94\n"
     "--mix--\n"
     "epilogue\n",
     false},
    {"shift-jis-and-enclosed",
     "From: =?Shift_JIS?B?jlKTY4+kk1g=?= <Tanaka@Example.jp>\n"
     "To: you@example.com\n"
     "Subject: =?Shift_JIS?B?k/qWe4zqgsyXzI77j5E=?=\n"
     "Date: Thu, 06 Mar 2025 09:00:00 +0900\n"
     "MIME-Version: 1.0\n"
     "Content-Type: multipart/mixed; boundary=outer\n"
     "\n"
     "--outer\n"
     "Content-Type: text/plain; charset=Shift_JIS\n"
     "Content-Transfer-Encoding: base64\n"
     "\n"
     "grKXmJdwgqCC6IKqgsaCpIKygrSCooLcgreBQgqNh4x2OiAxLDIwMIl+Cg==\n"
     "--outer\n"
     "Content-Type: message/rfc822\n"
     "\n"
     "From: inner@example.com\n"
     "Subject: =?utf-8?Q?Forwarded_re=C3=A7u?=\n"
     "Content-Type: text/plain\n"
     "\n"
     "inner body\n"
     "--outer--\n",
     false},
    {"single-latin1",
     "From: Bob <bob@example.com>\n"
     "Subject: Facture\n"
     "Date: Mon, 3 Feb 2025 08:30:00 -0500\n"
     "Content-Type: text/plain; charset=ISO-8859-1\n"
     "Content-Transfer-Encoding: quoted-printable\n"
     "\n"
     "Montant d=FB : 30 EUR =E0 payer.\n",
     true},
};

// Both readers get their bytes from here, the file for Python and the vector for MessageFile, so a
// disagreement can't come from different line ends.
std::string withLineEnds(const Fixture& fixture) {
    if (!fixture.crlf) {
        return fixture.text;
    }
    std::string converted;
    for (const char c : fixture.text) {
        // Each LF gains a CR whatever stands before it, so fixture text must not contain CRLF
        // already: it would become CR CR LF.
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return converted;
}

// Two lowercase digits a byte, high half first: 0x1f gives "1f". Decoded parts may be binary,
// which a JSON string can't hold as it is, so they are compared in this form.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// JSON null stands for an absent field; a value that is neither null nor text throws. The key
// itself must be there, because looking up a missing key in a const json object is undefined.
std::optional<std::string> optionalText(const nlohmann::json& value) {
    return value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
}

class MessageOracle : public ::testing::Test {
protected:
    // Runs once for the whole suite: all fixtures are written first, then a single Python process
    // reads them and prints one JSON array.
    static void SetUpTestSuite() {
        // The process ID keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = new fs::path(fs::temp_directory_path() /
                               ("rz-mail-oracle-" + std::to_string(getpid())));
        fs::create_directories(*folder_);
        std::string command =
            std::string(RZ_PYTHON3) + " '" RZ_SOURCE_DIR "/tests/mail/email_oracle.py'";
        for (const Fixture& fixture : fixtures) {
            const fs::path path = *folder_ / (std::string(fixture.name) + ".eml");
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before Python starts. Binary mode keeps the chosen line ends.
            std::ofstream(path, std::ios::binary) << withLineEnds(fixture);
            command += " '" + path.string() + "'";
        }
        // If popen fails the pointer is null: the loop is skipped, pclose is not called, and the
        // empty output is left for the parse below to turn down.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string output;
        char buffer[65536];
        while (pipe && !std::feof(pipe.get())) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get());
            if (n == 0) {
                break;
            }
            output.append(buffer, n);
        }
        // With exceptions off, output that isn't JSON becomes a discarded value. Its is_array() is
        // false, so the tests report the missing reading instead of the setup throwing.
        readings_ = new nlohmann::json(nlohmann::json::parse(output, nullptr, false));
    }

    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
        delete readings_;
    }

    // A message that can't be parsed records a failure and comes back empty, so the caller goes on
    // to compare. EXPECT is needed here because ASSERT works only in functions returning void.
    static MessageFile ours(std::size_t index) {
        const std::string text = withLineEnds(fixtures[index]);
        auto message = MessageFile::parse(std::vector<std::uint8_t>(text.begin(), text.end()));
        EXPECT_TRUE(message) << fixtures[index].name;
        return message.value_or(MessageFile{});
    }

    // Doesn't check its index; the tests assert that the readings are an array before they call
    // it.
    static const nlohmann::json& theirs(std::size_t index) { return (*readings_)[index]; }

    static fs::path* folder_;
    static nlohmann::json* readings_;
};

fs::path* MessageOracle::folder_ = nullptr;
nlohmann::json* MessageOracle::readings_ = nullptr;

TEST_F(MessageOracle, python_read_every_fixture) {
    ASSERT_TRUE(readings_->is_array()) << "Python's email package gave no reading";
    ASSERT_EQ(readings_->size(), std::size(fixtures));
}

TEST_F(MessageOracle, header_fields_agree) {
    ASSERT_TRUE(readings_->is_array());
    for (std::size_t i = 0; i < std::size(fixtures); ++i) {
        SCOPED_TRACE(fixtures[i].name);
        const MessageFile message = ours(i);
        const auto& reading = theirs(i);
        // In the second fixture two encoded words stand side by side. The blank between them is
        // dropped and the underscore supplies the space, giving "Reçu n° 42 pour vous".
        EXPECT_EQ(message.subject, optionalText(reading["subject"]));
        if (reading["date"].is_null()) {
            EXPECT_FALSE(message.date);
        } else {
            ASSERT_TRUE(message.date);
            // Compared as whole seconds since the epoch, which takes the offset into account:
            // 14:07:00 +0100 on 5 March 2025 is 13:07 UTC, or 1741180020.
            EXPECT_EQ(
                std::chrono::duration_cast<std::chrono::seconds>(message.date->time_since_epoch())
                    .count(),
                reading["date"].get<std::int64_t>());
        }
        ASSERT_EQ(reading["from"].size(), 1u);
        ASSERT_TRUE(message.from);
        EXPECT_EQ(message.from->name, optionalText(reading["from"][0]["name"]));
        EXPECT_EQ(message.from->email, reading["from"][0]["email"]);
        // The quoted comma in "Doe, Jane" must not split one recipient into two, and the last
        // fixture, which has no To field, must give an empty list on both sides.
        ASSERT_EQ(message.to.size(), reading["to"].size());
        for (std::size_t j = 0; j < message.to.size(); ++j) {
            EXPECT_EQ(message.to[j].name, optionalText(reading["to"][j]["name"]));
            EXPECT_EQ(message.to[j].email, reading["to"][j]["email"]);
        }
    }
}

TEST_F(MessageOracle, parts_names_charsets_and_decoded_bytes_agree) {
    ASSERT_TRUE(readings_->is_array());
    for (std::size_t i = 0; i < std::size(fixtures); ++i) {
        SCOPED_TRACE(fixtures[i].name);
        const MessageFile message = ours(i);
        const auto& parts = theirs(i)["parts"];
        // Has to end the test on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ(message.parts.size(), parts.size());
        for (std::size_t j = 0; j < parts.size(); ++j) {
            const auto& part = message.parts[j];
            const auto& reading = parts[j];
            SCOPED_TRACE(part.info.section);
            EXPECT_EQ(part.info.section, reading["section"]);
            EXPECT_EQ(part.info.mime(), reading["mime"]);
            // An enclosed message without a name of its own is named by us alone.
            const auto expectedName =
                reading["mime"] == "message/rfc822" && reading["fileName"].is_null()
                    ? std::optional<std::string>("message.eml")
                    : optionalText(reading["fileName"]);
            // The three filename segments of the octet-stream part join to "€ résumé.txt". The
            // first two are percent-decoded as UTF-8; the last has no closing star and is taken as
            // it stands.
            EXPECT_EQ(part.info.fileName, expectedName);
            EXPECT_EQ(part.info.charset, optionalText(reading["charset"]));
            EXPECT_EQ(part.info.contentID, optionalText(reading["contentID"]));
            EXPECT_EQ(part.info.disposition, optionalText(reading["disposition"]));
            // For an enclosed message the raw bytes are read again as a message of their own and
            // its subject is compared; the decoded bytes and text are then skipped.
            if (reading.contains("enclosedSubject")) {
                const auto enclosed = MessageFile::read(part.raw);
                ASSERT_TRUE(enclosed);
                EXPECT_EQ(enclosed->subject, reading["enclosedSubject"]);
                continue;
            }
            // Covers base64 without its padding as well: "SGVsbG8gd29ybGQ" must still give the
            // eleven bytes of "Hello world".
            EXPECT_EQ(hex(part.decoded()), reading["decoded"]);
            if (reading.contains("text")) {
                // Checks the charset step on top of the decoded bytes: under windows-1252 the byte
                // 0x80 has to become the euro sign.
                EXPECT_EQ(EmailBody::string(part.decoded(), part.info.charset), reading["text"]);
            }
        }
    }
}

} // namespace message_oracle_test
} // namespace rz
