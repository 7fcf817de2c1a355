/*
 * Carries out one HTTP exchange on a curl handle of its own. The request becomes options on the
 * handle, a callback gathers the body while the transfer runs, and status, headers and redirect
 * target are read from the handle afterwards. Curl keeps plain pointers to the request's body and
 * to locals of the sending function, so these must stay alive and unmoved until the transfer
 * returns. A refused request or a failed transfer surfaces as NetworkError.
 */
#include "core/HttpClient.h"

#include "core/CurlLibrary.h"
#include "core/NetworkError.h"
#include "core/NetworkGate.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <openssl/ssl.h>

namespace rz {
namespace {

// libcurl, set up on the first transfer; NetworkError when it cannot be loaded.
const CurlLibrary& curlFunctions() {
    const CurlLibrary* library = CurlLibrary::get();
    if (library == nullptr) {
        throw NetworkError(NetworkError::Case::transferFailed, "cannot load libcurl");
    }
    return *library;
}

// unique_ptr calls these deleters only for non-null pointers, so an empty list needs no case of
// its own.
struct EasyDeleter {
    void operator()(CURL* easy) const { curlFunctions().easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curlFunctions().slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

void append(List& list, const std::string& line) {
    // On failure curl returns null and leaves the old list untouched, still owned by `list`, so
    // the throw leaks nothing.
    curl_slist* grown = curlFunctions().slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    // `grown` heads the same chain as the old pointer; calling reset without release first would
    // free the nodes just extended.
    list.release();
    list.reset(grown);
}

// Shared by send and collect for one transfer. `tooLarge` records that collect itself stopped it,
// which curl's result code alone does not tell.
struct Body {
    std::string bytes;
    std::size_t limit = HttpClient::bodyLimit;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    Body& body = *static_cast<Body*>(target);
    const std::size_t length = size * count;
    // A body of exactly the limit passes: with a limit of 10 and 8 bytes held, a chunk of 2 is
    // kept and one of 3 is refused.
    if (body.bytes.size() + length > body.limit) {
        body.tooLarge = true;
        // Returning a count other than the one offered makes curl abort the transfer with a write
        // error.
        return 0;
    }
    body.bytes.append(data, length);
    return length;
}

// Adds the test's anchors to the trust store that curl has already filled
// from the system's, so that they come in addition to it.
CURLcode addTrustAnchors(CURL*, void* context, void* settings) {
    // The store still belongs to the SSL context, so it is not freed here.
    addExtraTrustAnchors(*static_cast<const TransportSettings*>(settings),
                         SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context)));
    return CURLE_OK;
}

bool hasLineBreak(std::string_view text) {
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it. A line break would begin a new header line, and a NUL would cut the text short at
    // c_str().
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

List headerList(const HttpRequest& request) {
    List list;
    bool sendsBody = !request.body.empty();
    for (const auto& [name, value] : request.headers) {
        // A colon inside the name would move the point where the name ends and the value begins.
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
            name.find(':') != std::string::npos) {
            throw NetworkError(NetworkError::Case::invalidRequest, "header " + name);
        }
        // curl reads "Name;" as a header with an empty value and "Name:" as one to leave out.
        append(list, value.empty() ? name + ";" : name + ": " + value);
    }
    if (sendsBody) {
        // Without this curl waits for "100 Continue" before sending larger bodies.
        append(list, "Expect:");
    }
    return list;
}

// Groups curl's codes into the cases callers tell apart. The write error caused by collect would
// land in the default, so send looks at `tooLarge` before asking here.
NetworkError::Case caseOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NetworkError::Case::cannotResolve;
    case CURLE_COULDNT_CONNECT:
        return NetworkError::Case::cannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return NetworkError::Case::timedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
        return NetworkError::Case::tlsFailed;
    case CURLE_FILESIZE_EXCEEDED:
        return NetworkError::Case::responseTooLarge;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return NetworkError::Case::connectionClosed;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
        return NetworkError::Case::badServerResponse;
    default:
        return NetworkError::Case::transferFailed;
    }
}

HttpHeaders responseHeaders(CURL* easy) {
    HttpHeaders headers;
    curl_header* previous = nullptr;
    // The headers of the last response only (not those of interim 1xx answers).
    while (curl_header* header =
               curlFunctions().easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
        headers.emplace_back(header->name, header->value);
        // Handing back the previous header is what advances the walk; a repeated name yields one
        // entry for each occurrence.
        previous = header;
    }
    return headers;
}

void setMethod(CURL* easy, const HttpRequest& request) {
    const std::string& method = request.method;
    // A body given along with HEAD is not sent.
    if (method == "HEAD") {
        curlFunctions().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    // A GET that has a body goes on below, since it needs the body options and then its method
    // name put back.
    if (method == "GET" && request.body.empty()) {
        curlFunctions().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (hasLineBreak(method) || method.find(' ') != std::string::npos || method.empty()) {
        throw NetworkError(NetworkError::Case::invalidRequest, "method");
    }
    if (!request.body.empty() || method == "POST") {
        // The size is given explicitly so that curl does not measure the body as a C string, which
        // would cut it at a NUL byte. POSTFIELDS does not copy the bytes.
        curlFunctions().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(request.body.size()));
        curlFunctions().easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    // Setting POSTFIELDS turns the request into a POST; this replaces only the method word, so a
    // PUT with a body goes out as "PUT" with that same body.
    if (method != "POST") {
        curlFunctions().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

// Rounds up and never gives less than 1, because 0 would switch curl's stall check off: 1500 ms
// gives 2, 0 ms gives 1.
long wholeSeconds(std::chrono::milliseconds duration) {
    return static_cast<long>(
        std::max<std::chrono::milliseconds::rep>(1, (duration.count() + 999) / 1000));
}

} // namespace

HttpClient::Exchange HttpClient::send(const NetworkPermit& permit, const HttpRequest& request) {
    Easy easy(curlFunctions().easy_init());
    if (!easy) {
        throw NetworkError(NetworkError::Case::transferFailed, "cannot make a transfer");
    }
    CURL* handle = easy.get();
    const std::string url = request.url.value_or("");
    const TransportSettings& settings = permit.gate().transport();
    // Starts zeroed, so an empty text after a failure means curl wrote no detail and the general
    // text for the code is used.
    char errorText[CURL_ERROR_SIZE] = {};
    Body body;
    if (request.bodyLimit) {
        // A caller can lower the cap but not raise it.
        body.limit = std::min(*request.bodyLimit, HttpClient::bodyLimit);
    }
    List headers = headerList(request);
    List resolve;

    curlFunctions().easy_setopt(handle, CURLOPT_URL, url.c_str());
    curlFunctions().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curlFunctions().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlFunctions().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curlFunctions().easy_setopt(handle, CURLOPT_SSLVERSION,
                                static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // Checks the certificate chain; the 2 below also requires the certificate to name the host.
    curlFunctions().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curlFunctions().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    curlFunctions().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curlFunctions().easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    // At least 1 ms, because curl takes 0 as its own default connect timeout; for the total
    // timeout below, 0 would mean no limit.
    curlFunctions().easy_setopt(
        handle, CURLOPT_CONNECTTIMEOUT_MS,
        static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, request.timeout.count())));
    // A transfer that stalls (under one byte a second) for the timeout ends.
    curlFunctions().easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curlFunctions().easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, wholeSeconds(request.timeout));
    if (request.totalTimeout) {
        curlFunctions().easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                                    static_cast<long>(std::max<std::chrono::milliseconds::rep>(
                                        1, request.totalTimeout->count())));
    }
    // HEAD is left out because its reply may declare the length of a body it never sends. Curl
    // reads 0 here as no limit, so a limit of 0 is enforced by collect alone.
    if (request.bodyLimit && request.method != "HEAD") {
        // A declared length over the caller's limit ends the transfer before the body.
        curlFunctions().easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                                    static_cast<curl_off_t>(body.limit));
    }
    curlFunctions().easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curlFunctions().easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curlFunctions().easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curlFunctions().easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    setMethod(handle, request);

    const NetworkDestination& destination = permit.destination();
    if (auto mapped = settings.addresses.find(destination.host);
        mapped != settings.addresses.end() && destination.port) {
        append(resolve,
               destination.host + ":" + std::to_string(*destination.port) + ":" + mapped->second);
        curlFunctions().easy_setopt(handle, CURLOPT_RESOLVE, resolve.get());
        curlFunctions().easy_setopt(handle, CURLOPT_PROXY, "");
    }
    if (!settings.extraTrustAnchorsPem.empty()) {
        curlFunctions().easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addTrustAnchors);
        curlFunctions().easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &settings);
    }

    const CURLcode result = curlFunctions().easy_perform(handle);
    if (result != CURLE_OK) {
        // Tested first, since the code curl reports for a stopped write would read as a general
        // transfer failure.
        if (body.tooLarge) {
            throw NetworkError(NetworkError::Case::responseTooLarge, url);
        }
        throw NetworkError(caseOf(result), errorText[0] != '\0'
                                               ? std::string(errorText)
                                               : curlFunctions().easy_strerror(result));
    }

    Exchange exchange;
    curlFunctions().easy_getinfo(handle, CURLINFO_RESPONSE_CODE,
                                 &exchange.reply.response.statusCode);
    // Curl leaves the code at 0 when no HTTP status was received.
    if (exchange.reply.response.statusCode < 100) {
        throw NetworkError(NetworkError::Case::badServerResponse, "no HTTP status");
    }
    // Curl owns this string and the redirect one below; both are copied before the handle is
    // cleaned up on return.
    char* effective = nullptr;
    curlFunctions().easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
    exchange.reply.response.url = effective != nullptr ? effective : url;
    exchange.reply.response.headers = responseHeaders(handle);
    char* redirect = nullptr;
    curlFunctions().easy_getinfo(handle, CURLINFO_REDIRECT_URL, &redirect);
    // Curl gives null unless the response was a redirect it did not follow.
    if (redirect != nullptr) {
        exchange.redirectUrl = std::string(redirect);
    }
    exchange.reply.body = std::move(body.bytes);
    return exchange;
}

} // namespace rz
