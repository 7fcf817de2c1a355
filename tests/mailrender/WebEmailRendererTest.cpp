/*
 * Renders e-mails in this process with the real web engine and reads the PDFs back through
 * PdfFile: their text, page count, paper size and images. The remote content tests render a page
 * full of addresses on a loopback server, then read the lines that server printed to learn which
 * requests reached it. Rendering has to come first there, since the list of requests is only
 * meaningful once the page has had its chance to load. Apart from the time limit test, the
 * renderers wait long enough for a loaded machine.
 */
#include "mailrender/WebEmailRenderer.h"

#include "RenderTestSupport.h"
#include "mail/EmailRenderError.h"
#include "peers/PeerProcess.h"

#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace web_email_renderer_test {

using testing::patientRenderer;
using testing::PdfFile;
using testing::plainEmail;

// Starts from plainEmail, so the sender and subject are the same in both kinds and only the
// reading of the body differs.
RenderableEmail htmlEmail(std::string html) {
    RenderableEmail email = plainEmail(std::move(html));
    email.isPlainText = false;
    return email;
}

// Returns the case of the error that the render throws. A render that succeeds is recorded as a
// test failure first, so the case returned after it only satisfies the signature and cannot make
// the test pass.
EmailRenderError::Case failure(const WebEmailRenderer& renderer, const RenderableEmail& email) {
    try {
        renderer.render(email);
    } catch (const EmailRenderError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "rendered";
    return EmailRenderError::Case::loadFailed;
}

TEST(WebEmailRenderer, a_short_plain_email_gives_one_page_under_its_header) {
    // The "<" and "&" check that plain text is not taken for markup: they have to come back from
    // the PDF just as they were typed.
    const PdfFile file(patientRenderer().render(plainEmail("Total: 12.50 EUR\na < b & c")));
    const std::string info = file.info();
    EXPECT_NE(info.find("Creator:         Rizozazez Zudur"), std::string::npos) << info;
    // The run of spaces is pdfinfo's column padding and has to match exactly.
    EXPECT_NE(info.find("Page size:       595.28 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_EQ(file.pages(), 1);
    const std::string text = file.text();
    EXPECT_NE(text.find("Cafe Shop <billing@cafe.example>"), std::string::npos) << text;
    EXPECT_NE(text.find("Your receipt"), std::string::npos) << text;
    EXPECT_NE(text.find("Total: 12.50 EUR"), std::string::npos) << text;
    EXPECT_NE(text.find("a < b & c"), std::string::npos) << text;
}

// Every line of a long e-mail is on exactly one page: none is lost at a page
// break and none shows twice, in what is seen or in the text layer.
TEST(WebEmailRenderer, a_long_email_runs_over_pages_without_losing_or_repeating_a_line) {
    std::string body;
    // The number in each line tells it from the others, so the count below can name the one that
    // was lost or repeated.
    for (int line = 1; line <= 250; ++line) {
        body += "Receipt line " + std::to_string(line) + " of the long e-mail\n";
    }
    RenderableEmail email = plainEmail(body);
    email.paper = RenderableEmail::Paper::letter;
    const PdfFile file(patientRenderer().render(email));
    EXPECT_NE(file.info().find("Page size:       612 x 792 pts (letter)"), std::string::npos);
    const int pages = file.pages();
    // Three pages or more mean that at least two page breaks were crossed; with a single page the
    // test would prove nothing about breaks.
    ASSERT_GT(pages, 2);
    std::map<int, int> seen;
    // Each page is read on its own and the counts are added up, so a line drawn at the foot of one
    // page and again at the head of the next counts 2.
    for (int page = 1; page <= pages; ++page) {
        const std::string text = file.text(page);
        const std::regex line("Receipt line (\\d+) of the long e-mail");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it) {
            ++seen[std::stoi((*it)[1])];
        }
    }
    // The two checks need each other. A lost line leaves 249 keys and fails here, while a repeated
    // one still leaves 250 and shows only in its count below.
    ASSERT_EQ(seen.size(), 250u);
    for (const auto& [line, count] : seen) {
        EXPECT_EQ(count, 1) << "line " << line;
    }
}

TEST(WebEmailRenderer, inline_images_of_the_message_are_drawn) {
    RenderableEmail email = htmlEmail("<p>Logo:</p><img src=\"cid:logo@shop\" width=60 height=40>");
    // The key is the content id as it stands after "cid:" in the image's address; the two must
    // agree for the image to be found.
    email.images["logo@shop"] = {
        "image/png",
        {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
         0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
         0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38,
         0x21, 0x27, 0x07, 0x41, 0x0c, 0x70, 0x16, 0x00, 0x41, 0x00, 0x06, 0x19, 0x3c, 0x45, 0x41,
         0x96, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82}};
    const PdfFile file(patientRenderer().render(email));
    const std::string images = file.images();
    // pdfimages lists an image's own pixels, here 3 wide and 2 high, and not the 60 by 40 it is
    // drawn at.
    EXPECT_TRUE(std::regex_search(images, std::regex("image\\s+3\\s+2\\s"))) << images;
}

// A page larger than a data address may be is still shown.
TEST(WebEmailRenderer, a_page_of_several_megabytes_loads) {
    // The filler sits in an HTML comment, so it makes the page's source three million characters
    // longer without adding anything to lay out.
    const std::string filler(3'000'000, 'x');
    const PdfFile file(
        patientRenderer().render(htmlEmail("<!-- " + filler + " --><p>After the filler</p>")));
    EXPECT_NE(file.text().find("After the filler"), std::string::npos);
}

// At most 60000 points of an e-mail are printed: 61 slices of an A4 page.
TEST(WebEmailRenderer, a_very_tall_email_is_cut_off) {
    // The border runs down the whole height of the box, so there is something to draw far below
    // its one word of text.
    const PdfFile file(patientRenderer().render(
        htmlEmail("<div style=\"height:100000px;border-left:2px solid #000\">tall</div>")));
    EXPECT_EQ(file.pages(), 61);
}

TEST(WebEmailRenderer, a_stage_that_runs_out_of_time_fails_the_render) {
    WebEmailRenderer renderer;
    // With no time at all the outcome does not hang on the speed of the machine, as a short limit
    // would.
    renderer.timeout = 0;
    EXPECT_EQ(failure(renderer, plainEmail("slow")), EmailRenderError::Case::timedOut);
}

// A loopback HTTP server stands where remote content would be; it prints a
// "HIT" line for every request it answers.
class RemoteContent : public ::testing::Test {
protected:
    // The server announces its port on a line of its own. If that line never comes, port_ stays
    // empty, and each test asserts on it first, because a constructor cannot use the ASSERT
    // macros.
    RemoteContent() : server_({RZ_PYTHON3, RZ_SOURCE_DIR "/tests/peers/loopback_peer.py", "http"}) {
        port_ = server_.waitForLine("PORT ").value_or("");
    }

    // An HTML page that tries many ways to reach the server: styles, fonts, images, scripts,
    // frames, media and a refresh. Each address has its own path, so a "HIT" line names the
    // element that got through. "relative.gif" reaches the server only through the base element,
    // and "localhost.gif" uses another name for the same machine. The link and the form would make
    // a request only if they were followed or sent.
    std::string hostile() const {
        const std::string at = "http://127.0.0.1:" + port_;
        return "<html><head>"
               "<link rel=stylesheet href=\"" +
               at +
               "/style.css\">"
               "<link rel=prefetch href=\"" +
               at +
               "/prefetch\">"
               "<meta http-equiv=refresh content=\"0; url=" +
               at +
               "/refresh\">"
               "<base href=\"" +
               at +
               "/\">"
               "<style>@import url(\"" +
               at +
               "/import.css\");"
               "body{background:url(" +
               at +
               "/background.png)}"
               "@font-face{font-family:remote;src:url(" +
               at +
               "/font.woff)}"
               "p{font-family:remote}</style>"
               "</head><body background=\"" +
               at + "/body.png\" onload=\"new Image().src='" + at +
               "/onload'\">"
               "<p>Visible receipt text 4.30 EUR</p>"
               "<img src=\"" +
               at +
               "/pixel.gif\" width=1 height=1>"
               "<img src=\"http://localhost:" +
               port_ +
               "/localhost.gif\">"
               "<img src=\"relative.gif\">"
               "<img srcset=\"" +
               at +
               "/srcset.png 2x\">"
               "<picture><source srcset=\"" +
               at +
               "/source.png\"><img alt=p></picture>"
               "<script src=\"" +
               at +
               "/script.js\"></script>"
               "<script>document.write('SCRIPT RAN');new Image().src='" +
               at +
               "/js';</script>"
               "<iframe src=\"" +
               at +
               "/frame\"></iframe>"
               "<object data=\"" +
               at +
               "/object\"></object>"
               "<embed src=\"" +
               at +
               "/embed\">"
               "<video poster=\"" +
               at + "/poster.png\" src=\"" + at +
               "/video.mp4\" autoplay></video>"
               "<audio src=\"" +
               at +
               "/audio.mp3\" autoplay></audio>"
               "<svg><image href=\"" +
               at +
               "/svg.png\" width=10 height=10></image></svg>"
               "<input type=image src=\"" +
               at +
               "/input.png\">"
               "<a href=\"" +
               at +
               "/link\">a link</a>"
               "<form action=\"" +
               at +
               "/form\"><input name=q></form>"
               "<div style=\"background-image:url('" +
               at +
               "/inline.png')\">styled</div>"
               "</body></html>";
    }

    // The paths requested, after a moment for any late request to arrive.
    std::vector<std::string> requests() {
        // The hundred lines asked for are well above the number of addresses in the page.
        return server_.linesStartingWith("HIT ", 100, std::chrono::milliseconds(700));
    }

    // The visible text proves that the page was really drawn: a blank render would request nothing
    // either. "SCRIPT RAN" is written by the page's own inline script, so it appears only if
    // scripts run, even when no request is made.
    void expectShownWithoutScript(const std::vector<std::uint8_t>& pdf) {
        const PdfFile file(pdf);
        const std::string text = file.text();
        EXPECT_NE(text.find("Visible receipt text 4.30 EUR"), std::string::npos) << text;
        EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos) << text;
    }

    testing::PeerProcess server_;
    // Kept as text because it is only ever joined into addresses.
    std::string port_;
};

TEST_F(RemoteContent, an_email_with_remote_content_requests_nothing) {
    // Without a port the addresses would not lead to the server, and an empty list of requests
    // would prove nothing.
    ASSERT_FALSE(port_.empty());
    expectShownWithoutScript(patientRenderer().render(htmlEmail(hostile())));
    EXPECT_EQ(requests(), std::vector<std::string>());
}

// Without the page's own defences (no sanitising, no content security
// policy), the engine's request guard and navigation rule alone load nothing.
TEST_F(RemoteContent, the_engine_alone_refuses_every_load) {
    ASSERT_FALSE(port_.empty());
    // renderPage is given the HTML itself, where render takes a whole e-mail, so the hostile page
    // is not wrapped or altered by this test.
    expectShownWithoutScript(patientRenderer().renderPage(hostile(), RenderableEmail::Paper::a4));
    EXPECT_EQ(requests(), std::vector<std::string>());

    // The server does hear a request made to it.
    testing::runCommand({RZ_PYTHON3, "-c",
                         "import urllib.request,sys;urllib.request.urlopen(sys.argv[1]).read()",
                         "http://127.0.0.1:" + port_ + "/probe"});
    // This is the control for the empty list above: it shows that the silence came from the engine
    // and not from a deaf server. The probe has to be the first hit, so a late request from the
    // page would stand before it and fail the path check.
    const auto heard = server_.linesStartingWith("HIT ", 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("/probe"), std::string::npos);
}

} // namespace web_email_renderer_test
} // namespace rz
