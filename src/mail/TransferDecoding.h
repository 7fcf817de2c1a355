#pragma once

#include "core/Error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace rz {

// A body whose transfer encoding cannot be undone. The caller still holds the
// encoded bytes and decides what becomes of the part (a damaged attachment).
class TransferDecodingError : public Error {
public:
    enum class Case {
        notBase64, // declared base64, but no base64 text (a stray character group, data after the
                   // end)
        tooLarge,  // the decoded body would pass TransferDecoding::maximumDecodedSize
    };

    explicit TransferDecodingError(Case errorCase);

    Case errorCase() const { return case_; }
    std::string errorDomain() const override { return "MailEngine.TransferDecodingError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
};

// Undoing a body's Content-Transfer-Encoding (RFC 2045).
namespace TransferDecoding {

// No decoded body is larger than the largest file the intake takes in.
inline constexpr std::size_t maximumDecodedSize = 500'000'000;

// Whether decoding leaves the bytes as they are: every encoding name, in any
// case, but "base64" and "quoted-printable".
bool isIdentity(std::string_view encoding);

// The body with its transfer encoding undone, by the encoding's name in any
// case: "base64" and "quoted-printable" are decoded, every other name (the
// identity encodings "7bit", "8bit", "binary", the empty name, names never
// seen) gives the bytes unchanged. Base64 ignores line breaks, blanks and
// characters outside its alphabet and reads a last group without its "="
// padding. Throws TransferDecodingError for base64 that does not decode and
// for a body whose decoded size would pass the limit.
std::vector<std::uint8_t> decode(std::span<const std::uint8_t> bytes, std::string_view encoding);

// Quoted-printable undone: soft line breaks ("=" before CR LF or LF) vanish,
// "=" and two hexadecimal digits give their byte, everything else, a broken
// escape included, is copied. Never fails.
std::vector<std::uint8_t> quotedPrintable(std::span<const std::uint8_t> bytes);

// Base64 with nothing outside the alphabet but the "=" padding at the end, and
// a length that is a multiple of four (as in encoded words); absent otherwise.
std::optional<std::vector<std::uint8_t>> strictBase64(std::string_view text);

} // namespace TransferDecoding
} // namespace rz
