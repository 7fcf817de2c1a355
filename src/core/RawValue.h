#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace rz {

// Enumerations whose cases are stored and exchanged as raw texts. Each such
// enumeration has a free `toRaw(value)` beside it and specialises these two:
//   template <> std::optional<Kind> fromRaw<Kind>(std::string_view raw);
//   template <> std::span<const Kind> allCases<Kind>();

// The case whose raw text is exactly `raw` (case-sensitive); absent otherwise.
template <typename Enumeration>
std::optional<Enumeration> fromRaw(std::string_view raw);

// The cases in their fixed order.
template <typename Enumeration>
std::span<const Enumeration> allCases();

} // namespace rz
