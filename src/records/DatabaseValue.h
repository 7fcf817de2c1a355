#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace rz {

// The contents of a BLOB column or a bytes field.
using Blob = std::vector<std::uint8_t>;

// An enumeration whose cases have raw texts: `toRaw(value)` is found by
// argument-dependent lookup (a free function beside the enumeration).
template <class E>
concept RawTextEnum = std::is_enum_v<E> && requires(E value) {
    { toRaw(value) } -> std::convertible_to<std::string_view>;
};

// One SQLite value: NULL, INTEGER, REAL, TEXT or BLOB.
//
// The converting constructors are how values become statement arguments:
// integers and Booleans bind as INTEGER, floating point as REAL, texts as
// TEXT, a Blob as BLOB, a LocalDate as its "yyyy-mm-dd" text, a Currency as
// its code, an enumeration as its raw text, an absent optional as NULL, and an
// Instant in the form records keep their timestamps in
// (DatabaseTimestamp::recordText, "yyyy-MM-ddTHH:mm:ssZ"): a timestamp column a
// plain statement writes reads back through its record, and a filter on such
// a column compares like with like.
class DatabaseValue {
public:
    enum class Storage { null, integer, real, text, blob };

    DatabaseValue() = default;
    DatabaseValue(std::nullptr_t) {}
    DatabaseValue(std::nullopt_t) {}

    template <std::integral I>
    requires(std::is_signed_v<I> || sizeof(I) < sizeof(std::int64_t)) DatabaseValue(I value)
        : value_(static_cast<std::int64_t>(value)) {}

    template <std::floating_point F>
    DatabaseValue(F value) : value_(static_cast<double>(value)) {}

    DatabaseValue(const char* text) : value_(std::string(text)) {}
    DatabaseValue(std::string_view text) : value_(std::string(text)) {}
    DatabaseValue(std::string text) : value_(std::move(text)) {}
    DatabaseValue(Blob bytes) : value_(std::move(bytes)) {}
    DatabaseValue(const LocalDate& date) : value_(date.iso()) {}
    DatabaseValue(const Currency& currency) : value_(currency.code()) {}
    DatabaseValue(Instant instant);

    template <RawTextEnum E>
    DatabaseValue(E value) : value_(std::string(std::string_view(toRaw(value)))) {}

    template <class T>
    requires std::constructible_from<DatabaseValue, const T&>
    DatabaseValue(const std::optional<T>& value) {
        if (value) {
            *this = DatabaseValue(*value);
        }
    }

    Storage storage() const { return static_cast<Storage>(value_.index()); }
    bool isNull() const { return storage() == Storage::null; }

    // Each accessor requires the matching storage.
    std::int64_t integer() const { return std::get<std::int64_t>(value_); }
    double real() const { return std::get<double>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    const Blob& blob() const { return std::get<Blob>(value_); }

    bool operator==(const DatabaseValue&) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> value_;
};

// Positional statement arguments, bound to "?" placeholders in order.
using Arguments = std::vector<DatabaseValue>;

} // namespace rz
