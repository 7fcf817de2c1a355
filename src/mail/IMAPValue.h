#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// One parsed value of a server response: an atom (numbers, keywords, flags,
// tokens with bracketed sections such as "BODY[1.2]" or "[UIDVALIDITY 42]"),
// a string (quoted or literal, as bytes), a parenthesized list, or NIL.
class IMAPValue {
public:
    enum class Kind { atom, string, list, nil };

    static IMAPValue atom(std::string text) { return IMAPValue(Kind::atom, std::move(text), {}); }
    static IMAPValue string(std::string bytes) {
        return IMAPValue(Kind::string, std::move(bytes), {});
    }
    static IMAPValue list(std::vector<IMAPValue> items) {
        return IMAPValue(Kind::list, {}, std::move(items));
    }
    static IMAPValue nil() { return IMAPValue(Kind::nil, {}, {}); }

    Kind kind() const { return kind_; }
    // An atom's text; a string's bytes as UTF-8 (ill-formed sequences become
    // U+FFFD); absent for a list or NIL.
    std::optional<std::string> text() const;
    // A list's elements; empty for every other kind.
    const std::vector<IMAPValue>& items() const;
    // `text` read as an unsigned decimal number (digits with an optional sign,
    // nothing else, within 64 bits); absent otherwise.
    std::optional<std::uint64_t> number() const;
    bool isNil() const { return kind_ == Kind::nil; }
    // An atom's text or a string's bytes, unchanged; absent for a list or NIL.
    std::optional<std::string_view> data() const;
    // The same bytes, moved out of the value.
    std::string takeData() &&;
    // A list's elements moved out of it; empty for every other kind.
    std::vector<IMAPValue> takeItems() &&;
    // A printable form: atoms as they are, strings quoted and cut to 60
    // bytes, lists in parentheses, "NIL".
    std::string description() const;

    bool operator==(const IMAPValue&) const = default;

private:
    IMAPValue(Kind kind, std::string bytes, std::vector<IMAPValue> items)
        : kind_(kind), bytes_(std::move(bytes)), items_(std::move(items)) {}

    Kind kind_;
    std::string bytes_;
    std::vector<IMAPValue> items_;
};

// One server response.
struct IMAPResponse {
    // A line beginning with "*": the values after the star.
    struct Untagged {
        std::vector<IMAPValue> values;
        bool operator==(const Untagged&) const = default;
    };
    // Any other line: its tag, its status upper-cased, and the rest of the line.
    struct Tagged {
        std::string tag;
        std::string status;
        std::string text;
        bool operator==(const Tagged&) const = default;
    };
    // A line beginning with "+": the text after it.
    struct Continuation {
        std::string text;
        bool operator==(const Continuation&) const = default;
    };

    std::variant<Untagged, Tagged, Continuation> value;

    bool operator==(const IMAPResponse&) const = default;
};

} // namespace rz
