/*
 * Holds the conversation of one IMAP connection: run writes a tagged command and gathers the
 * untagged answers until its own tag comes back, and connecting, STARTTLS, sign-in and logout
 * build on it. Lines go out through write, and bytes come in through receive to buffer_, which
 * yields whole responses. Both use onTransport, which keeps an error that ends the connection in
 * lost_ so that later calls throw it again. capabilities_ decides whether STARTTLS, QRESYNC and ID
 * are used.
 */
#include "mail/IMAPClient.h"

#include "core/Localized.h"
#include "core/NumberText.h"
#include "core/Log.h"
#include "core/NetworkGate.h"
#include "mail/CommandGuard.h"
#include "mail/IMAPError.h"
#include "mail/MailText.h"
#include "mail/ResponseParser.h"
#include "mail/ServerAddress.h"

#include <cstdio>
#include <cstdlib>
#include <variant>

namespace rz {
namespace {

// The first call fixes the start, and the constructor makes it, so trace times count from the
// first client of the process, not from each connection.
std::chrono::steady_clock::time_point clientStarted() {
    static const auto started = std::chrono::steady_clock::now();
    return started;
}

// Brackets can cling to the outer words of a response code: "IDLE]" gives "IDLE". A word of
// brackets alone becomes empty, and capabilitySet drops it.
std::string trimmedBrackets(std::string_view text) {
    while (!text.empty() && (text.front() == '[' || text.front() == ']')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == '[' || text.back() == ']')) {
        text.remove_suffix(1);
    }
    return MailText::asciiUpper(text);
}

std::set<std::string> capabilitySet(const std::vector<std::string>& words) {
    std::set<std::string> set;
    for (const std::string& word : words) {
        std::string name = trimmedBrackets(word);
        if (!name.empty()) {
            set.insert(std::move(name));
        }
    }
    return set;
}

} // namespace

IMAPClient::IMAPClient(std::unique_ptr<IMAPTransport> transport, bool startTLS, Timing timing)
    : transport_(std::move(transport)), timing_(timing), requiresStartTLS_(startTLS) {
    clientStarted();
}

IMAPClient::IMAPClient(const ServerAddress& address, std::optional<std::string> source,
                       NetworkGate& gate, Instant now, Timing timing)
    : IMAPClient(address.transport(gate.check(address.destination(std::move(source)), now)),
                 address.security == ServerAddress::Security::startTLS, timing) {}

IMAPClient::~IMAPClient() = default;

bool IMAPClient::trace() {
    static const bool on = [] {
        const char* value = std::getenv("RIZOZAZEZ_IMAP_TRACE");
        return value != nullptr && std::string_view(value) == "1";
    }();
    return on;
}

bool IMAPClient::supportsCondstore() const {
    return capabilities_.contains("CONDSTORE") || capabilities_.contains("QRESYNC");
}

bool IMAPClient::supportsIdle() const {
    return capabilities_.contains("IDLE");
}

void IMAPClient::traceLine(std::string_view text) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clientStarted()).count();
    const std::string line = "  imap " + fixedDecimalText(seconds, 3) + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string IMAPClient::nextTag() {
    // Raised before use, so the first tag is A0001. Four digits are a minimum: A9999 is followed
    // by A10000.
    ++tagNumber_;
    char tag[32];
    std::snprintf(tag, sizeof tag, "A%04lld", static_cast<long long>(tagNumber_));
    return tag;
}

// The checks come first, so a lost connection, a line the guard refuses or a credential ahead of
// TLS throws without an entry in sentLines_. A line whose sending fails does stay there.
void IMAPClient::write(const std::string& line) {
    if (lost_) {
        throw *lost_;
    }
    CommandGuard::check(line);
    if (requiresStartTLS_ && !tlsStarted_ && CommandGuard::carriesCredentials(line)) {
        throw IMAPError::tls(L("STARTTLS didn't succeed, so the password was not sent"));
    }
    std::string redacted = CommandGuard::redact(line);
    if (trace()) {
        traceLine(" > " + redacted);
    }
    sentLines_.push_back(std::move(redacted));
    onTransport([&] { transport_->send(line); });
}

void IMAPClient::lose(const IMAPError& failure) {
    lost_ = failure;
    throw failure;
}

void IMAPClient::onTransport(const std::function<void()>& call) {
    if (lost_) {
        throw *lost_;
    }
    try {
        call();
    } catch (const IMAPError& failure) {
        if (failure.endsConnection()) {
            lose(failure);
        }
        throw;
    }
}

std::optional<std::string> IMAPClient::receive(std::chrono::milliseconds wait) {
    std::optional<std::string> chunk;
    onTransport([&] { chunk = transport_->receive(wait); });
    // No chunk means that the wait ran out, which is left to the caller; an empty chunk means that
    // the stream has ended.
    if (chunk && chunk->empty()) {
        lose(IMAPError::connection(L("the server closed the connection")));
    }
    return chunk;
}

IMAPResponse IMAPClient::parsed(const std::string& response) {
    commandBytes_ += response.size();
    return ResponseParser::parse(response);
}

// Buffered responses are used up before the transport is asked, since one chunk can hold several.
// The timeout counts for each chunk, so a long answer may take longer in all.
IMAPResponse IMAPClient::nextResponse() {
    for (;;) {
        if (std::optional<std::string> response = buffer_.next()) {
            return parsed(*response);
        }
        std::optional<std::string> chunk = receive(timing_.responseTimeout);
        if (!chunk) {
            // An answer that comes after all would be taken for the next
            // command's: the connection is given up.
            lose(IMAPError::timeout());
        }
        buffer_.append(*chunk);
    }
}

// Unlike in nextResponse, silence is no failure here: a passed deadline gives no result and keeps
// the connection. The buffer is looked at first, so a response already received is returned even
// after the deadline.
std::optional<IMAPResponse>
IMAPClient::responseBefore(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (std::optional<std::string> response = buffer_.next()) {
            return parsed(*response);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        // Rounded up, because a rest of 0.4 ms cut to 0 could make the loop spin until the
        // deadline; it waits 1 ms instead.
        std::optional<std::string> chunk =
            receive(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        if (!chunk) {
            continue;
        }
        buffer_.append(*chunk);
    }
}

void IMAPClient::readCapabilities(const std::vector<IMAPValue>& values) {
    std::vector<std::string> texts;
    for (const IMAPValue& value : values) {
        if (auto text = value.text()) {
            texts.push_back(std::move(*text));
        }
    }
    // The keyword may stand at any position, as it opens a CAPABILITY response but follows OK in a
    // greeting. The words after it replace the earlier set and are not merged; without the keyword
    // the set stays as it was.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string upper = MailText::asciiUpper(texts[i]);
        if (upper == "CAPABILITY" || upper == "[CAPABILITY") {
            capabilities_ = capabilitySet(std::vector<std::string>(
                texts.begin() + static_cast<std::ptrdiff_t>(i) + 1, texts.end()));
            return;
        }
    }
}

std::vector<std::vector<IMAPValue>> IMAPClient::run(const IMAPCommand& command) {
    const std::string tag = nextTag();
    const std::string rendered = command.render();
    write(tag + " " + rendered + "\r\n");
    const auto started = std::chrono::steady_clock::now();
    commandBytes_ = 0;
    std::vector<std::vector<IMAPValue>> responses;
    for (;;) {
        IMAPResponse response = nextResponse();
        // What one command may gather is bounded like one response: endless
        // small answers must not exhaust the memory either.
        if (commandBytes_ > ResponseBuffer::maximumResponseSize) {
            throw IMAPError::protocolError(L("a response from the server was too large"));
        }
        if (auto* untagged = std::get_if<IMAPResponse::Untagged>(&response.value)) {
            // Has to come before the move, which takes the values away. Reading each untagged
            // response keeps capabilities_ current whichever command brought the list.
            readCapabilities(untagged->values);
            responses.push_back(std::move(untagged->values));
        } else if (std::holds_alternative<IMAPResponse::Continuation>(response.value)) {
            // A server that refuses an XOAUTH2 token sends the reason as a continuation and holds
            // back its tagged NO until the client replies. The empty line is that reply.
            write("\r\n");
        } else {
            auto& tagged = std::get<IMAPResponse::Tagged>(response.value);
            if (tagged.tag != tag) {
                continue;
            }
            // Logged ahead of the status check, so refused commands appear too. Of the command
            // only the verb is logged, as its arguments can hold a password.
            Log::detail("IMAP command", LogField::choice("verb", command.verbLiteral()),
                        LogField::code("status", tagged.status),
                        LogField::count("responses", static_cast<std::int64_t>(responses.size())),
                        LogField::duration("took", std::chrono::steady_clock::now() - started));
            if (tagged.status != "OK") {
                throw IMAPError::server(tagged.status, tagged.text);
            }
            if (MailText::startsWithIgnoringAsciiCase(tagged.text, "[CAPABILITY")) {
                // 11 is the length of "[CAPABILITY". "[CAPABILITY IMAP4rev1 IDLE] Done" leaves "
                // IMAP4rev1 IDLE", 15 characters: the space at 0 gives an empty word, which is
                // skipped, then the words at 1 and 11 are taken, and start = 16 ends the loop.
                std::string_view code = std::string_view(tagged.text).substr(11);
                code = code.substr(0, code.find(']'));
                std::vector<std::string> words;
                std::size_t start = 0;
                while (start <= code.size()) {
                    const std::size_t end = std::min(code.find(' ', start), code.size());
                    if (end > start) {
                        words.emplace_back(code.substr(start, end - start));
                    }
                    start = end + 1;
                }
                capabilities_ = capabilitySet(words);
            }
            return responses;
        }
    }
}

void IMAPClient::connect() {
    if (trace()) {
        traceLine(" connecting");
    }
    onTransport([&] { transport_->open(); });
    if (trace()) {
        traceLine(" connected");
    }
    // The server speaks first, so one response is read before a command goes out. Capabilities in
    // the greeting save a round trip, and startTLS needs them known.
    IMAPResponse greeting = nextResponse();
    const auto* untagged = std::get_if<IMAPResponse::Untagged>(&greeting.value);
    if (untagged == nullptr) {
        throw IMAPError::protocolError("no greeting");
    }
    if (!untagged->values.empty()) {
        const auto first = untagged->values.front().text();
        if (first && MailText::asciiUpper(*first) == "BYE") {
            throw IMAPError::connection(L("server said BYE"));
        }
    }
    readCapabilities(untagged->values);
    if (capabilities_.empty()) {
        run(IMAPCommand::Simple::capability);
    }
    if (requiresStartTLS_) {
        startTLS();
    }
}

void IMAPClient::startTLS() {
    if (!capabilities_.contains("STARTTLS")) {
        throw IMAPError::tls(L("the server doesn't offer STARTTLS"));
    }
    try {
        run(IMAPCommand::Simple::startTLS);
    } catch (const IMAPError& error) {
        if (error.errorCase() == IMAPError::Case::server) {
            throw IMAPError::tls(L("the server refused STARTTLS: %@", {error.text()}));
        }
        throw;
    }
    // Nothing read before the upgrade is trusted after it.
    buffer_.clear();
    capabilities_.clear();
    try {
        transport_->startTLS();
        run(IMAPCommand::Simple::capability);
    } catch (const IMAPError& error) {
        // A stream whose upgrade failed is of no further use.
        if (error.errorCase() == IMAPError::Case::tls) {
            lose(error);
        }
        lose(IMAPError::tls(error.description()));
    } catch (const std::exception& error) {
        lose(IMAPError::tls(error.what()));
    }
    // Set last, so that write refuses credentials until the upgrade and the first command over TLS
    // have both succeeded.
    tlsStarted_ = true;
}

// An OK is not enough: QRESYNC counts as on only when an untagged response such as "ENABLED
// CONDSTORE QRESYNC" names it. Once it is on, further calls send nothing.
bool IMAPClient::enableQResync() {
    if (!capabilities_.contains("QRESYNC") || qresyncEnabled_) {
        return qresyncEnabled_;
    }
    for (const auto& values : run(IMAPCommand::Enable{{"QRESYNC"}})) {
        if (values.empty()) {
            continue;
        }
        const auto first = values.front().text();
        if (!first || MailText::asciiUpper(*first) != "ENABLED") {
            continue;
        }
        for (std::size_t i = 1; i < values.size(); ++i) {
            const auto name = values[i].text();
            if (name && MailText::asciiUpper(*name) == "QRESYNC") {
                qresyncEnabled_ = true;
            }
        }
    }
    return qresyncEnabled_;
}

// Only a refusal by the server becomes an authentication error; a timeout keeps its kind.
// afterSignIn stands outside the try, so a failure there is not taken for a wrong password.
void IMAPClient::login(std::string_view user, std::string_view password) {
    try {
        run(IMAPCommand::Login{std::string(user), std::string(password)});
    } catch (const IMAPError& error) {
        if (error.errorCase() == IMAPError::Case::server) {
            throw IMAPError::authentication(error.text());
        }
        throw;
    }
    afterSignIn();
}

void IMAPClient::authenticate(std::string_view user, std::string_view accessToken) {
    try {
        run(IMAPCommand::AuthenticateXOAUTH2{std::string(user), std::string(accessToken)});
    } catch (const IMAPError& error) {
        if (error.errorCase() == IMAPError::Case::server) {
            throw IMAPError::authentication(error.text());
        }
        throw;
    }
    afterSignIn();
}

// Asks again because servers commonly offer more after sign-in, and enableQResync, supportsIdle
// and the ID test below go by this set.
void IMAPClient::afterSignIn() {
    // The sign-in's own answers were read for capabilities as they came.
    run(IMAPCommand::Simple::capability);
    if (capabilities_.contains("ID")) {
        // A connection lost during ID is swallowed here as well, but lost_ stays set, so the next
        // command throws it.
        try {
            run(IMAPCommand::Id{
                {{"name", std::string(clientName)}, {"version", std::string(clientVersion)}}});
        } catch (const IMAPError&) {
            // Identification is a courtesy; a server that refuses it still serves.
        }
    }
}

void IMAPClient::logout() noexcept {
    if (!lost_) {
        try {
            run(IMAPCommand::Simple::logout);
        } catch (...) {
            // Leaving never fails: the connection is closed either way.
        }
    }
    // Stands outside the try, so the transport is closed whether LOGOUT was answered, failed or
    // was left out.
    transport_->close();
}

} // namespace rz
