/*
 * Turns the state a merge must remember into JSON text and reads it back for the undo. Both
 * directions walk DocumentRecord::databaseColumns(), so that list sets the member names and their
 * order. Writing leaves out absent values, and reading accepts a gap only where the field is
 * optional. Text that does not fit throws DataCorrupted, so no partly filled state reaches the
 * undo.
 */
#include "ledger/Duplicates.h"
#include "records/Record.h"

#include <chrono>
#include <cmath>
#include <tuple>
#include <utility>

namespace rz {
namespace {

// Instants of the undo state count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::chrono::seconds referenceEpoch{978307200};

// A column's record field name: "entity_id" is "entityId".
std::string undoFieldName(std::string_view column) {
    std::string name;
    bool upper = false;
    for (const char c : column) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // Only a to z is raised; any other character after an underscore passes unchanged, so
        // "line_2" becomes "line2".
        name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

// Whole seconds are written as an integer and make the trip exactly; anything finer becomes a
// double. An instant 90 seconds after the reference is 90, and half a second later it is 90.5.
nlohmann::ordered_json undoInstant(Instant instant) {
    const auto since = instant.time_since_epoch() - referenceEpoch;
    const auto whole = std::chrono::floor<std::chrono::seconds>(since);
    if (whole == since) {
        return whole.count();
    }
    return std::chrono::duration<double>(since).count();
}

// Integers are converted without passing through a double, which keeps them exact; fractions are
// rounded to the nearest nanosecond.
Instant undoInstantFrom(const nlohmann::json& value, std::string_view field) {
    if (!value.is_number()) {
        throw DataCorrupted("The undo state's " + std::string(field) + " is not a number");
    }
    const auto since =
        value.is_number_integer()
            ? std::chrono::nanoseconds(std::chrono::seconds(value.get<std::int64_t>()))
            : std::chrono::round<std::chrono::nanoseconds>(
                  std::chrono::duration<double>(value.get<double>()));
    return Instant(referenceEpoch + since);
}

// Booleans and instants have a JSON form of their own and are handled before the column codec,
// which serves all other types. takeUndoField must branch on the same types, or a written value
// would not read back. A blob is left out just as a null is.
template <class Field>
void putUndoField(nlohmann::ordered_json& object, const std::string& name, const Field& value) {
    if constexpr (std::is_same_v<Field, bool>) {
        object[name] = value;
    } else if constexpr (std::is_same_v<Field, Instant>) {
        object[name] = undoInstant(value);
    } else if constexpr (std::is_same_v<Field, std::optional<Instant>>) {
        if (value) {
            object[name] = undoInstant(*value);
        }
    } else {
        const DatabaseValue stored = ColumnCodec<Field>::encode(value);
        switch (stored.storage()) {
        case DatabaseValue::Storage::null:
        case DatabaseValue::Storage::blob:
            break;
        case DatabaseValue::Storage::integer:
            object[name] = stored.integer();
            break;
        case DatabaseValue::Storage::real:
            object[name] = stored.real();
            break;
        case DatabaseValue::Storage::text:
            object[name] = stored.text();
            break;
        }
    }
}

// The counterpart of putUndoField. A missing or null member is dealt with first, so the branches
// below can rely on a value being there, the one for optional instants included.
template <class Field>
Field takeUndoField(const nlohmann::json& object, const std::string& name) {
    const auto member = object.find(name);
    if (member == object.end() || member->is_null()) {
        if constexpr (IsOptional<Field>::value) {
            return std::nullopt;
        } else {
            throw DataCorrupted("The undo state has no " + name);
        }
    }
    if constexpr (std::is_same_v<Field, bool>) {
        if (!member->is_boolean()) {
            throw DataCorrupted("The undo state's " + name + " is not a Boolean");
        }
        return member->get<bool>();
    } else if constexpr (std::is_same_v<Field, Instant>) {
        return undoInstantFrom(*member, name);
    } else if constexpr (std::is_same_v<Field, std::optional<Instant>>) {
        return undoInstantFrom(*member, name);
    } else {
        DatabaseValue stored;
        if (member->is_string()) {
            stored = member->get<std::string>();
        } else if (member->is_number_integer()) {
            // Must come before the is_number test, which is true for integers too and would turn
            // them into reals.
            stored = member->get<std::int64_t>();
        } else if (member->is_number()) {
            stored = member->get<double>();
        } else {
            throw DataCorrupted("The undo state's " + name + " has the wrong type");
        }
        try {
            // The codec's own error is turned into DataCorrupted, so a bad value reports like any
            // other fault in the text.
            return ColumnCodec<Field>::decode(stored, name);
        } catch (const DatabaseError& error) {
            throw DataCorrupted("The undo state's " + name + " does not read: " + error.what());
        }
    }
}

// The JSON form of a document record: one member per field, named as the
// field and in its order; absent fields left out.
nlohmann::ordered_json undoDocument(const DocumentRecord& document) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    std::apply(
        [&](const auto&... column) {
            (putUndoField(object, undoFieldName(column.name), document.*(column.member)), ...);
        },
        DocumentRecord::databaseColumns());
    return object;
}

// The column list must match the record's fields in number and order. Two swapped columns of the
// same type would still compile and exchange their values. List elements are evaluated left to
// right, so the first unreadable field is the one reported.
template <class Columns, std::size_t... I>
DocumentRecord undoDocumentFrom(const nlohmann::json& object, const Columns& columns,
                                std::index_sequence<I...>) {
    // Braced initialisation takes the fields in order.
    return DocumentRecord{takeUndoField<typename std::tuple_element_t<I, Columns>::Type>(
        object, undoFieldName(std::get<I>(columns).name))...};
}

DocumentRecord undoDocumentFrom(const nlohmann::json& state, std::string_view member) {
    const auto found = state.find(std::string(member));
    if (found == state.end() || !found->is_object()) {
        throw DataCorrupted("The undo state has no document " + std::string(member));
    }
    constexpr auto columns = DocumentRecord::databaseColumns();
    return undoDocumentFrom(*found, columns,
                            std::make_index_sequence<std::tuple_size_v<decltype(columns)>>());
}

} // namespace

// All six members must be set before this is called, since nothing here tells an unset record or
// count from a real one.
std::string Duplicates::UndoState::text() const {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["merged"] = undoDocument(merged);
    state["survivor"] = undoDocument(survivor);
    state["merged_after"] = undoDocument(mergedAfter);
    state["survivor_after"] = undoDocument(survivorAfter);
    state["merged_field_rows"] = mergedFieldRows;
    state["survivor_field_rows"] = survivorFieldRows;
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parsing runs without exceptions: broken text yields a discarded value, which fails the object
// test just as an array would.
Duplicates::UndoState Duplicates::UndoState::read(std::string_view text) {
    const auto state = nlohmann::json::parse(text, nullptr, false);
    if (!state.is_object()) {
        throw DataCorrupted("The undo state is not a JSON object");
    }
    // Only an integer passes: 4.0 parses as a floating-point number and is refused like a missing
    // member.
    const auto count = [&](const char* member) {
        const auto found = state.find(member);
        if (found == state.end() || !found->is_number_integer()) {
            throw DataCorrupted(std::string("The undo state has no ") + member);
        }
        return found->get<std::int64_t>();
    };
    return UndoState{undoDocumentFrom(state, "merged"),
                     undoDocumentFrom(state, "survivor"),
                     undoDocumentFrom(state, "merged_after"),
                     undoDocumentFrom(state, "survivor_after"),
                     count("merged_field_rows"),
                     count("survivor_field_rows")};
}

} // namespace rz
