#pragma once

#include "core/RawValue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace rz {

// The one table behind an enumeration's `toRaw`, `fromRaw` and `allCases`:
// each case with its raw text, in the enumeration's fixed order. Raw texts
// match exactly, case included.
template <class E, std::size_t N>
class RawTextCases {
public:
    constexpr explicit RawTextCases(const std::pair<E, std::string_view> (&entries)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            entries_[i] = entries[i];
            cases_[i] = entries[i].first;
        }
    }

    constexpr std::string_view raw(E value) const {
        for (const auto& [candidate, text] : entries_) {
            if (candidate == value) {
                return text;
            }
        }
        return {};
    }

    constexpr std::optional<E> find(std::string_view text) const {
        for (const auto& [value, candidate] : entries_) {
            if (candidate == text) {
                return value;
            }
        }
        return std::nullopt;
    }

    constexpr std::span<const E> cases() const { return cases_; }

private:
    std::array<std::pair<E, std::string_view>, N> entries_{};
    std::array<E, N> cases_{};
};

// rawTextCases<Kind>({{Kind::a, "a"}, {Kind::b, "b"}}), the count deduced.
template <class E, std::size_t N>
constexpr RawTextCases<E, N> rawTextCases(const std::pair<E, std::string_view> (&entries)[N]) {
    return RawTextCases<E, N>(entries);
}

} // namespace rz
