#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// clang before 17 misplaces the destructors of a full-expression's temporaries
// when the expression also calls a consteval function: they run twice, or on
// objects never made (a path passed to a function beside a log literal was
// freed twice). The fuzzing build compiles with clang 14, so there the literal
// is only constexpr; the program's own compiler still refuses run-time text.
#if defined(__clang__) && __clang_major__ < 17
#define RZ_LOG_LITERAL_CONSTEVAL constexpr
#else
#define RZ_LOG_LITERAL_CONSTEVAL consteval
#endif

// A text fixed in the calling code: an event, a field name or a chosen word.
// Only a compile-time constant can become one, and a constant holding a control
// character does not compile, so run-time text can never reach a log line this way.
class LogLiteral {
public:
    RZ_LOG_LITERAL_CONSTEVAL LogLiteral(const char* text) : text_(text) {
        for (const char* c = text; *c != '\0'; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (byte < 0x20 || byte == 0x7F) {
                throw "a log literal never holds a control character";
            }
        }
    }

    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// One named value of a diagnostic line. Fields are made only by the static
// constructors below: each renders a number, a flag or a literal, or passes a
// run-time text through a sanitiser of a narrow alphabet that refuses the whole
// value ("‹redacted›") at the first character outside it. Nothing is repaired.
class LogField {
public:
    // U+2039 "redacted" U+203A: stands in place of every refused value.
    static constexpr std::string_view redacted = "\xE2\x80\xB9redacted\xE2\x80\xBA";
    // Written for an absent identifier and an empty list of codes.
    static constexpr std::string_view none = "none";

    // The decimal text of n.
    static LogField count(LogLiteral name, std::int64_t n);
    // Decimal units, truncated: "999 B", "1.0 KB", "50.0 MB"; no unit above MB.
    static LogField bytes(LogLiteral name, std::int64_t n);
    // Whole milliseconds as seconds: "1.23 s" below 10 s, "65.4 s" above; negative is 0.
    static LogField duration(LogLiteral name, std::chrono::nanoseconds duration);
    static LogField took(std::chrono::nanoseconds duration);
    // The time from `since` until now on the same monotonic clock.
    static LogField took(std::chrono::steady_clock::time_point since);
    // 8 to 64 hexadecimal digits or "-", lower-cased; absent gives "none".
    static LogField id(LogLiteral name, std::optional<std::string_view> identifier);
    // 1 to 64 of A-Z a-z 0-9 and "_-.:#".
    static LogField code(LogLiteral name, std::string_view code);
    // A code named "error".
    static LogField code(std::string_view code);
    // Each element by the code rule, joined by ","; an empty list gives "none".
    template <std::ranges::input_range Codes>
    requires std::convertible_to<std::ranges::range_reference_t<Codes>, std::string_view>
    static LogField codes(LogLiteral name, const Codes& codes) {
        std::vector<std::string_view> texts;
        for (const auto& code : codes) {
            texts.emplace_back(code);
        }
        return codeList(name, texts);
    }
    static LogField codes(LogLiteral name, std::initializer_list<std::string_view> codes);
    // The error's code (errorCode) by the code rule, named "error".
    static LogField error(const std::exception& error);
    static LogField error(std::exception_ptr error);
    // The raw text of an enumeration case (found through `toRaw`) by the code rule.
    template <typename Value>
    requires requires(const Value& value) { std::string_view(toRaw(value)); }
    static LogField value(LogLiteral name, const Value& value) {
        const auto& raw = toRaw(value);
        return LogField(name.text(), codeValue(std::string_view(raw)));
    }
    // The literal unchanged.
    static LogField choice(LogLiteral name, LogLiteral literal);
    // "yes" or "no". Only a true bool: a pointer or a text does not turn into a flag.
    static LogField flag(LogLiteral name, bool flag);
    template <typename NotBool>
    static LogField flag(LogLiteral name, NotBool) = delete;
    // Up to 40 of ASCII letters, digits and " .()-+_", beginning with a digit.
    static LogField version(LogLiteral name, std::string_view version);
    // 4 to 40 of A-Z, 0-9, "-", "_", holding four digits in a row; named "period".
    static LogField period(std::string_view period);
    // A locale identifier ("en_US") by the code rule, named "locale".
    static LogField locale(std::string_view identifier);
    // A mail folder's name: control and format characters removed, address local
    // parts masked, '"' shown as "'", cut to 60 characters, in double quotes.
    static LogField folder(std::string_view name);

    // The stable code of an error, unsanitised. In order: the type's LogCoded
    // code; for the system's errors (rz::Error) domain "." case name when the case
    // carries values, else domain "#" number; for std::system_error "std."
    // category "#" value; for another std::exception its type name ("::" written
    // ".") "#0"; for anything else "unknown#0".
    static std::string errorCode(const std::exception& error);
    static std::string errorCode(std::exception_ptr error);
    // Every run of characters other than white space and @"'<>()[]/ directly
    // followed by "@" becomes "…@": the domain stays, the local part goes.
    static std::string maskAddresses(std::string_view text);

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }

    bool operator==(const LogField&) const = default;

private:
    LogField(std::string_view name, std::string value) : name_(name), value_(std::move(value)) {}

    static std::string codeValue(std::string_view text);
    static LogField codeList(LogLiteral name, const std::vector<std::string_view>& codes);

    std::string name_;
    std::string value_;
};

} // namespace rz
