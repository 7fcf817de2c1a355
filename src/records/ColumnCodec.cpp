/*
 * Converts database values to the C++ types of record fields and refuses, with a decoding error
 * naming the column, whatever does not fit. Each decoder checks the storage class first and then,
 * for dates, timestamps and currencies, parses the text. NULL is an error in all of them, with a
 * message of its own in the ColumnCodec decoders.
 */
#include "records/ColumnCodec.h"

#include "records/DatabaseTimestamp.h"

namespace rz {

namespace detail {

// Accepts a blob as well as a text, reading its bytes as characters without checking the encoding.
// The view points into the value and must not outlive it.
std::optional<std::string_view> textOf(const DatabaseValue& value) {
    switch (value.storage()) {
    case DatabaseValue::Storage::text:
        return std::string_view(value.text());
    case DatabaseValue::Storage::blob: {
        const Blob& bytes = value.blob();
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    default:
        return std::nullopt;
    }
}

// Always throws, which is why callers go on to use their optional without a further check.
void throwDecoding(std::string_view column, std::string_view description) {
    throw DatabaseError::decoding(std::string(column), std::string(description));
}

// Takes the several forms DatabaseTimestamp::fromText knows, whereas the Instant codec below
// accepts only the record form.
Instant decodeAnyTimestamp(const DatabaseValue& value, std::string_view column) {
    if (value.storage() != DatabaseValue::Storage::text) {
        throwDecoding(column, "expected a timestamp text");
    }
    const auto instant = DatabaseTimestamp::fromText(value.text());
    if (!instant) {
        throwDecoding(column, "not a timestamp in a known form");
    }
    return *instant;
}

} // namespace detail

using detail::textOf;
using detail::throwDecoding;

std::string ColumnCodec<std::string>::decode(const DatabaseValue& value, std::string_view column) {
    const auto text = textOf(value);
    if (!text) {
        throwDecoding(column, value.isNull() ? "NULL in a required text" : "expected a text");
    }
    // Copied, so the result does not depend on the database value's lifetime.
    return std::string(*text);
}

// Any number other than zero is true, so 2, -1 and 0.5 all read as set.
bool ColumnCodec<bool>::decode(const DatabaseValue& value, std::string_view column) {
    switch (value.storage()) {
    case DatabaseValue::Storage::integer:
        return value.integer() != 0;
    case DatabaseValue::Storage::real:
        return value.real() != 0.0;
    default:
        throwDecoding(column, value.isNull() ? "NULL in a required flag" : "expected a flag");
    }
}

// Strict about storage: a real such as 3.0 is refused rather than cut to an integer.
std::int64_t ColumnCodec<std::int64_t>::decode(const DatabaseValue& value,
                                               std::string_view column) {
    if (value.storage() != DatabaseValue::Storage::integer) {
        throwDecoding(column,
                      value.isNull() ? "NULL in a required integer" : "expected an integer");
    }
    return value.integer();
}

double ColumnCodec<double>::decode(const DatabaseValue& value, std::string_view column) {
    switch (value.storage()) {
    case DatabaseValue::Storage::real:
        return value.real();
    case DatabaseValue::Storage::integer:
        // A whole number may be stored as an integer, so it is widened here; beyond 2^53 the
        // double may be rounded.
        return static_cast<double>(value.integer());
    default:
        throwDecoding(column, value.isNull() ? "NULL in a required number" : "expected a number");
    }
}

// Unlike the text decoders, which accept blobs, this one does not accept a text in place of bytes.
Blob ColumnCodec<Blob>::decode(const DatabaseValue& value, std::string_view column) {
    if (value.storage() != DatabaseValue::Storage::blob) {
        throwDecoding(column, value.isNull() ? "NULL in required bytes" : "expected bytes");
    }
    return value.blob();
}

DatabaseValue ColumnCodec<Instant>::encode(Instant value) {
    return DatabaseTimestamp::recordText(value);
}

// Requires text storage, so a timestamp held as a blob is refused, although dates and currency
// codes may come as one.
Instant ColumnCodec<Instant>::decode(const DatabaseValue& value, std::string_view column) {
    if (value.storage() != DatabaseValue::Storage::text) {
        throwDecoding(column, value.isNull() ? "NULL in a required timestamp"
                                             : "expected a timestamp text");
    }
    const auto instant = DatabaseTimestamp::fromRecordText(value.text());
    if (!instant) {
        throwDecoding(column, "not a timestamp of the form yyyy-MM-ddTHH:mm:ssZ");
    }
    return *instant;
}

LocalDate ColumnCodec<LocalDate>::decode(const DatabaseValue& value, std::string_view column) {
    const auto text = textOf(value);
    if (!text) {
        throwDecoding(column, value.isNull() ? "NULL in a required date" : "expected a date text");
    }
    const auto date = LocalDate::fromIso(*text);
    if (!date) {
        throwDecoding(column, "not a date of the form yyyy-mm-dd");
    }
    return *date;
}

Currency ColumnCodec<Currency>::decode(const DatabaseValue& value, std::string_view column) {
    const auto text = textOf(value);
    if (!text) {
        throwDecoding(column,
                      value.isNull() ? "NULL in a required currency" : "expected a currency code");
    }
    // A well-formed code is not enough: it must be one that Currency knows.
    const auto currency = Currency::fromCode(*text);
    if (!currency) {
        throwDecoding(column, "not a code of the currency table");
    }
    return *currency;
}

} // namespace rz
