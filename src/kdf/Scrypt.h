#pragma once

#include "core/Error.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <vector>

namespace rz::Scrypt {

// The cost of one derivation: N blocks of 128·r bytes in the work table, p
// blocks mixed one after the other. Decoding does not validate; derive does.
struct Params {
    std::int64_t n = 0;
    std::int64_t r = 0;
    std::int64_t p = 0;

    bool operator==(const Params&) const = default;

    // N = 2^17, r = 8, p = 1: a work table of 128 MiB. The cost of every
    // newly wrapped recovery key.
    static Params standard() { return {131072, 8, 1}; }
};

// Coded as {"n": …, "r": …, "p": …}, each a required integer. A missing key
// or a value that is not a whole number in the signed 64-bit range throws
// DataCorrupted.
void to_json(nlohmann::json& object, const Params& params);
void from_json(const nlohmann::json& object, Params& params);

// The most memory one derivation may take for its work table (128·r·N),
// whatever a stored manifest asks for.
inline constexpr std::int64_t maximumTableBytes = std::int64_t{1} << 30;
// The most it may take besides the table: the p mixed blocks (128·r·p) and
// two working blocks (2·128·r). The presets need a few KiB of it.
inline constexpr std::int64_t maximumBlockBytes = std::int64_t{1} << 20;

class Failure : public Error {
public:
    enum class Case { badParameters };

    explicit Failure(Case errorCase);

    Case errorCase() const { return case_; }
    bool operator==(const Failure& other) const { return case_ == other.case_; }
    std::string errorDomain() const override { return "KDF.Scrypt.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
};

// scrypt (RFC 7914) of a password and salt, `length` bytes long. Throws
// Failure(badParameters), before allocating anything, unless N is a power of
// two from 2 to 2^23, r ≥ 1, p ≥ 1 and length ≥ 1, and the buffers fit the
// two memory limits above; also when PBKDF2 fails. The result is key
// material: the caller wipes it when done.
std::vector<std::uint8_t> derive(std::span<const std::uint8_t> password,
                                 std::span<const std::uint8_t> salt, const Params& params,
                                 std::int64_t length);

} // namespace rz::Scrypt
