#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "records/DatabaseError.h"
#include "records/DatabaseValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

namespace detail {
// The text of a TEXT value, or of a BLOB read as UTF-8; absent otherwise.
std::optional<std::string_view> textOf(const DatabaseValue& value);
[[noreturn]] void throwDecoding(std::string_view column, std::string_view description);
Instant decodeAnyTimestamp(const DatabaseValue& value, std::string_view column);
} // namespace detail

// How a field type is written to and read from a record's column.
// `encode` gives the stored form; `decode` reads it back strictly and throws
// DatabaseError::decoding naming `column` when the value is outside the type.
template <class T>
struct ColumnCodec;

template <>
struct ColumnCodec<std::string> {
    static DatabaseValue encode(const std::string& value) { return value; }
    static std::string decode(const DatabaseValue& value, std::string_view column);
};

// Stored as 1 or 0; any non-zero INTEGER or REAL reads as true.
template <>
struct ColumnCodec<bool> {
    static DatabaseValue encode(bool value) { return value; }
    static bool decode(const DatabaseValue& value, std::string_view column);
};

template <>
struct ColumnCodec<std::int64_t> {
    static DatabaseValue encode(std::int64_t value) { return value; }
    static std::int64_t decode(const DatabaseValue& value, std::string_view column);
};

// Stored as REAL; an INTEGER reads as well.
template <>
struct ColumnCodec<double> {
    static DatabaseValue encode(double value) { return value; }
    static double decode(const DatabaseValue& value, std::string_view column);
};

template <>
struct ColumnCodec<Blob> {
    static DatabaseValue encode(const Blob& value) { return value; }
    static Blob decode(const DatabaseValue& value, std::string_view column);
};

// Records keep timestamps as "yyyy-MM-ddTHH:mm:ssZ" and read only that form.
template <>
struct ColumnCodec<Instant> {
    static DatabaseValue encode(Instant value);
    static Instant decode(const DatabaseValue& value, std::string_view column);
};

template <>
struct ColumnCodec<LocalDate> {
    static DatabaseValue encode(const LocalDate& value) { return value; }
    static LocalDate decode(const DatabaseValue& value, std::string_view column);
};

// The code is upper-cased before the look-up; a code the table lacks fails.
template <>
struct ColumnCodec<Currency> {
    static DatabaseValue encode(const Currency& value) { return value; }
    static Currency decode(const DatabaseValue& value, std::string_view column);
};

template <RawTextEnum E>
struct ColumnCodec<E> {
    static DatabaseValue encode(E value) { return value; }
    static E decode(const DatabaseValue& value, std::string_view column) {
        const auto text = detail::textOf(value);
        if (!text) {
            detail::throwDecoding(column, "expected a raw text");
        }
        const auto decoded = fromRaw<E>(*text);
        if (!decoded) {
            detail::throwDecoding(column, "not one of the raw values");
        }
        return *decoded;
    }
};

// NULL reads as absent; anything else must read as T.
template <class T>
struct ColumnCodec<std::optional<T>> {
    static DatabaseValue encode(const std::optional<T>& value) {
        return value ? ColumnCodec<T>::encode(*value) : DatabaseValue();
    }
    static std::optional<T> decode(const DatabaseValue& value, std::string_view column) {
        if (value.isNull()) {
            return std::nullopt;
        }
        return ColumnCodec<T>::decode(value, column);
    }
};

template <class T>
concept ColumnType = requires(const T& field, const DatabaseValue& value, std::string_view column) {
    { ColumnCodec<T>::encode(field) } -> std::same_as<DatabaseValue>;
    { ColumnCodec<T>::decode(value, column) } -> std::same_as<T>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads a value outside a record, as a plain query's column: like the record
// codecs, except that a timestamp may also be in the argument form.
template <ColumnType T>
T decodeValue(const DatabaseValue& value, std::string_view column) {
    if constexpr (std::is_same_v<T, Instant>) {
        return detail::decodeAnyTimestamp(value, column);
    } else if constexpr (std::is_same_v<T, std::optional<Instant>>) {
        if (value.isNull()) {
            return std::nullopt;
        }
        return detail::decodeAnyTimestamp(value, column);
    } else {
        return ColumnCodec<T>::decode(value, column);
    }
}

} // namespace rz
