#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rz {

// The e-mail domains recorded for a vendor, kept in its `email_domains_json`
// column as a JSON list of texts.
namespace VendorDomains {

// The stored list; NULL, or text that is not a JSON list of texts, reads as
// an empty list.
std::vector<std::string> read(const std::optional<std::string>& stored);

// The compact JSON text of the list.
std::string write(const std::vector<std::string>& domains);

} // namespace VendorDomains

} // namespace rz
