// E-mail bodies are outside HTML: building and sanitising their page must
// never crash, the page always carries its content security policy, and every
// image address written into a src attribute is a data address that cannot
// leave its double quotes.
#include "mailrender/WebEmailRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isDataAddress(std::string_view value) {
    if (value.size() < 5) {
        return false;
    }
    std::string start(value.substr(0, 5));
    std::transform(start.begin(), start.end(), start.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return start == "data:";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line names an image's content id and type, the rest is the body.
    const std::size_t lineEnd = input.find('\n');
    rz::RenderableEmail email;
    email.html = std::string(lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1));
    if (lineEnd != std::string_view::npos) {
        const std::string_view line = input.substr(0, lineEnd);
        email.images[std::string(line)] = {"image/" + std::string(line.substr(0, 8)), {1, 2, 3}};
    }
    email.subject = std::string(input.substr(0, std::min<std::size_t>(size, 40)));
    email.isPlainText = size > 0 && data[0] == 'P';

    const std::string page = rz::WebEmailRenderer::document(email);
    require(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                      "'none'; img-src data:;") != std::string::npos);

    const std::string resolved = rz::WebEmailRenderer::resolve(input, email.images);
    require(isDataAddress(resolved));
    require(resolved.find('"') == std::string::npos);
    return 0;
}
