#pragma once

#include "mail/EmailRenderError.h"
#include "mail/RenderableEmail.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// What the program and its e-mail renderer process say to each other: a
// message is a 64-bit little-endian length and that many bytes. The program
// asks with one e-mail and the layout's width and time limit; the renderer
// answers with the PDF or the render's failure. Each end reads the other's
// bytes as untrusted: lengths are checked against the bytes at hand, and
// what does not read is no message.
namespace EmailRendererWire {

// The length before each message.
constexpr std::size_t lengthSize = 8;
// The longest message either end takes: an e-mail is at most a few
// megabytes, and so is its PDF.
constexpr std::uint64_t longestMessage = std::uint64_t{256} << 20;

struct Request {
    RenderableEmail email;
    double viewWidth = 680;
    double timeout = 15;

    bool operator==(const Request&) const = default;
};

// A message with its length in front.
std::string framed(std::string_view message);
// The length the first lengthSize bytes announce.
std::uint64_t announcedLength(std::string_view lengthBytes);

std::string request(const Request& request);
std::optional<Request> readRequest(std::string_view message);

using Answer = std::variant<std::vector<std::uint8_t>, EmailRenderError>;
std::string answer(const Answer& answer);
std::optional<Answer> readAnswer(std::string_view message);

} // namespace EmailRendererWire

} // namespace rz
