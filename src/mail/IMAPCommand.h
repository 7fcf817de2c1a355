#pragma once

#include "core/LogField.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

// One item asked for in a FETCH. Body sections are only ever fetched with
// PEEK, so that reading a message never marks it as seen.
struct FetchItem {
    enum class Kind {
        bodyPeek,
        headerFieldsPeek,
        uid,
        flags,
        internalDate,
        rfc822Size,
        envelope,
        bodyStructure,
        modseq,
    };

    Kind kind;
    std::string section;                  // of bodyPeek
    std::vector<std::string> headerNames; // of headerFieldsPeek

    static FetchItem bodyPeek(std::string section);
    static FetchItem headerFieldsPeek(std::vector<std::string> names);
    static FetchItem uid() { return {Kind::uid, {}, {}}; }
    static FetchItem flags() { return {Kind::flags, {}, {}}; }
    static FetchItem internalDate() { return {Kind::internalDate, {}, {}}; }
    static FetchItem rfc822Size() { return {Kind::rfc822Size, {}, {}}; }
    static FetchItem envelope() { return {Kind::envelope, {}, {}}; }
    static FetchItem bodyStructure() { return {Kind::bodyStructure, {}, {}}; }
    static FetchItem modseq() { return {Kind::modseq, {}, {}}; }

    // The item's text inside a FETCH command: "BODY.PEEK[1.2]", "UID", ...
    std::string wire() const;

    bool operator==(const FetchItem&) const = default;
};

// A mailbox's state that an EXAMINE can resume from (QRESYNC).
struct ResumePoint {
    std::uint32_t uidValidity = 0;
    std::uint64_t modseq = 0;

    bool operator==(const ResumePoint&) const = default;
};

// The closed set of commands the client can send. Each renders its own wire
// text after checking its arguments: a text that could break out of its place
// on the line (a line end, a NUL, a character a mailbox name cannot carry) is
// refused with IMAPError::unsafeArgument, and nothing reaches the wire.
class IMAPCommand {
public:
    struct Id {
        std::map<std::string, std::string> fields;
    };
    struct Login {
        std::string user;
        std::string password;
    };
    struct AuthenticateXOAUTH2 {
        std::string user;
        std::string accessToken;
    };
    struct Enable {
        std::vector<std::string> names;
    };
    struct List {
        std::string reference;
        std::string pattern;
    };
    struct Status {
        std::string mailbox;
        std::vector<std::string> items;
    };
    struct Examine {
        std::string mailbox;
        std::optional<ResumePoint> qresync;
        bool condstore = false;
    };
    struct UidSearch {
        std::string criteria;
    };
    struct UidFetch {
        std::string set;
        std::vector<FetchItem> items;
        std::optional<std::uint64_t> changedSince;
    };
    // The commands without arguments: their wire text is their name.
    enum class Simple {
        capability,
        noop,
        logout,
        startTLS,
        namespace_,
        unselect,
        close,
        idle,
        done
    };

    using Value = std::variant<Id, Login, AuthenticateXOAUTH2, Enable, List, Status, Examine,
                               UidSearch, UidFetch, Simple>;

    template <typename Command>
    requires std::constructible_from<Value, Command> IMAPCommand(Command&& command)
        : value_(std::forward<Command>(command)) {}

    // The command as it goes on the wire, without tag and line end. Throws
    // IMAPError::unsafeArgument when an argument fails its check.
    std::string render() const;
    // The command's name for the engine log; never holds an argument.
    std::string_view verb() const { return verbLiteral().text(); }
    LogLiteral verbLiteral() const;

    const Value& value() const { return value_; }

    // Equal when both render to the same text, or both fail to render.
    bool operator==(const IMAPCommand& other) const;

    // A text as an IMAP quoted string; refuses NUL, CR and LF.
    static std::string quote(std::string_view text);
    // A text sent bare: ASCII letters, digits and "=._-", at least one.
    static std::string atom(std::string_view text);
    // A mailbox name: no control character, then modified UTF-7, then quoted.
    static std::string mailbox(std::string_view name);

private:
    Value value_;
};

} // namespace rz
