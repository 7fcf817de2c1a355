// Mail bodies, senders and subjects come from anyone: judging them must never
// crash, and must take time in proportion to the text (a body of digits once
// took minutes).
#include "intake/ReceiptEmail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the sender, the second the subject, the rest the body.
    const std::size_t first = input.find('\n');
    const std::size_t second =
        first == std::string_view::npos ? std::string_view::npos : input.find('\n', first + 1);
    const std::optional<std::string> sender(std::string(input.substr(0, first)));
    const std::optional<std::string> subject =
        first == std::string_view::npos
            ? std::nullopt
            : std::optional<std::string>(std::string(input.substr(first + 1, second - first - 1)));
    const std::string_view body =
        second == std::string_view::npos ? std::string_view() : input.substr(second + 1);

    rz::ReceiptEmail::isCandidate(sender, subject);
    rz::ReceiptEmail::bodyQualifies(body);
    rz::ReceiptEmail::bodyQualifies(rz::ReceiptEmail::textFromHTML(body));
    rz::ReceiptEmail::decodeEntities(body);
    return 0;
}
