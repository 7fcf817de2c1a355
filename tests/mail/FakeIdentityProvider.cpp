/*
 * Plays an OAuth identity provider on a loopback port, and also the browser that visits it. A
 * background thread serves one connection at a time, going from handle through route to the token,
 * revoke or token-info answer. On the caller's thread, authorize checks the authorization URL,
 * issues a code and delivers it to the client's redirect address. Codes, tokens and recorded forms
 * are shared between these threads and guarded by lock_. A code is exchanged for tokens, a refresh
 * token yields further ones, and revoking removes them.
 */
#include "FakeIdentityProvider.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::fake_identity_provider {
namespace {

// Returns -1 for anything that is not a hex digit, which decoded uses to tell a real escape from a
// stray percent sign.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// "%41" gives 4 × 16 + 1 = 65, the letter A. An incomplete or invalid escape is copied as it
// stands, and a plus sign stays a plus sign.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Escapes all bytes outside the unreserved set, so a space becomes "%20" and a slash "%2F". Taking
// each byte as unsigned keeps isalnum within its valid range and the digit index between 0 and 15.
std::string encoded(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The S256 challenge as RFC 7636 defines it, made here with OpenSSL's own
// base64 so that it does not share the client's code.
std::string s256(std::string_view verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    // A SHA-256 digest has 32 bytes, which base64 turns into 44 characters and a closing zero, so
    // 64 bytes are enough.
    unsigned char text[64] = {};
    const int written = EVP_EncodeBlock(text, digest, static_cast<int>(length));
    std::string challenge(reinterpret_cast<char*>(text), static_cast<std::size_t>(written));
    // Turns plain base64 into its URL form by swapping two characters and then dropping the
    // padding. The 44 characters end in one "=", which leaves the 43 that authorize asks for.
    for (char& c : challenge) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    while (!challenge.empty() && challenge.back() == '=') {
        challenge.pop_back();
    }
    return challenge;
}

// RFC 7636, section 4.1: 43 to 128 characters of the unreserved set.
bool isVerifier(std::string_view verifier) {
    if (verifier.size() < 43 || verifier.size() > 128) {
        return false;
    }
    for (unsigned char c : verifier) {
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')) {
            return false;
        }
    }
    return true;
}

std::string json(const nlohmann::json& value) {
    return value.dump();
}

std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    default:
        return "Not Found";
    }
}

} // namespace

// Splits at "&" and "=" before decoding, so an escaped separator stays inside its value. Order and
// repeated names are kept, and an item without "=" gets an empty value: "a=1&b" gives a with "1"
// and b with "".
Form parameters(std::string_view text) {
    Form form;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view item = text.substr(start, end - start);
        const std::size_t equals = item.find('=');
        form.emplace_back(decoded(item.substr(0, equals)), equals == std::string_view::npos
                                                               ? std::string()
                                                               : decoded(item.substr(equals + 1)));
        start = end + 1;
    }
    return form;
}

// The first entry wins when a name is repeated. An absent name gives nullopt, which callers can
// tell apart from a present but empty value.
std::optional<std::string> valueOf(const Form& form, std::string_view name) {
    for (const auto& [key, value] : form) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Sends the request and collects the response until the other side closes. The result is empty
// when the connection fails, and may be partial when reading stops on an error or after 10 seconds
// without data.
std::string roundTrip(int port, const std::string& request) {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        timeval limit{10, 0};
        setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string_view rest = request;
        while (!rest.empty()) {
            // One call may take just part of the data, so the loop goes on with the rest.
            // MSG_NOSIGNAL makes a closed peer show up as an error instead of a signal that would
            // end the test process.
            const ssize_t sent = send(descriptor, rest.data(), rest.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(sent));
        }
        char buffer[4096];
        ssize_t count = 0;
        while ((count = recv(descriptor, buffer, sizeof buffer, 0)) > 0) {
            response.append(buffer, static_cast<std::size_t>(count));
        }
    }
    close(descriptor);
    return response;
}

std::string get(int port, const std::string& target) {
    return roundTrip(port, "GET " + target +
                               " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                               "\r\nUser-Agent: test-browser\r\nAccept: text/html\r\n\r\n");
}

std::string statusLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

// Tries a connection and drops it at once. The accepting side sees a client that closes without
// sending a request.
bool listening(int port) {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(descriptor);
    return connected;
}

FakeIdentityProvider::FakeIdentityProvider() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at zero, so the system picks a free one and getsockname reads it back. The
    // order is fixed: each call needs the one before it to have succeeded, and a failure in any of
    // them throws.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe(wake_) != 0) {
        throw std::runtime_error("the fake identity provider cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because serve uses the listener and the pipe from its first step.
    thread_ = std::thread([this] { serve(); });
}

// The flag is set under the lock so that a delayed token request cannot miss it between testing it
// and going to sleep. The notification ends that delay, and the byte in the pipe wakes the poll in
// serve. The descriptors are closed after the join, since until then the thread may still be using
// them.
FakeIdentityProvider::~FakeIdentityProvider() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    stopped_.notify_all();
    const char stop = 'x';
    (void)write(wake_[1], &stop, 1);
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

std::string FakeIdentityProvider::url(const std::string& path) const {
    return "http://" + std::string(host) + ":" + std::to_string(port_) + path;
}

// Describes a client without a secret, whose proof in the exchange is the PKCE verifier. With
// canRevoke false there is no revoke address at all.
OAuthProvider FakeIdentityProvider::provider(const std::string& id, bool canRevoke) const {
    return OAuthProvider{
        .id = id,
        .name = "Test Identity",
        .clientID = clientID,
        .clientSecret = std::nullopt,
        .authorizeURL = url("/authorize"),
        .tokenURL = url("/token"),
        .revokeURL = canRevoke ? std::optional<std::string>(url("/revoke")) : std::nullopt,
        .scopes = {"https://mail.test/", "offline_access"},
        .extraParameters = {{"access_type", "offline"}, {"prompt", "consent"}},
        .server = ServerAddress("imap.test", 993),
    };
}

// Lists the provider's host as the one allowed for sign-in and maps that name to the loopback
// address, so the name needs no entry in DNS.
std::unique_ptr<NetworkGate> FakeIdentityProvider::gate() const {
    NetworkPolicy policy;
    policy.allowing[NetworkPurpose::mailSignIn] = {host};
    TransportSettings transport;
    transport.addresses[host] = "127.0.0.1";
    return std::make_unique<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);
}

// Returns either a text that starts with "refused:" or the raw HTTP response from the client's own
// loopback listener. A refusal comes before any code is issued, so it leaves the stored state
// untouched.
std::string FakeIdentityProvider::authorize(const std::string& authorizationURL) {
    const std::size_t mark = authorizationURL.find('?');
    if (mark == std::string::npos || authorizationURL.substr(0, mark) != url("/authorize")) {
        return "refused: not this provider's authorization endpoint";
    }
    const Form query = parameters(std::string_view(authorizationURL).substr(mark + 1));
    const auto redirectURI = valueOf(query, "redirect_uri").value_or("");
    const auto state = valueOf(query, "state");
    const auto challenge = valueOf(query, "code_challenge").value_or("");
    // A missing parameter is an empty optional, which compares unequal to any text and is
    // therefore refused as well.
    if (valueOf(query, "client_id") != clientID || valueOf(query, "response_type") != "code") {
        return "refused: unknown client or response type";
    }
    if (valueOf(query, "code_challenge_method") != "S256" || challenge.size() != 43) {
        return "refused: PKCE S256 is required";
    }
    if (!redirectURI.starts_with("http://127.0.0.1:") || !redirectURI.ends_with("/") || !state) {
        return "refused: a loopback redirect URI and a state are required";
    }
    std::string code;
    {
        // The lock is released before get is called below. A client may exchange the code before
        // it answers the redirect, and the server thread needs this lock to handle that exchange.
        std::lock_guard guard(lock_);
        // The slash, plus and space make the code sensitive to escaping. The first one, "code-1/+
        // x", travels as "code-1%2F%2B%20x", and a client that decodes or encodes it wrongly
        // presents a code that is not in the table.
        code = "code-" + std::to_string(++serial_) + "/+ x";
        codes_[code] = Issued{challenge, redirectURI};
    }
    Form answer;
    // Each setting other than the plain code spoils or leaves out one thing the client must check.
    // The code has been stored in all cases, even where the answer does not carry it.
    switch (redirect) {
    case Redirect::code:
        answer = {{"state", *state}, {"code", code}, {"scope", "https://mail.test/"}};
        break;
    case Redirect::wrongState:
        answer = {{"state", *state + "x"}, {"code", code}};
        break;
    case Redirect::noState:
        answer = {{"code", code}};
        break;
    case Redirect::noCode:
        answer = {{"state", *state}};
        break;
    case Redirect::emptyCode:
        answer = {{"state", *state}, {"code", ""}};
        break;
    case Redirect::error:
        answer = {{"state", *state}, {"error", error}};
        if (!errorDescription.empty()) {
            answer.emplace_back("error_description", errorDescription);
        }
        break;
    }
    std::string target = "/?";
    for (const auto& [name, value] : answer) {
        // The target starts as the two characters "/?", so the first pair gets no "&" in front and
        // the later ones do.
        target += (target.size() > 2 ? "&" : "") + name + "=" + encoded(value);
    }
    const std::string port = redirectURI.substr(17, redirectURI.size() - 18);
    return get(std::stoi(port), target);
}

// Returns a copy made under the lock, so a test can look through it while the server thread goes
// on adding forms.
std::vector<Form> FakeIdentityProvider::tokenForms() const {
    std::lock_guard guard(lock_);
    return tokenForms_;
}

std::vector<Form> FakeIdentityProvider::revokeForms() const {
    std::lock_guard guard(lock_);
    return revokeForms_;
}

int FakeIdentityProvider::tokenInfoRequests() const {
    std::lock_guard guard(lock_);
    return tokenInfoRequests_;
}

// Makes the next refresh with this token fail as invalid_grant. Access tokens issued earlier keep
// working.
void FakeIdentityProvider::revokeRefreshToken(const std::string& token) {
    std::lock_guard guard(lock_);
    refreshTokens_.erase(token);
}

std::string FakeIdentityProvider::lastAccessToken() const {
    std::lock_guard guard(lock_);
    return lastAccessToken_;
}

void FakeIdentityProvider::serve() {
    for (;;) {
        // Waits without a time limit on both the listener and the pipe, as the pipe is how the
        // destructor ends the wait. It is looked at first, so a connection still queued at that
        // moment is not served.
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            continue;
        }
        if (watched[1].revents != 0) {
            return;
        }
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection >= 0) {
            handle(connection);
            close(connection);
        }
    }
}

// Reads one request, answers it and leaves closing the connection to serve. A client that closes,
// fails or goes silent before its request is complete gets no answer.
void FakeIdentityProvider::handle(int connection) {
    timeval limit{5, 0};
    // Requests are handled one after another, so a silent client would otherwise hold up the
    // others and the join in the destructor.
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string request;
    char buffer[4096];
    std::size_t head = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
        // Data can arrive split at any point, so the search runs over all the text received so
        // far. Once the end of the header is found, it is not looked for again.
        if (head == std::string::npos) {
            head = request.find("\r\n\r\n");
            if (head != std::string::npos) {
                head += 4;
                // Header names may come in any case, so the search uses a lower-case copy.
                // Positions in it are the same as in the request.
                const std::string lower = [&] {
                    std::string text = request.substr(0, head);
                    for (char& c : text) {
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    }
                    return text;
                }();
                // The searched text is 17 characters long, which puts the number right behind it.
                // stoul skips the blank after the colon and stops at the first character that is
                // not a digit. Without this header the body counts as empty.
                const std::size_t length = lower.find("\r\ncontent-length:");
                wanted =
                    length == std::string::npos
                        ? 0
                        : std::stoul(lower.substr(length + 17, lower.find("\r\n", length + 2)));
            }
        }
        if (head != std::string::npos && request.size() >= head + wanted) {
            break;
        }
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(count));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    // In "POST /token HTTP/1.1" the spaces are at 4 and 11, so the target starts at 5 and has 11 -
    // 4 - 1 = 6 characters.
    const std::size_t space = line.find(' ');
    const std::string method = line.substr(0, space);
    const std::string target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    const Answer answer = route(method, target, request.substr(head, wanted));
    const std::string response =
        "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    send(connection, response.data(), response.size(), MSG_NOSIGNAL);
}

FakeIdentityProvider::Answer FakeIdentityProvider::route(const std::string& method,
                                                         const std::string& target,
                                                         const std::string& body) {
    if (method == "POST" && target == "/token") {
        // Waiting on the condition instead of sleeping lets the destructor cut the delay short,
        // and releases the lock meanwhile so that tests can still read the state.
        std::unique_lock guard(lock_);
        stopped_.wait_for(guard, std::chrono::milliseconds(tokenDelayMs.load()),
                          [this] { return stopping_; });
        // Must come before the call to token, which takes the same lock itself.
        guard.unlock();
        return token(parameters(body));
    }
    if (method == "POST" && target == "/revoke") {
        return revoke(parameters(body));
    }
    if (method == "GET" && target.starts_with("/tokeninfo?")) {
        return tokenInfo(target);
    }
    return {404, json({{"error", "not_found"}})};
}

FakeIdentityProvider::Answer FakeIdentityProvider::token(const Form& form) {
    std::lock_guard guard(lock_);
    // Recorded ahead of all checks, so tokenForms also shows the attempts that were refused.
    tokenForms_.push_back(form);
    if (valueOf(form, "client_id") != clientID) {
        return {401, json({{"error", "invalid_client"}})};
    }
    const std::string grant = valueOf(form, "grant_type").value_or("");
    if (grant == "authorization_code") {
        const auto code = codes_.find(valueOf(form, "code").value_or(""));
        if (code == codes_.end()) {
            return {400, json({{"error", "invalid_grant"},
                               {"error_description", "Malformed auth code."}})};
        }
        // Copied first because erasing invalidates the iterator. As the code goes before the
        // checks below, a failed attempt uses it up too.
        const Issued issued = code->second;
        codes_.erase(code); // a code is good for one exchange only
        const std::string verifier = valueOf(form, "code_verifier").value_or("");
        // The exchange must repeat the redirect address given to authorize, and the hash of its
        // verifier must equal the challenge stored then.
        if (valueOf(form, "redirect_uri") != issued.redirectURI || !isVerifier(verifier) ||
            s256(verifier) != issued.challenge) {
            return {400, json({{"error", "invalid_grant"},
                               {"error_description", "PKCE verification failed."}})};
        }
        return tokens(true);
    }
    if (grant == "refresh_token") {
        const std::string refresh = valueOf(form, "refresh_token").value_or("");
        if (!refreshTokens_.contains(refresh)) {
            return {400, json({{"error", "invalid_grant"},
                               {"error_description", "Token has been expired or revoked."}})};
        }
        // With rotation the old token stops working at once and the answer brings its replacement.
        // Without it the old one stays valid and the answer has no refresh token, so the client
        // has to keep the one it holds.
        if (rotateRefreshTokens) {
            refreshTokens_.erase(refresh);
        }
        return tokens(rotateRefreshTokens);
    }
    return {400, json({{"error", "unsupported_grant_type"}})};
}

// Called with the lock held.
FakeIdentityProvider::Answer FakeIdentityProvider::tokens(bool withRefresh) {
    // The counter is shared with the codes from authorize, so numbers do not repeat between them:
    // a first sign-in that received code-1 gets access and refresh tokens ending in 2.
    ++serial_;
    nlohmann::json answer = {{"access_token", "ya29.access-" + std::to_string(serial_)},
                             {"token_type", "Bearer"},
                             {"scope", "https://mail.test/"}};
    accessTokens_.insert(answer["access_token"].get<std::string>());
    lastAccessToken_ = answer["access_token"].get<std::string>();
    // When no lifetime is set the field is left out entirely, which gives clients an answer
    // without an expiry to deal with.
    if (expiresIn) {
        answer["expires_in"] = *expiresIn;
    }
    if (withRefresh) {
        const std::string refresh = "1//refresh-" + std::to_string(serial_);
        refreshTokens_.insert(refresh);
        answer["refresh_token"] = refresh;
    }
    return {200, json(answer)};
}

FakeIdentityProvider::Answer FakeIdentityProvider::revoke(const Form& form) {
    std::lock_guard guard(lock_);
    revokeForms_.push_back(form);
    const std::string token = valueOf(form, "token").value_or("");
    // Refresh tokens are tried first, and access tokens only when none matched. Revoking a refresh
    // token therefore leaves the access tokens issued with it in place. A token found in neither
    // set is an error, which includes one revoked a second time.
    if (refreshTokens_.erase(token) == 0 && accessTokens_.erase(token) == 0) {
        return {400, json({{"error", "invalid_token"}})};
    }
    return {200, "{}"};
}

FakeIdentityProvider::Answer FakeIdentityProvider::tokenInfo(const std::string& target) {
    std::lock_guard guard(lock_);
    // Counted before the token is checked, so requests with an unknown token are included.
    ++tokenInfoRequests_;
    const Form query = parameters(std::string_view(target).substr(target.find('?') + 1));
    if (!accessTokens_.contains(valueOf(query, "access_token").value_or(""))) {
        return {400, json({{"error", "invalid_token"}})};
    }
    return {200, json({{"email", user}, {"email_verified", "true"}, {"expires_in", "3599"}})};
}

} // namespace rz::fake_identity_provider
