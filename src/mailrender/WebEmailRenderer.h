#pragma once

#include "core/Instant.h"
#include "mail/EmailRenderer.h"
#include "mail/RenderableEmail.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// The system's EmailRenderer: lays an e-mail out in an offscreen web page of a
// fixed width and prints it to A4 or Letter pages under a small header block.
// The page never reaches the network: page script is off, the page's content
// security policy allows only images and fonts built into it, a request
// interceptor refuses every load but the page itself and the message's own
// "cid:" images, and every navigation after the first is cancelled.
//
// How to call it. `render` is synchronous and may be called from any number of
// worker threads at once; it must never be called on the thread that runs the
// Qt application's event loop, which it needs free (it throws loadFailed
// there). The web engine's work runs on that thread:
//  - In the application, `prepareApplication()` is called in main() before the
//    QApplication is made; renders then run on its event loop.
//  - Anywhere else (the engine alone, tests, tools), the first render starts a
//    thread of its own with an offscreen QApplication and keeps it until the
//    process ends.
// Each stage (starting the engine, loading, measuring, printing) has a time limit.
class WebEmailRenderer final : public EmailRenderer {
public:
    // The width the e-mail is laid out at, in points (one CSS pixel each).
    double viewWidth = 680;
    // The longest wait, in seconds, for each stage of a render.
    double timeout = 15;

    // The page of the e-mail (`document`), laid out and printed (`renderPage`).
    std::vector<std::uint8_t> render(const RenderableEmail& email) const override;

    // Lays out a finished page and prints it: load, measure, print in
    // page-sized slices, compose onto the paper. Throws EmailRenderError.
    // `images` are the message's own images, the only "cid:" addresses the
    // page may load.
    std::vector<std::uint8_t>
    renderPage(const std::string& html, RenderableEmail::Paper paper,
               const std::map<std::string, RenderableEmail::Image>& images = {}) const;

    // Registers what the web engine needs before the Qt application exists.
    // Called once in main(), before the QApplication is made.
    static void prepareApplication();

    // Building the page: pure text processing.

    // The self-contained page of an e-mail: a fixed head (content security
    // policy, style sheet), a header block (From, To, Sent, Subject) and the
    // body, plain text as preformatted text or sanitised HTML.
    static std::string document(const RenderableEmail& email);
    // The HTML with scripts, frames, objects, templates, links, base elements,
    // refreshing meta elements and event-handler attributes taken out, and
    // every src attribute rewritten by `resolve`.
    static std::string sanitize(std::string_view html,
                                const std::map<std::string, RenderableEmail::Image>& images);
    // What a src value becomes: an image data address kept, a "cid:" address
    // of a message image made a data address, anything else the placeholder.
    static std::string resolve(std::string_view value,
                               const std::map<std::string, RenderableEmail::Image>& images);
    // "5 Mar 2025, 14:07" in the named time zone; the empty name is this
    // computer's zone.
    static std::string formatDate(Instant date, std::string_view timeZone = {});

    // The page geometry, in points.
    struct Page {
        double width;
        double height;
        double margin;

        double contentWidth() const { return width - 2 * margin; }
        double contentHeight() const { return height - 2 * margin; }
    };
    static Page page(RenderableEmail::Paper paper);

    // The pages the web engine printed (each one slice of the laid-out e-mail,
    // cut by the engine where no line of text is cut) drawn onto pages of the
    // paper: each slice scaled to the content width, `margin` from the top and
    // left edges. Throws EmailRenderError: `empty` when no page could be drawn.
    static std::vector<std::uint8_t> compose(std::span<const std::uint8_t> printed,
                                             const Page& page);
};

} // namespace rz
