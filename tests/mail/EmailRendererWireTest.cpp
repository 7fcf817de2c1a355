/*
 * Sends rendering requests and answers through their byte form and back, and checks that damaged
 * bytes are rejected. Writers and readers are tested in pairs: request with readRequest, answer
 * with readAnswer, and framed with announcedLength. The readers return an empty result for
 * malformed input, so each test checks for a value before using it.
 */
#include "mail/EmailRendererWire.h"

#include <gtest/gtest.h>

namespace rz {
namespace email_renderer_wire_test {

using namespace EmailRendererWire;

// Covers what a careless encoding would lose: text beyond ASCII, image bytes with a zero and 0xFF,
// an image without bytes, and a date with 7 nanoseconds beyond the whole second.
RenderableEmail sampleEmail() {
    RenderableEmail email;
    email.html = "<p>Total <b>12.50 €</b></p><img src=\"cid:logo\">";
    email.from = "Café <billing@cafe.example>";
    email.to = "ines@example.org";
    email.date = Instant(std::chrono::seconds(1'790'000'000) + std::chrono::nanoseconds(7));
    email.subject = "Votre reçu — إيصال";
    email.images["logo"] = {"image/png", {0x89, 'P', 'N', 'G', 0, 0xFF}};
    email.images["empty"] = {"image/gif", {}};
    return email;
}

TEST(EmailRendererWire, RequestsComeBackAsTheyWereSent) {
    RenderableEmail plain;
    // The length is given because the zero byte would otherwise end the string after "line".
    plain.html = std::string("line\0one\nline two", 17);
    plain.isPlainText = true;
    plain.paper = RenderableEmail::Paper::letter;
    RenderableEmail before1970 = sampleEmail();
    before1970.date = Instant(std::chrono::seconds(-86'400));
    for (const Request& request : {Request{sampleEmail(), 680, 15}, Request{plain, 612.5, 0.25},
                                   Request{RenderableEmail{}, 0, 120}, Request{before1970}}) {
        // The qualified name is needed because the loop variable request hides the function of the
        // same name.
        const auto read = readRequest(EmailRendererWire::request(request));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, request);
    }
}

// A message cut short, with bytes left over, or announcing more images than
// its bytes can hold reads as nothing.
TEST(EmailRendererWire, MalformedRequestsReadAsNothing) {
    const std::string whole = request({sampleEmail()});
    // The cuts leave nothing, a single byte, just the two leading 8-byte reals, and all but the
    // last byte. The third ends exactly between two fields.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{16}, whole.size() - 1}) {
        EXPECT_FALSE(readRequest(std::string_view(whole).substr(0, cut))) << cut;
    }
    EXPECT_FALSE(readRequest(whole + "x"));
    RenderableEmail none;
    // The number is little-endian, so a 1 in its sixth byte stands for 2 to the power 8 × 5.
    std::string many = request({none});
    // The image count is the last number: claim 2^40 images.
    many.replace(many.size() - 8, 8, std::string("\0\0\0\0\0\1\0\0", 8));
    EXPECT_FALSE(readRequest(many));
    // The flag's offset is 24: two reals of 8 bytes and the 8-byte length of the empty html. A
    // value of 2 is neither false nor true.
    std::string flag = request({none});
    // The plain-text flag follows the two reals and the empty html.
    flag[24] = 2;
    EXPECT_FALSE(readRequest(flag));
}

TEST(EmailRendererWire, AnswersCarryThePdfOrTheFailure) {
    const std::vector<std::uint8_t> pdf{'%', 'P', 'D', 'F', 0, 0xFF};
    const auto rendered = readAnswer(answer(pdf));
    ASSERT_TRUE(rendered);
    // std::get throws if the answer came back as the other alternative, so this checks the kind as
    // well as the bytes.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(*rendered), pdf);
    for (const EmailRenderError& failure :
         {EmailRenderError::loadFailed("the page did not load"), EmailRenderError::timedOut(),
          EmailRenderError::empty()}) {
        const auto read = readAnswer(answer(failure));
        ASSERT_TRUE(read);
        EXPECT_EQ(std::get<EmailRenderError>(*read), failure);
    }
    EXPECT_FALSE(readAnswer(""));
    EXPECT_FALSE(readAnswer("X"));
    EXPECT_FALSE(readAnswer(answer(pdf) + "x"));
    // The second byte tells which failure it is, and 9 matches none.
    std::string unknownCase = answer(EmailRenderError::empty());
    unknownCase[1] = 9;
    EXPECT_FALSE(readAnswer(unknownCase));
}

TEST(EmailRendererWire, TheLengthInFrontIsLittleEndian) {
    // 300 is 0x012C, so the low byte 2C comes first and 01 second, followed by six zeros.
    const std::string message(300, 'm');
    const std::string frame = framed(message);
    ASSERT_EQ(frame.size(), lengthSize + 300);
    EXPECT_EQ(frame.substr(0, lengthSize), std::string("\x2c\x01\0\0\0\0\0\0", 8));
    EXPECT_EQ(announcedLength(frame), 300u);
    EXPECT_EQ(frame.substr(lengthSize), message);
}

} // namespace email_renderer_wire_test
} // namespace rz
