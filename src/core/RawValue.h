#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace rz {

// Enumerations whose cases are stored and exchanged as raw texts. Each such
// enumeration has a free `toRaw(value)` beside it and specialises these two:
//   template <> std::optional<Kind> fromRaw<Kind>(std::string_view raw);
//   template <> std::span<const Kind> allCases<Kind>();
// Their source defines all three from one table:
//   constexpr auto kinds = rawTextCases<Kind>({{Kind::a, "a"}, {Kind::b, "b"}});
//   RZ_RAW_TEXT_CASES(Kind, kinds);

// The case whose raw text is exactly `raw` (case-sensitive); absent otherwise.
template <typename Enumeration>
std::optional<Enumeration> fromRaw(std::string_view raw);

// The cases in their fixed order.
template <typename Enumeration>
std::span<const Enumeration> allCases();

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

// Defines `toRaw`, `fromRaw` and `allCases` of `Enumeration` from `table`, a
// RawTextCases of its cases. Write it in namespace rz of the enumeration's
// source, followed by a semicolon.
#define RZ_RAW_TEXT_CASES(Enumeration, table)                                                      \
    std::string_view toRaw(Enumeration value) {                                                    \
        return (table).raw(value);                                                                 \
    }                                                                                              \
    template <>                                                                                    \
    std::optional<Enumeration> fromRaw<Enumeration>(std::string_view raw) {                        \
        return (table).find(raw);                                                                  \
    }                                                                                              \
    template <>                                                                                    \
    std::span<const Enumeration> allCases<Enumeration>() {                                         \
        return (table).cases();                                                                    \
    }                                                                                              \
    static_assert(true)
