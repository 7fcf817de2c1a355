#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rz::PAdES {

// What a signing reached: "B-T" with the timestamp service that answered and
// the digest of its token, or "B-B", with the sentence that tells the user
// why there is no trusted timestamp when one was asked for.
struct Outcome {
    static constexpr std::string_view basic = "B-B";
    static constexpr std::string_view timestamped = "B-T";

    std::string level;
    std::optional<std::string> tsaURL;
    // SHA-256 of the token, 64 lower-case hexadecimal digits.
    std::optional<std::string> tsaTokenSHA256;
    std::optional<std::string> notice;

    bool operator==(const Outcome&) const = default;
};

} // namespace rz::PAdES
