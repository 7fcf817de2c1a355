/*
 * Pins the exact HTML that WebEmailRenderer makes of an email. The tests call its static functions
 * directly and compare strings, so no browser or network takes part. Whole pages go through
 * document(), where structure() first cuts out the fixed head content; sanitize(), resolve() and
 * formatDate() are also tested by themselves. Most expectations are byte for byte, so a change in
 * spacing, quoting or letter case in the renderer shows up here.
 */
#include "mailrender/WebEmailRenderer.h"

#include <gtest/gtest.h>

namespace rz {
namespace email_page_test {

using Images = std::map<std::string, RenderableEmail::Image>;

// What an image address becomes when it may not be loaded or cannot be found. It must equal the
// renderer's own value byte for byte.
constexpr std::string_view placeholder =
    "data:image/gif;base64,R0lGODlhAQABAIAAAMzMzAAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==";

// Leaves the recipient and date unset, so the page header has just the two rows that the constant
// `header` spells out. Change the sender or subject here and that constant must follow.
RenderableEmail email(std::string body, bool plain) {
    RenderableEmail value;
    value.html = std::move(body);
    value.isPlainText = plain;
    value.from = "Shop";
    value.subject = "Your receipt";
    return value;
}

// The page with the fixed head content cut out, to read its structure.
std::string structure(std::string page) {
    // The cut runs from the policy tag through the first closing style tag, whose 8 characters are
    // the `+ 8` below. With either marker missing the page stays whole, and the comparison then
    // fails showing all of it.
    const std::size_t start = page.find("<meta http-equiv=\"Content-Security-Policy\"");
    const std::size_t end = page.find("</style>");
    if (start != std::string::npos && end != std::string::npos) {
        page.replace(start, end + 8 - start, "HEAD");
    }
    return page;
}

const std::string header = "<div class=\"qx-header\"><div><b>From</b>Shop</div>"
                           "<div><b>Subject</b>Your receipt</div></div>";

TEST(EmailPage, plain_text_becomes_escaped_preformatted_text_after_the_header) {
    EXPECT_EQ(structure(WebEmailRenderer::document(email("a < b & c\n  \"x\" 'y'", true))),
              "<head>HEAD</head>" + header +
                  "<pre class=\"qx-plain\">a &lt; b &amp; c\n  &quot;x&quot; 'y'</pre>");
}

TEST(EmailPage, header_rows_leave_out_empty_values) {
    RenderableEmail value = email("x", true);
    value.to = "<jane@example.com>";
    // Only the presence of the Sent row is checked; the wording of a date is tested with explicit
    // time zones in the last test.
    value.date = Instant(std::chrono::seconds(1741180020));
    const std::string page = WebEmailRenderer::document(value);
    EXPECT_NE(page.find("<div><b>To</b>&lt;jane@example.com&gt;</div>"), std::string::npos);
    EXPECT_NE(page.find("<div><b>Sent</b>"), std::string::npos);

    // With every value empty the header element itself remains, without rows.
    value.from.clear();
    value.to.clear();
    value.subject.clear();
    value.date.reset();
    EXPECT_NE(WebEmailRenderer::document(value).find("<div class=\"qx-header\"></div>"),
              std::string::npos);
}

TEST(EmailPage, the_head_and_header_go_where_the_body_has_room_for_them) {
    EXPECT_EQ(structure(WebEmailRenderer::document(email("<p>hi</p>", false))),
              "<head>HEAD</head>" + header + "<p>hi</p>");
    // Existing head and body tags are found in any letter case and kept as written: the fixed
    // content goes right after the opening head tag, the header right after the opening body tag.
    EXPECT_EQ(structure(WebEmailRenderer::document(email("<HEAD lang=en><title>t</title></HEAD>"
                                                         "<Body class=x><p>hi</p></body>",
                                                         false))),
              "<HEAD lang=en>HEAD<title>t</title></HEAD><Body class=x>" + header +
                  "<p>hi</p></body>");
    // `<header>` begins with the letters of `<head`, but must not be taken for a head.
    EXPECT_EQ(structure(WebEmailRenderer::document(email("<header>h</header>", false))),
              "<head>HEAD</head>" + header + "<header>h</header>");
}

TEST(EmailPage, the_head_holds_the_content_security_policy) {
    const std::string page = WebEmailRenderer::document(email("x", true));
    // Position 0 means nothing precedes the policy. A policy in a meta tag does not govern content
    // that comes before it.
    EXPECT_EQ(page.find("<head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                        "'none'; img-src data:; style-src 'unsafe-inline'; font-src data:\">"
                        "<meta charset=\"utf-8\"><style>@page{margin:0}"),
              0u);
}

TEST(EmailPage, active_and_remote_content_is_taken_out) {
    // An element goes together with its content if it is closed; otherwise just its start tag goes
    // and the text stays. Names must match whole, so `<scripts>` survives. The handler match also
    // reaches plain text: in "phone only = 5" the part from the blank on is dropped, while the
    // "on" within "phone" stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a<script src=x></script>b", "ab"},
        {"a<SCRIPT>alert(1)</script >b", "ab"},
        {"a<script>one</script>b<script>two</script>c", "abc"},
        {"a<script>never closed", "anever closed"},
        {"<scripts>x</scripts>", "<scripts>x</scripts>"},
        {"a<iframe src=http://x>inner</iframe>b", "ab"},
        {"a<noscript><img src=x></noscript>b", "ab"},
        {"a<object data=x><embed src=y></object>b", "ab"},
        {"a<template><p>t</p></template>b", "ab"},
        {"<style>p{color:red}</style><p style=\"color:blue\">s</p>",
         "<style>p{color:red}</style><p style=\"color:blue\">s</p>"},
        {"<link rel=stylesheet href=x><base href=x><meta http-equiv=refresh content=0>x", "x"},
        {"<meta charset=utf-8><meta name=viewport content=width>",
         "<meta charset=utf-8><meta name=viewport content=width>"},
        {"<frameset><frame src=x></frameset>", ""},
        {"<body onload=x>", "<body>"},
        {"<a href=y onClick='z'>l</a>", "<a href=y>l</a>"},
        {"<div\nonmouseover = \"x\">d</div>", "<div>d</div>"},
        {"phone only = 5", "phone"},
        {"<img src=x onerror=>", "<img src=\"PLACEHOLDER\" onerror=>"},
    };
    for (const auto& [html, expected] : cases) {
        std::string sanitised = WebEmailRenderer::sanitize(html, {});
        // Shortens the first placeholder only, which is enough as no case yields two.
        const std::size_t at = sanitised.find(placeholder);
        if (at != std::string::npos) {
            sanitised.replace(at, placeholder.size(), "PLACEHOLDER");
        }
        EXPECT_EQ(sanitised, expected) << html;
    }
}

TEST(EmailPage, unclosed_elements_lose_every_start_tag) {
    // A hundred thousand start tags without an end tag: read once, not once
    // per tag.
    std::string html;
    for (int i = 0; i < 100'000; ++i) {
        html += "<script>x<iframe>y<meta http-equiv=z> ";
    }
    const std::string sanitised = WebEmailRenderer::sanitize(html, {});
    EXPECT_EQ(sanitised.find('<'), std::string::npos);
    // Each round leaves "x", "y" and the final blank: 3 characters times 100,000.
    EXPECT_EQ(sanitised.size(), 300'000u);
}

TEST(EmailPage, image_addresses_resolve_to_built_in_images_or_the_placeholder) {
    // "doc" is no image, and the type of "odd" holds a quote that would end the src attribute
    // early, so both must give the placeholder although their names are found.
    const Images images = {{"logo", {"image/png", {0x89, 'P', 'N', 'G'}}},
                           {"doc", {"application/pdf", {'%'}}},
                           {"odd", {"image/png\" onload=\"x", {1}}}};
    // The four bytes of "logo" in base64: the first three give "iVBO", the last one "Rw==".
    const std::string logo = "data:image/png;base64,iVBORw==";
    // Before the lookup, blanks around the address are trimmed, %3C and %3E decoded, angle
    // brackets stripped and letter case ignored. An image data address passes through, but loses
    // its double quotes because it is written between double quotes.
    const std::pair<const char*, std::string> cases[] = {
        {"cid:logo", logo},
        {"CID:Logo", logo},
        {" cid:%3Clogo%3E\t", logo},
        {"cid:<<logo>>", logo},
        {"cid:doc", std::string(placeholder)},
        {"cid:missing", std::string(placeholder)},
        {"cid:odd", std::string(placeholder)},
        {"data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
        {"DATA:image/gif;\"x\"", "DATA:image/gif;x"},
        {"data:text/html,x", std::string(placeholder)},
        {"http://tracker.example/p.gif", std::string(placeholder)},
        {"p.gif", std::string(placeholder)},
        {"file:///etc/passwd", std::string(placeholder)},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(WebEmailRenderer::resolve(value, images), expected) << value;
    }
}

TEST(EmailPage, every_src_attribute_is_rewritten_in_double_quotes) {
    const Images images = {{"logo", {"image/png", {0x89, 'P', 'N', 'G'}}}};
    EXPECT_EQ(WebEmailRenderer::sanitize("<img src='cid:Logo' alt=x>", images),
              "<img src=\"data:image/png;base64,iVBORw==\" alt=x>");
    EXPECT_EQ(WebEmailRenderer::sanitize("<img SRC = http://x/y.gif>", images),
              "<img SRC = \"" + std::string(placeholder) + "\">");
    // Only an attribute named exactly src is rewritten; names that merely contain it keep their
    // values.
    EXPECT_EQ(WebEmailRenderer::sanitize("<img data-src=x srcset=\"y 2x\">", images),
              "<img data-src=x srcset=\"y 2x\">");
    EXPECT_EQ(WebEmailRenderer::sanitize("<video\tsrc=\"v.mp4\">", images),
              "<video\tsrc=\"" + std::string(placeholder) + "\">");
}

TEST(EmailPage, dates_read_day_month_year_and_time) {
    // Paris is one hour ahead of UTC in early March, before summer time, hence 14:07. The day has
    // no leading zero.
    const Instant moment(std::chrono::seconds(1741180020)); // 13:07 UTC
    EXPECT_EQ(WebEmailRenderer::formatDate(moment, "Europe/Paris"), "5 Mar 2025, 14:07");
    EXPECT_EQ(WebEmailRenderer::formatDate(moment, "UTC"), "5 Mar 2025, 13:07");
}

} // namespace email_page_test
} // namespace rz
