// A message saved for the person's own mail program, read back by Python's
// email package (an independent reader) and by the engine's own reader.
#include "mail/DraftMessage.h"

#include "mail/MessageFile.h"
#include "support/CommandOutput.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unistd.h>

namespace rz {
namespace draft_message_test {

namespace fs = std::filesystem;

// 2026-11-02 09:15:07 UTC.
Instant sent() {
    // The first test expects this same number back as the date, so the two must change together.
    return Instant(std::chrono::seconds(1793610907));
}

// Gives two lower-case digits for each byte, so 0xE2 becomes "e2". The casts matter because char
// may be signed, and a negative value would index outside the digits.
std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 0x0f];
    }
    return text;
}

// Mail text travels with CRLF line ends while the draft's body has bare LF, so the carriage
// returns go before the two are compared.
std::string withoutCR(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Writes the message to a file, runs the Python script on it and returns the single reading it
// prints. Output that is not JSON, or not an array of exactly one element, gives a null value
// instead of an exception. The process id in the file name keeps test processes that run side by
// side apart.
nlohmann::json pythonReading(const std::string& message) {
    const fs::path file =
        fs::temp_directory_path() / ("rz-draft-message-" + std::to_string(getpid()) + ".eml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(file, std::ios::binary) << message;
    const std::string command = std::string(RZ_PYTHON3) +
                                " '" RZ_SOURCE_DIR "/tests/mail/email_oracle.py' '" +
                                file.string() + "'";
    const std::string output = testing::commandOutput(command);
    fs::remove(file);
    const nlohmann::json all = nlohmann::json::parse(output, nullptr, false);
    return all.is_array() && all.size() == 1 ? all[0] : nlohmann::json();
}

TEST(DraftMessage, another_reader_finds_the_recipients_subject_text_and_every_attachment) {
    // The 300 steps run through all 256 byte values and then 0 to 43 again, so the encoding has to
    // carry zeros, lone CR and LF bytes and everything above 0x7F.
    std::string pdf = "%PDF-1.4\n% not ASCII: \xe2\x82\xac\n";
    for (int i = 0; i < 300; ++i) {
        pdf += static_cast<char>(i % 256);
    }
    // The first attachment is named with its folders, and the checks below expect just the last
    // component back. The last one has quotes in its name, which must survive the header's own
    // quoting.
    const DraftMessage draft{
        {"compta@cabinet.example", "anna@example.org"},
        "Pièces d'octobre 2026 · فاتورة رقم ٤٢ — a subject long enough to need more than one "
        "encoded word on its line",
        "Bonjour,\n\nVoici les pièces du mois.\nمع الشكر\n",
        {{"/home/me/2026-10_Atelier.zip", "PK\x03\x04 zip bytes"},
         {"فاتورة أكتوبر.pdf", pdf},
         {"notes \"draft\".txt", "line one\r\nline two"}}};
    const std::string message = draft.text(sent());

    // Seven-bit, with no line longer than the format allows.
    for (const char c : message) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
    std::size_t lineStart = 0;
    for (std::size_t at = message.find("\r\n"); at != std::string::npos;
         at = message.find("\r\n", lineStart)) {
        // The length is measured up to the CRLF, so the two line-end bytes are not part of the 78.
        EXPECT_LE(at - lineStart, 78u);
        lineStart = at + 2;
    }

    const nlohmann::json reading = pythonReading(message);
    // Stops here on a null reading, because looking up a field in it would throw.
    ASSERT_TRUE(reading.is_object()) << "Python's email package gave no reading";
    EXPECT_EQ(reading["subject"], draft.subject);
    EXPECT_EQ(reading["date"], 1793610907);
    ASSERT_EQ(reading["to"].size(), 2u);
    EXPECT_EQ(reading["to"][0]["email"], "compta@cabinet.example");
    EXPECT_EQ(reading["to"][1]["email"], "anna@example.org");
    const auto& parts = reading["parts"];
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]["mime"], "text/plain");
    EXPECT_EQ(withoutCR(parts[0]["text"].get<std::string>()), draft.body);
    const std::pair<const char*, const char*> attached[] = {
        {"2026-10_Atelier.zip", "application/zip"},
        {"فاتورة أكتوبر.pdf", "application/pdf"},
        {"notes \"draft\".txt", "text/plain"},
    };
    // Part 0 is the body, so attachment i is found at part i + 1.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(attached[i].first);
        EXPECT_EQ(parts[i + 1]["fileName"], attached[i].first);
        EXPECT_EQ(parts[i + 1]["mime"], attached[i].second);
        EXPECT_EQ(parts[i + 1]["disposition"], "attachment");
        // Compared as hex because JSON strings hold Unicode text and these bytes are not valid
        // UTF-8.
        EXPECT_EQ(parts[i + 1]["decoded"], hex(draft.attachments[i].bytes));
    }

    // The engine's own reader agrees.
    const auto ours = MessageFile::parse(std::vector<std::uint8_t>(message.begin(), message.end()));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->subject, draft.subject);
    EXPECT_EQ(ours->to.size(), 2u);
}

TEST(DraftMessage, a_message_without_files_is_one_text_part) {
    // An empty recipient list is accepted, unlike a list that holds an empty address, which the
    // next test expects to be refused.
    const DraftMessage draft{{}, "Note", "Just a line", {}};
    const nlohmann::json reading = pythonReading(draft.text(sent()));
    ASSERT_TRUE(reading.is_object());
    EXPECT_TRUE(reading["to"].empty());
    ASSERT_EQ(reading["parts"].size(), 1u);
    EXPECT_EQ(reading["parts"][0]["text"], "Just a line");
}

// The refusal comes when the text is built, not when the draft is made. A line break in an address
// would start a second header, and a comma would turn one entry into two recipients.
TEST(DraftMessage, a_recipient_that_would_write_headers_of_its_own_is_refused) {
    for (const char* address : {"a@example.org\r\nBcc: spy@example.net", "two words@example.org",
                                "no-at-sign", "a@example.org, b@example.org", ""}) {
        const DraftMessage draft{{address}, "Subject", "Body", {}};
        EXPECT_THROW(draft.text(sent()), std::invalid_argument) << address;
    }
}

} // namespace draft_message_test
} // namespace rz
