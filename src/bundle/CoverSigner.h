#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Signs a bundle's cover sheet with a certificate of the business. Callable
// from any thread; the builder only calls it.
class CoverSigner {
public:
    virtual ~CoverSigner() = default;
    // Whose certificate signs, as the cover sheet shows it.
    virtual std::string name() const = 0;
    // The signed PDF; throws when the sheet cannot be signed.
    virtual std::vector<std::uint8_t> sign(std::span<const std::uint8_t> pdf,
                                           std::string_view reason) const = 0;
};

} // namespace rz
