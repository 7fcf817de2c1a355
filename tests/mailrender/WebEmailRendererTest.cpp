#include "mailrender/WebEmailRenderer.h"

#include "RenderTestSupport.h"
#include "mail/EmailRenderError.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

using testing::PdfFile;

RenderableEmail plainEmail(std::string text) {
    RenderableEmail email;
    email.html = std::move(text);
    email.isPlainText = true;
    email.from = "Cafe Shop <billing@cafe.example>";
    email.subject = "Your receipt";
    return email;
}

TEST(WebEmailRenderer, a_short_plain_email_gives_one_page_under_its_header) {
    const auto pdf = WebEmailRenderer().render(plainEmail("Total: 12.50 EUR\na < b & c"));
    const PdfFile file(pdf);
    const std::string info = file.info();
    EXPECT_NE(info.find("Creator:         Rizozazez Zudur"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.28 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_EQ(file.pages(), 1);
    const std::string text = file.text();
    EXPECT_NE(text.find("Cafe Shop <billing@cafe.example>"), std::string::npos) << text;
    EXPECT_NE(text.find("Your receipt"), std::string::npos) << text;
    EXPECT_NE(text.find("Total: 12.50 EUR"), std::string::npos) << text;
    EXPECT_NE(text.find("a < b & c"), std::string::npos) << text;
}

} // namespace
} // namespace rz
