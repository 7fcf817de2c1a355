#pragma once

#include <string>

namespace rz {

// Shows a web page to the user. A sign-in hands its authorization URL to one;
// tests put their own in its place, so that no test ever opens a browser.
class Browser {
public:
    virtual ~Browser() = default;
    // Whether the page could be handed to a browser.
    virtual bool open(const std::string& url) noexcept = 0;
};

// The desktop's default browser, through `xdg-open` (xdg-utils). The URL goes
// to the program as its one argument, never through a shell, and only an
// http or https URL without blanks or control characters is passed at all.
// The program runs on its own; a thread of ours reaps it when it ends.
class DesktopBrowser : public Browser {
public:
    explicit DesktopBrowser(std::string program = "xdg-open") : program_(std::move(program)) {}

    bool open(const std::string& url) noexcept override;

    // Whether the URL is one that may be handed to the opener.
    static bool isOpenable(const std::string& url);

private:
    std::string program_;
};

} // namespace rz
