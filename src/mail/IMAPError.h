#pragma once

#include "core/Error.h"
#include "core/Log.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// The one error of the IMAP engine: the command guard, the transports, the
// response parser and the session all report through it. Every case has a
// "QX-IMAP-" code (the log code) and a sentence for the user (`description`).
// No case ever carries a password or a token: a refused line is kept redacted.
class IMAPError : public Error, public LogCoded {
public:
    // In the order the log numbers them; add new cases at the end.
    enum class Case {
        forbidden,      // the guard refused a line; carries the line, redacted
        connection,     // the server was unreachable, or the connection broke or closed
        tls,            // TLS or the STARTTLS upgrade failed, or a certificate was not trusted
        authentication, // the server refused the sign-in
        server,         // a command was answered with a failure: status word and text
        protocolError,  // the server's answer made no sense to the parser or the session
        unsafeArgument, // a command argument cannot be sent safely
        timeout,        // the server stopped answering
        notConnected,   // an operation needed a session that is not open
    };

    static IMAPError forbidden(std::string line);
    static IMAPError connection(std::string text);
    static IMAPError tls(std::string text);
    static IMAPError authentication(std::string text);
    static IMAPError server(std::string code, std::string text);
    static IMAPError protocolError(std::string text);
    static IMAPError unsafeArgument();
    static IMAPError timeout();
    static IMAPError notConnected();

    Case errorCase() const { return case_; }
    // Whether the connection itself failed (closed, cut, silent, its TLS
    // broken, or never open): nothing more can be read or sent on it, and
    // the failure says nothing about what was being asked for.
    bool endsConnection() const;
    // The refused line of `forbidden`, the status word of `server`, else empty.
    const std::string& line() const { return first_; }
    const std::string& serverCode() const { return first_; }
    // The text of `connection`, `tls`, `authentication`, `server` and `protocolError`.
    const std::string& text() const { return text_; }

    // "QX-IMAP-0100" and its siblings.
    std::string code() const;
    std::string logCode() const override { return code(); }
    // The sentence shown to the user, in the interface language.
    std::string description() const;

    std::string errorDomain() const override { return "MailEngine.IMAPError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }

    bool operator==(const IMAPError& other) const {
        return case_ == other.case_ && first_ == other.first_ && text_ == other.text_;
    }

private:
    IMAPError(Case errorCase, std::string first, std::string text);

    Case case_;
    std::string first_;
    std::string text_;
};

} // namespace rz
