/*
 * Runs a TLS client session over an existing TCP socket through OpenSSL. `startTls` takes over the
 * plain connection and `handshake` sets the expected host and attaches a custom BIO before it
 * connects. After that, `read` and `write` pass through OpenSSL, which calls `bioRead` and
 * `bioWrite` on the same descriptor. `sound_` ties the methods together: it turns true once the
 * handshake succeeds and false after a fatal error, and it decides whether data may flow and
 * whether a closing notice is sent. Contexts are shared between connections under a mutex.
 */
#include "core/TlsConnection.h"

#include "core/NetworkError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

namespace rz {
namespace {

// A socket BIO that sends with MSG_NOSIGNAL, so that a peer closing the
// connection gives an error instead of a SIGPIPE that ends the process.
int socketOf(BIO* bio) {
    // The BIO's data pointer holds the descriptor number itself, not an address, so there is
    // nothing to free or to dereference.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
}

int bioWrite(BIO* bio, const char* data, int length) {
    BIO_clear_retry_flags(bio);
    ssize_t count;
    do {
        count = send(socketOf(bio), data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    } while (count < 0 && errno == EINTR);
    // Marking the BIO for retry makes SSL_get_error report SSL_ERROR_WANT_WRITE, which the methods
    // below turn into `timedOut`. Without the mark, a send that ran out of time would look like a
    // broken connection.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        BIO_set_retry_write(bio);
    }
    return static_cast<int>(count);
}

int bioRead(BIO* bio, char* data, int length) {
    BIO_clear_retry_flags(bio);
    ssize_t count;
    do {
        count = recv(socketOf(bio), data, static_cast<std::size_t>(length), 0);
    } while (count < 0 && errno == EINTR);
    // As in `bioWrite`, the retry mark is what separates a timeout from a failure. A count of 0,
    // the peer's end of stream, gets no mark and so is not taken for a timeout.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        BIO_set_retry_read(bio);
    }
    return static_cast<int>(count);
}

// OpenSSL flushes the BIO after its handshake messages and needs a positive answer. Nothing is
// buffered here, so a flush succeeds at once; other commands get 0.
long bioControl(BIO*, int command, long, void*) {
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int bioCreate(BIO* bio) {
    // OpenSSL refuses to read or write through a BIO whose init flag is not set.
    BIO_set_init(bio, 1);
    return 1;
}

// The method table is built once, on first use, and kept for the life of the process, since BIOs
// refer to it. It has no destroy callback, so freeing a BIO leaves the descriptor open for
// `socket_`, its owner.
const BIO_METHOD* socketMethod() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "rz-socket");
        BIO_meth_set_write(made, bioWrite);
        BIO_meth_set_read(made, bioRead);
        BIO_meth_set_ctrl(made, bioControl);
        BIO_meth_set_create(made, bioCreate);
        return made;
    }();
    return method;
}

// Empties the thread's OpenSSL error queue, oldest entry first, into one text joined by "; ". The
// result is empty when nothing was queued, so callers that need a message supply their own.
std::string openSslErrors() {
    std::string text;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) {
            text += "; ";
        }
        text += buffer;
    }
    return text;
}

struct ContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using Context = std::unique_ptr<SSL_CTX, ContextDeleter>;

Context makeContext(const TransportSettings& settings) {
    Context context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(context.get()) != 1) {
        throw NetworkError(NetworkError::Case::tlsFailed, openSslErrors());
    }
    // An OpenSSL client does not stop on a bad certificate by default; this mode makes the
    // handshake fail. The null callback leaves OpenSSL's own verdict in force.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    // Anchors that were given but yield no certificate are an error, so that a wrong text shows up
    // here and not later as an untrusted server.
    if (!settings.extraTrustAnchorsPem.empty() &&
        addExtraTrustAnchors(settings, SSL_CTX_get_cert_store(context.get())) == 0) {
        throw NetworkError(NetworkError::Case::tlsFailed, "no certificate in the extra anchors");
    }
    return context;
}

// The context for a set of extra anchors, made at the first handshake that
// needs it and kept: making one reads the whole system trust store, work a
// connection need not repeat. A context that could not be made is tried anew.
SSL_CTX* sharedContext(const TransportSettings& settings) {
    static std::mutex lock;
    static std::map<std::string, Context, std::less<>> contexts;
    // The lock is held while a context is made, so two first handshakes with the same anchors do
    // not both load the trust store. Entries are never erased, so the returned pointer stays valid
    // after the lock is gone.
    std::lock_guard guard(lock);
    Context& context = contexts[settings.extraTrustAnchorsPem];
    if (!context) {
        context = makeContext(settings);
    }
    return context.get();
}

bool isAddressLiteral(const std::string& host) {
    // The buffer has room for the larger IPv6 form; only whether the text parses matters, and the
    // parsed bytes are dropped.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

} // namespace

TlsConnection::TlsConnection(TcpConnection&& socket) : socket_(std::move(socket)) {}

TlsConnection TlsConnection::startTls(TcpConnection&& plain) {
    if (plain.descriptor_ < 0) {
        throw NetworkError(NetworkError::Case::connectionClosed, "connection handed over");
    }
    // From here the socket belongs to the new object. A failed handshake destroys it and does not
    // give the plain connection back.
    TlsConnection connection(std::move(plain));
    connection.handshake();
    return connection;
}

void TlsConnection::handshake() {
    ssl_ = SSL_new(sharedContext(socket_.settings_));
    if (ssl_ == nullptr) {
        throw NetworkError(NetworkError::Case::tlsFailed, openSslErrors());
    }
    std::string host = socket_.host();
    // An IPv6 host may be written in brackets as in a URL; "[::1]" becomes "::1", the form that
    // the address parser and the certificate check accept.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    bool named;
    if (isAddressLiteral(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str()) == 1;
    } else {
        SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        named = SSL_set_tlsext_host_name(ssl_, host.c_str()) == 1 &&
                SSL_set1_host(ssl_, host.c_str()) == 1;
    }
    if (!named) {
        throw NetworkError(NetworkError::Case::tlsFailed, "cannot check host " + host);
    }
    BIO* bio = BIO_new(socketMethod());
    if (bio == nullptr) {
        throw NetworkError(NetworkError::Case::tlsFailed, openSslErrors());
    }
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(socket_.descriptor_)));
    // Passing the same BIO for both directions hands over its single reference, so SSL_free later
    // frees it too.
    SSL_set_bio(ssl_, bio, bio);

    // SSL_get_error also looks at the thread's error queue, so a leftover entry from earlier work
    // could change its answer.
    ERR_clear_error();
    const int result = SSL_connect(ssl_);
    if (result != 1) {
        const int error = SSL_get_error(ssl_, result);
        const long verification = SSL_get_verify_result(ssl_);
        // The certificate's verdict is examined first because it names the reason, such as an
        // expired certificate, where the general error says only that the handshake failed.
        if (verification != X509_V_OK) {
            throw NetworkError(NetworkError::Case::tlsFailed,
                               X509_verify_cert_error_string(verification));
        }
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            throw NetworkError(NetworkError::Case::timedOut, "TLS handshake");
        }
        std::string detail = openSslErrors();
        throw NetworkError(NetworkError::Case::tlsFailed,
                           detail.empty() ? "handshake failed" : detail);
    }
    // A throw before this point leaves the flag false, so the destructor frees the session without
    // attempting a shutdown in mid-handshake.
    sound_ = true;
}

TlsConnection::TlsConnection(TlsConnection&& other) noexcept
    : socket_(std::move(other.socket_)), ssl_(other.ssl_), sound_(other.sound_) {
    other.ssl_ = nullptr;
    other.sound_ = false;
}

TlsConnection& TlsConnection::operator=(TlsConnection&& other) noexcept {
    if (this != &other) {
        // The old session must go first, since its closing notice still travels over the old
        // `socket_`.
        release();
        socket_ = std::move(other.socket_);
        ssl_ = other.ssl_;
        sound_ = other.sound_;
        other.ssl_ = nullptr;
        other.sound_ = false;
    }
    return *this;
}

TlsConnection::~TlsConnection() {
    release();
}

void TlsConnection::release() {
    if (ssl_ == nullptr) {
        return;
    }
    // OpenSSL forbids SSL_shutdown after a fatal error. The single call sends the notice without
    // waiting for the peer's, and its result is ignored because the session ends either way.
    if (sound_) {
        SSL_shutdown(ssl_);
    }
    SSL_free(ssl_);
    ssl_ = nullptr;
    sound_ = false;
    ERR_clear_error();
}

std::size_t TlsConnection::read(std::span<char> buffer) {
    if (ssl_ == nullptr || !sound_) {
        throw NetworkError(NetworkError::Case::connectionClosed, "connection not usable");
    }
    std::size_t count = 0;
    ERR_clear_error();
    if (SSL_read_ex(ssl_, buffer.data(), buffer.size(), &count) == 1) {
        return count;
    }
    const int error = SSL_get_error(ssl_, 0);
    switch (error) {
    // The peer's closing notice arrived. `sound_` stays true, so later reads are allowed and our
    // own notice is still sent on release.
    case SSL_ERROR_ZERO_RETURN:
        return 0;
    // A timeout also leaves `sound_` true, so the caller may read again.
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        throw NetworkError(NetworkError::Case::timedOut, "nothing to read");
    default:
        break;
    }
    sound_ = false;
    const std::string detail = openSslErrors();
    // OpenSSL 3 reports a stream cut without a closing notice as an "unexpected eof" protocol
    // error, older releases as a system call error; both become `connectionClosed`.
    if (error == SSL_ERROR_SYSCALL || detail.find("unexpected eof") != std::string::npos) {
        throw NetworkError(NetworkError::Case::connectionClosed,
                           detail.empty() ? std::strerror(errno) : detail);
    }
    throw NetworkError(NetworkError::Case::tlsFailed, detail);
}

void TlsConnection::write(std::string_view bytes) {
    if (ssl_ == nullptr || !sound_) {
        throw NetworkError(NetworkError::Case::connectionClosed, "connection not usable");
    }
    // Accepted bytes are dropped from the front until none remain, so a normal return means
    // OpenSSL took them all. An empty view sends nothing.
    while (!bytes.empty()) {
        std::size_t count = 0;
        ERR_clear_error();
        if (SSL_write_ex(ssl_, bytes.data(), bytes.size(), &count) == 1) {
            bytes.remove_prefix(count);
            continue;
        }
        const int error = SSL_get_error(ssl_, 0);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            throw NetworkError(NetworkError::Case::timedOut, "cannot send");
        }
        sound_ = false;
        const std::string detail = openSslErrors();
        throw NetworkError(error == SSL_ERROR_SYSCALL ? NetworkError::Case::connectionClosed
                                                      : NetworkError::Case::tlsFailed,
                           detail.empty() ? std::strerror(errno) : detail);
    }
}

void TlsConnection::setTimeout(std::chrono::milliseconds timeout) {
    socket_.setTimeout(timeout);
}

std::string TlsConnection::protocolVersion() const {
    return ssl_ == nullptr ? std::string() : std::string(SSL_get_version(ssl_));
}

} // namespace rz
