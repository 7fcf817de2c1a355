#pragma once

#include "core/LocalDate.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// An ISO 4217 currency from the built-in table, the only place currencies come
// from: every Currency held anywhere is a table code with its table facts.
class Currency {
public:
    // Upper-cases the whole text (Unicode, no trimming) and looks it up.
    static std::optional<Currency> fromCode(std::string_view code);
    // The 164 codes in use in ascending order, then the 14 retired ones.
    static const std::vector<Currency>& all();

    static Currency mad();
    static Currency eur();
    static Currency usd();
    static Currency gbp();

    const std::string& code() const { return entry_->code; }
    std::int64_t minorUnits() const { return entry_->minorUnits; }
    const std::optional<LocalDate>& retiredOn() const { return entry_->retiredOn; }
    const std::optional<std::string>& successor() const { return entry_->successor; }
    bool isFund() const { return entry_->isFund; }
    bool isRetired() const { return entry_->retiredOn.has_value(); }
    const std::string& description() const { return entry_->code; }

    // Identity is the code alone; the other facts follow from it.
    bool operator==(const Currency& other) const { return code() == other.code(); }

    struct Entry {
        std::string code;
        std::int64_t minorUnits;
        std::optional<LocalDate> retiredOn;
        std::optional<std::string> successor;
        bool isFund;
    };

private:
    explicit Currency(const Entry* entry) : entry_(entry) {}
    const Entry* entry_; // points into the immutable, process-wide table
};

// Reads a coded currency; throws DataCorrupted("Unknown currency code " + text).
Currency decodeCurrency(std::string_view text);

} // namespace rz

template <>
struct std::hash<rz::Currency> {
    std::size_t operator()(const rz::Currency& currency) const noexcept {
        return std::hash<std::string>{}(currency.code());
    }
};

// Coded as one text value, the bare code.
template <>
struct nlohmann::adl_serializer<rz::Currency> {
    template <typename BasicJson>
    static rz::Currency from_json(const BasicJson& j) {
        return rz::decodeCurrency(j.template get<std::string>());
    }
    template <typename BasicJson>
    static void to_json(BasicJson& j, const rz::Currency& currency) {
        j = currency.code();
    }
};
