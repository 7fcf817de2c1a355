#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The XML invoice found attached to a PDF.
struct EmbeddedInvoice {
    std::string fileName; // lower-cased
    std::vector<std::uint8_t> xml;
    std::optional<std::string> profile;

    bool operator==(const EmbeddedInvoice&) const = default;
};

} // namespace rz
