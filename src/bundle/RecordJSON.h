#pragma once

// The JSON form of a record as a bundle's document list carries it: one
// member per stored field, named by its column, absent when the field has no
// value; flags as true and false, days, currencies and enumerations as their
// texts, instants as UTC with whole seconds and a trailing Z.

#include "bundle/PrettyJSON.h"
#include "core/Currency.h"
#include "core/Error.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz::RecordJSON {

inline DataCorrupted unreadableMember(std::string_view member) {
    return DataCorrupted("Unreadable member \"" + std::string(member) + "\"");
}

inline nlohmann::json value(const std::string& v) { return v; }
inline nlohmann::json value(bool v) { return v; }
inline nlohmann::json value(std::int64_t v) { return v; }
inline nlohmann::json value(double v) { return v; }
inline nlohmann::json value(Instant v) { return DatabaseTimestamp::recordText(v); }
inline nlohmann::json value(const LocalDate& v) { return v.iso(); }
inline nlohmann::json value(const Currency& v) { return v.code(); }
template <RawTextEnum E>
nlohmann::json value(E v) {
    return std::string(toRaw(v));
}

// A member's value as the field's type; DataCorrupted when it is of another kind.
template <class T>
struct Reader;

template <>
struct Reader<std::string> {
    static std::string read(const nlohmann::json& j, std::string_view member) {
        if (!j.is_string()) throw unreadableMember(member);
        return j.get<std::string>();
    }
};
template <>
struct Reader<bool> {
    static bool read(const nlohmann::json& j, std::string_view member) {
        if (!j.is_boolean()) throw unreadableMember(member);
        return j.get<bool>();
    }
};
template <>
struct Reader<std::int64_t> {
    static std::int64_t read(const nlohmann::json& j, std::string_view member) {
        if (!j.is_number_integer()) throw unreadableMember(member);
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > INT64_MAX) throw unreadableMember(member);
        return j.get<std::int64_t>();
    }
};
template <>
struct Reader<double> {
    static double read(const nlohmann::json& j, std::string_view member) {
        if (!j.is_number()) throw unreadableMember(member);
        return j.get<double>();
    }
};
template <>
struct Reader<Instant> {
    static Instant read(const nlohmann::json& j, std::string_view member) {
        std::optional<Instant> instant;
        if (j.is_string()) instant = DatabaseTimestamp::fromRecordText(j.get_ref<const std::string&>());
        if (!instant) throw unreadableMember(member);
        return *instant;
    }
};
template <>
struct Reader<LocalDate> {
    static LocalDate read(const nlohmann::json& j, std::string_view member) {
        std::optional<LocalDate> day;
        if (j.is_string()) day = LocalDate::fromIso(j.get_ref<const std::string&>());
        if (!day) throw unreadableMember(member);
        return *day;
    }
};
template <>
struct Reader<Currency> {
    static Currency read(const nlohmann::json& j, std::string_view member) {
        std::optional<Currency> currency;
        if (j.is_string()) currency = Currency::fromCode(j.get_ref<const std::string&>());
        if (!currency) throw unreadableMember(member);
        return *currency;
    }
};
template <RawTextEnum E>
struct Reader<E> {
    static E read(const nlohmann::json& j, std::string_view member) {
        std::optional<E> raw;
        if (j.is_string()) raw = fromRaw<E>(j.get_ref<const std::string&>());
        if (!raw) throw unreadableMember(member);
        return *raw;
    }
};
// An absent or null member is a field without value.
template <class T>
struct Reader<std::optional<T>> {
    static std::optional<T> read(const nlohmann::json& j, std::string_view member) {
        if (j.is_null()) return std::nullopt;
        return Reader<T>::read(j, member);
    }
};

template <class T>
void put(nlohmann::json& object, std::string_view name, const T& field) {
    object[std::string(name)] = value(field);
}
template <class T>
void put(nlohmann::json& object, std::string_view name, const std::optional<T>& field) {
    if (field) object[std::string(name)] = value(*field);
}

template <class T>
T take(const nlohmann::json& object, std::string_view name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return Reader<T>::read(nlohmann::json(), name);
    }
    return Reader<T>::read(*found, name);
}

template <class R, class Columns, std::size_t... I>
R decodeColumns(const nlohmann::json& object, const Columns& columns, std::index_sequence<I...>) {
    // Braced initialisation takes the fields in order.
    return R{take<typename std::tuple_element_t<I, Columns>::Type>(object, std::get<I>(columns).name)...};
}

template <RizozazezRecord R>
nlohmann::json encode(const R& record) {
    nlohmann::json object = nlohmann::json::object();
    std::apply([&](const auto&... column) { (put(object, column.name, record.*(column.member)), ...); },
               R::databaseColumns());
    return object;
}

// The same forms written straight into JSON text.
inline void write(std::string& out, const std::string& v) { PrettyJSON::appendString(out, v); }
inline void write(std::string& out, bool v) { out += v ? "true" : "false"; }
inline void write(std::string& out, std::int64_t v) { PrettyJSON::appendNumber(out, v); }
inline void write(std::string& out, double v) { PrettyJSON::appendNumber(out, v); }
inline void write(std::string& out, Instant v) {
    PrettyJSON::appendString(out, DatabaseTimestamp::recordText(v));
}
inline void write(std::string& out, const LocalDate& v) { PrettyJSON::appendString(out, v.iso()); }
inline void write(std::string& out, const Currency& v) { PrettyJSON::appendString(out, v.code()); }
template <RawTextEnum E>
void write(std::string& out, E v) {
    PrettyJSON::appendString(out, toRaw(v));
}

// Room reused from one record to the next while a list is written.
struct WriteScratch {
    struct Member {
        std::string_view name;
        std::size_t begin;
        std::size_t end;
    };
    std::string values;
    std::vector<Member> members;
    // The texts of the last instants written: a record's times often repeat,
    // and records made together share them.
    std::array<std::pair<Instant, std::string>, 4> instants{};
    std::size_t instantsKnown = 0;
    std::size_t nextInstant = 0;
};

template <class T>
void writeMember(WriteScratch& scratch, std::string_view name, const T& field) {
    const std::size_t begin = scratch.values.size();
    write(scratch.values, field);
    scratch.members.push_back({name, begin, scratch.values.size()});
}
inline void writeMember(WriteScratch& scratch, std::string_view name, Instant field) {
    const auto known =
        scratch.instants.begin() + static_cast<std::ptrdiff_t>(scratch.instantsKnown);
    auto found = std::find_if(scratch.instants.begin(), known,
                              [&](const auto& entry) { return entry.first == field; });
    if (found == known) {
        found = scratch.instants.begin() + static_cast<std::ptrdiff_t>(scratch.nextInstant);
        scratch.nextInstant = (scratch.nextInstant + 1) % scratch.instants.size();
        scratch.instantsKnown = std::min(scratch.instantsKnown + 1, scratch.instants.size());
        found->first = field;
        found->second.clear();
        write(found->second, field);
    }
    const std::size_t begin = scratch.values.size();
    scratch.values += found->second;
    scratch.members.push_back({name, begin, scratch.values.size()});
}
template <class T>
void writeMember(WriteScratch& scratch, std::string_view name, const std::optional<T>& field) {
    if (field) writeMember(scratch, name, *field);
}

// The record as encode() gives it, written as the next value of `json`.
template <RizozazezRecord R>
void write(PrettyJSON& json, const R& record, WriteScratch& scratch) {
    scratch.values.clear();
    scratch.members.clear();
    std::apply([&](const auto&... column) {
        (writeMember(scratch, column.name, record.*(column.member)), ...);
    }, R::databaseColumns());
    std::ranges::sort(scratch.members, {}, &WriteScratch::Member::name);
    json.beginObject();
    for (const WriteScratch::Member& member : scratch.members) {
        json.key(member.name);
        json.raw(std::string_view(scratch.values).substr(member.begin, member.end - member.begin));
    }
    json.end();
}

// Members the record does not know are ignored; a member of a field that
// must have a value that is absent or null, or any member of another kind,
// fails with DataCorrupted.
template <RizozazezRecord R>
R decode(const nlohmann::json& object) {
    if (!object.is_object()) throw DataCorrupted("A record is not a JSON object");
    constexpr auto columns = R::databaseColumns();
    return decodeColumns<R>(object, columns,
                            std::make_index_sequence<std::tuple_size_v<decltype(columns)>>());
}

} // namespace rz::RecordJSON
