#include "kdf/Scrypt.h"

#include "core/Error.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rz::Scrypt {

Failure::Failure(Case errorCase) : Error("scrypt parameters out of range"), case_(errorCase) {}

void to_json(nlohmann::json& object, const Params& params) {
    object = nlohmann::json{{"n", params.n}, {"r", params.r}, {"p", params.p}};
}

void from_json(const nlohmann::json&, Params&) {
    throw std::logic_error("not yet");
}

std::vector<std::uint8_t> derive(std::span<const std::uint8_t>, std::span<const std::uint8_t>,
                                 const Params&, std::int64_t) {
    throw std::logic_error("not yet");
}

} // namespace rz::Scrypt
