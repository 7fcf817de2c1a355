/*
 * Turns typed command values into IMAP command text. render visits the variant and builds the text
 * for the alternative held, passing strings through quote, atom or mailbox, or testing them
 * against a character set, according to where they stand on the line. A failed check throws
 * IMAPError::unsafeArgument before any text is returned, so a caller gets a full command or none.
 * verbLiteral gives the bare command name for logging, and equality compares the rendered texts.
 * The code keeps no state between calls.
 */
#include "mail/IMAPCommand.h"

#include "core/Log.h"
#include "mail/IMAPError.h"
#include "mail/MailText.h"
#include "mail/UTF7.h"

#include <algorithm>

namespace rz {
namespace {

// Joins several lambdas into one object whose call operators overload each other, so std::visit
// picks the one for the alternative held. A new alternative in IMAPCommand::Value needs a handler
// in both render and verbLiteral, or they won't compile.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The length 3 is needed because the set begins with NUL: without it the literal would be read as
// empty and nothing would match.
bool holdsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// Plain ASCII ranges, unlike isalnum, don't depend on the locale and are well defined for negative
// char values.
bool isAtomCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '=' ||
           c == '.' || c == '_' || c == '-';
}

// Leaves out line ends, the backslash and "{", which would begin an IMAP literal. Letters outside
// ASCII are refused as well.
bool isCriteriaCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(" :-\"(),.*@_").find(c) != std::string_view::npos;
}

bool isUidSetCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ':' || c == '*' || c == ',';
}

// There is no default label, so a compiler can warn when a new enumerator has no case; done leaves
// the switch for the return at the end.
LogLiteral simpleName(IMAPCommand::Simple simple) {
    switch (simple) {
    case IMAPCommand::Simple::capability:
        return "CAPABILITY";
    case IMAPCommand::Simple::noop:
        return "NOOP";
    case IMAPCommand::Simple::logout:
        return "LOGOUT";
    case IMAPCommand::Simple::startTLS:
        return "STARTTLS";
    case IMAPCommand::Simple::namespace_:
        return "NAMESPACE";
    case IMAPCommand::Simple::unselect:
        return "UNSELECT";
    case IMAPCommand::Simple::close:
        return "CLOSE";
    case IMAPCommand::Simple::idle:
        return "IDLE";
    case IMAPCommand::Simple::done:
        break;
    }
    return "DONE";
}

// One name that atom refuses makes the whole list fail. An empty list gives an empty text.
std::string joinedAtoms(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : " ") + IMAPCommand::atom(names[i]);
    }
    return text;
}

std::string renderFetch(const IMAPCommand::UidFetch& fetch) {
    if (fetch.set.empty() || !std::all_of(fetch.set.begin(), fetch.set.end(), isUidSetCharacter) ||
        fetch.items.empty()) {
        throw IMAPError::unsafeArgument();
    }
    std::string items;
    // A single item stands bare, as in "UID FETCH 7 FLAGS"; several need parentheses, as in "UID
    // FETCH 3:5 (UID FLAGS)".
    if (fetch.items.size() == 1) {
        items = fetch.items.front().wire();
    } else {
        items = "(";
        for (std::size_t i = 0; i < fetch.items.size(); ++i) {
            items += (i == 0 ? "" : " ") + fetch.items[i].wire();
        }
        items += ")";
    }
    std::string text = "UID FETCH " + fetch.set + " " + items;
    // Goes after the items as a modifier: a changedSince of 90 adds " (CHANGEDSINCE 90)".
    if (fetch.changedSince) {
        text += " (CHANGEDSINCE " + std::to_string(*fetch.changedSince) + ")";
    }
    return text;
}

} // namespace

FetchItem FetchItem::bodyPeek(std::string section) {
    return {Kind::bodyPeek, std::move(section), {}};
}

FetchItem FetchItem::headerFieldsPeek(std::vector<std::string> names) {
    return {Kind::headerFieldsPeek, {}, std::move(names)};
}

// Both body kinds are written with PEEK, since a plain BODY[...] fetch would set the \Seen flag.
std::string FetchItem::wire() const {
    switch (kind) {
    case Kind::bodyPeek:
        return "BODY.PEEK[" + section + "]";
    case Kind::headerFieldsPeek: {
        std::string names;
        for (std::size_t i = 0; i < headerNames.size(); ++i) {
            names += (i == 0 ? "" : " ") + headerNames[i];
        }
        return "BODY.PEEK[HEADER.FIELDS (" + names + ")]";
    }
    case Kind::uid:
        return "UID";
    case Kind::flags:
        return "FLAGS";
    case Kind::internalDate:
        return "INTERNALDATE";
    case Kind::rfc822Size:
        return "RFC822.SIZE";
    case Kind::envelope:
        return "ENVELOPE";
    case Kind::bodyStructure:
        return "BODYSTRUCTURE";
    case Kind::modseq:
        break;
    }
    return "MODSEQ";
}

std::string IMAPCommand::quote(std::string_view text) {
    if (holdsLineBreakOrNul(text)) {
        throw IMAPError::unsafeArgument();
    }
    std::string quoted = "\"";
    // Inside a quoted string a backslash or a quote would otherwise act as syntax: a"b becomes
    // "a\"b".
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string IMAPCommand::atom(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), isAtomCharacter)) {
        throw IMAPError::unsafeArgument();
    }
    return std::string(text);
}

std::string IMAPCommand::mailbox(std::string_view name) {
    // The raw name is tested before encoding because modified UTF-7 can write a control character
    // in printable letters, which the later test wouldn't notice. The cast matters where char is
    // signed: bytes of UTF-8 letters would be negative and count as below 0x20.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control) {
        throw IMAPError::unsafeArgument();
    }
    const std::string encoded = UTF7::encode(name);
    if (holdsLineBreakOrNul(encoded)) {
        throw IMAPError::unsafeArgument();
    }
    return quote(encoded);
}

std::string IMAPCommand::render() const {
    return std::visit(
        Overloaded{
            [](const Id& id) -> std::string {
                if (id.fields.empty()) {
                    return "ID NIL";
                }
                std::string text = "ID (";
                bool first = true;
                // The fixed key order makes equal Id values render alike, which operator== relies
                // on.
                for (const auto& [key, value] : id.fields) { // a map: ascending keys
                    text += (first ? "" : " ") + quote(key) + " " + quote(value);
                    first = false;
                }
                return text + ")";
            },
            [](const Login& login) -> std::string {
                std::string user = quote(login.user);
                return "LOGIN " + user + " " + quote(login.password);
            },
            [](const AuthenticateXOAUTH2& authenticate) -> std::string {
                // "\x01" and "auth" are separate literals because a hex escape takes in every hex
                // digit that follows: "\x01auth" would read the a as part of the number.
                const std::string response = "user=" + authenticate.user + "\x01" + "auth=Bearer " +
                                             authenticate.accessToken + "\x01\x01";
                return "AUTHENTICATE XOAUTH2 " + MailText::base64(response);
            },
            [](const Enable& enable) -> std::string {
                return "ENABLE " + joinedAtoms(enable.names);
            },
            [](const List& list) -> std::string {
                std::string reference = quote(list.reference);
                // The pattern is encoded like a mailbox name; the wildcard "*" is printable ASCII,
                // which modified UTF-7 leaves as it is.
                return "LIST " + reference + " " + mailbox(list.pattern);
            },
            [](const Status& status) -> std::string {
                std::string name = mailbox(status.mailbox);
                return "STATUS " + name + " (" + joinedAtoms(status.items) + ")";
            },
            [](const Examine& examine) -> std::string {
                std::string text = "EXAMINE " + mailbox(examine.mailbox);
                // qresync wins if both are set. A uidValidity of 12 and a modseq of 90 give "
                // (QRESYNC (12 90))".
                if (examine.qresync) {
                    text += " (QRESYNC (" + std::to_string(examine.qresync->uidValidity) + " " +
                            std::to_string(examine.qresync->modseq) + "))";
                } else if (examine.condstore) {
                    text += " (CONDSTORE)";
                }
                return text;
            },
            [](const UidSearch& search) -> std::string {
                if (search.criteria.empty() ||
                    !std::all_of(search.criteria.begin(), search.criteria.end(),
                                 isCriteriaCharacter)) {
                    throw IMAPError::unsafeArgument();
                }
                return "UID SEARCH " + search.criteria;
            },
            [](const UidFetch& fetch) -> std::string { return renderFetch(fetch); },
            [](Simple simple) -> std::string { return std::string(simpleName(simple).text()); },
        },
        value_);
}

LogLiteral IMAPCommand::verbLiteral() const {
    return std::visit(
        Overloaded{
            [](const Id&) -> LogLiteral { return "ID"; },
            [](const Login&) -> LogLiteral { return "LOGIN"; },
            [](const AuthenticateXOAUTH2&) -> LogLiteral { return "AUTHENTICATE XOAUTH2"; },
            [](const Enable&) -> LogLiteral { return "ENABLE"; },
            [](const List&) -> LogLiteral { return "LIST"; },
            [](const Status&) -> LogLiteral { return "STATUS"; },
            [](const Examine&) -> LogLiteral { return "EXAMINE"; },
            [](const UidSearch&) -> LogLiteral { return "UID SEARCH"; },
            [](const UidFetch&) -> LogLiteral { return "UID FETCH"; },
            [](Simple simple) -> LogLiteral { return simpleName(simple); },
        },
        value_);
}

bool IMAPCommand::operator==(const IMAPCommand& other) const {
    // A failed render becomes nullopt, and two nullopts compare equal. Exceptions other than
    // IMAPError pass through. As texts are compared, an Examine with qresync equals the same one
    // with condstore set as well, because render ignores the second flag.
    auto rendered = [](const IMAPCommand& command) -> std::optional<std::string> {
        try {
            return command.render();
        } catch (const IMAPError&) {
            return std::nullopt;
        }
    };
    return rendered(*this) == rendered(other);
}

} // namespace rz
