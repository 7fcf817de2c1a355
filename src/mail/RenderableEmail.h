#pragma once

#include "core/Instant.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// One e-mail ready to be drawn by an EmailRenderer.
struct RenderableEmail {
    enum class Paper { a4, letter };

    // One inline image of the message.
    struct Image {
        std::string mime;
        std::vector<std::uint8_t> data;

        bool operator==(const Image&) const = default;
    };

    // HTML markup, or plain text when `isPlainText`.
    std::string html;
    bool isPlainText = false;
    // Shown in the page's header block as written (only escaped); an empty text
    // leaves its row out.
    std::string from;
    std::string to;
    std::optional<Instant> date;
    std::string subject;
    // The inline images by content id without angle brackets; the body refers to
    // them as "cid:" addresses.
    std::map<std::string, Image> images;
    Paper paper = Paper::a4;

    bool operator==(const RenderableEmail&) const = default;
};

} // namespace rz
