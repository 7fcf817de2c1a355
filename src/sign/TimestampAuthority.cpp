/*
 * Obtains RFC 3161 timestamps over HTTP and reads what they say. A call to token makes a nonce,
 * builds the query for a SHA-256 digest, posts it through a NetworkGate and hands the answer to
 * acceptedToken, which returns the token only if status, digest, nonce and signature all hold.
 * signedDataOf and tstInfo dig through the nested DER for that check as well as for read, which
 * takes the time and the authority's name from a token. The built-in authorities share one list
 * made on first use, and the stored setting picks among them by name.
 */
#include "sign/TimestampAuthority.h"

#include "core/HttpRequest.h"
#include "core/NetworkRefused.h"
#include "sign/CertificateInfo.h"
#include "sign/PAdESCompactDate.h"
#include "store/Store.h"
#include "store/crypto/CryptographyError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>

namespace rz {
namespace {

constexpr std::string_view tstInfoContentType = "1.2.840.113549.1.9.16.1.4";
constexpr std::string_view sha256Algorithm = "2.16.840.1.101.3.4.2.1";

// The most any reader of a token goes into its elements.
constexpr DER::Limits replyLimits{TimestampAuthority::maximumReplyBytes,
                                  DER::signatureLimits.maximumDepth};

std::string failureText(TimestampAuthority::Failure::Case errorCase) {
    switch (errorCase) {
    case TimestampAuthority::Failure::Case::refused:
        return "timestamp refused";
    case TimestampAuthority::Failure::Case::mismatch:
        return "timestamp does not match the request";
    case TimestampAuthority::Failure::Case::unverified:
        return "timestamp signature does not verify";
    case TimestampAuthority::Failure::Case::insecure:
        return "timestamp address is neither HTTPS nor this computer";
    }
    return "timestamp";
}

// The order matters: digicert() returns the first entry, so the list must not be empty either.
std::vector<TimestampAuthority> builtInAuthorities() {
    NetworkGate* gate = &NetworkGate::shared();
    return {
        {"DigiCert", "https://timestamp.digicert.com", gate},
        {"Sectigo", "https://timestamp.sectigo.com", gate},
        {"GlobalSign", "https://timestamp.globalsign.com/tsa/r6advanced1", gate},
        {"Certum", "https://time.certum.pl", gate},
        {"FreeTSA", "https://freetsa.org/tsr", gate},
    };
}

// The SignedData of a token's ContentInfo; nothing when it is not there.
std::optional<DER::Node> signedDataOf(DER::ByteView token) {
    // A ContentInfo is a type followed by a wrapper, and the SignedData is the first element
    // inside that wrapper.
    try {
        DER::checkLimits(token, DER::signatureLimits);
        const std::vector<DER::Node> info = DER::parse(token).children();
        if (info.size() < 2) {
            return std::nullopt;
        }
        std::vector<DER::Node> wrapped = info[1].children();
        if (wrapped.empty()) {
            return std::nullopt;
        }
        return std::move(wrapped.front());
    } catch (const DER::ParseError&) {
        return std::nullopt;
    }
}

// Checks one reply against the request it answers and returns the token.
DER::Bytes acceptedToken(const HttpReply& reply, DER::ByteView digest, DER::ByteView nonce) {
    using Case = TimestampAuthority::Failure::Case;
    if (reply.response.statusCode != 200) {
        throw TimestampAuthority::Failure(Case::refused);
    }
    const DER::ByteView body(reinterpret_cast<const std::uint8_t*>(reply.body.data()),
                             reply.body.size());
    DER::checkLimits(body, replyLimits);
    const std::vector<DER::Node> response = DER::parse(body).children();
    if (response.empty()) {
        throw TimestampAuthority::Failure(Case::refused);
    }
    const std::vector<DER::Node> statusInfo = response[0].children();
    const std::optional<std::int64_t> status =
        statusInfo.empty() ? std::nullopt : statusInfo.front().integer();
    // A status other than 0 or 1 refuses, and so does a reply with a good status but no second
    // element, where the token stands.
    if (!status || (*status != 0 && *status != 1) || response.size() < 2) {
        throw TimestampAuthority::Failure(Case::refused);
    }
    DER::Bytes token = response[1].encoded;

    // Each missing level becomes an empty list, so a token without readable contents ends at the
    // size check below as a mismatch.
    const std::optional<DER::Node> info = TimestampAuthority::tstInfo(token);
    const std::vector<DER::Node> fields = info ? info->children() : std::vector<DER::Node>{};
    const std::vector<DER::Node> imprint =
        fields.size() >= 3 ? fields[2].children() : std::vector<DER::Node>{};
    if (imprint.size() < 2 || imprint[1].content != DER::Bytes(digest.begin(), digest.end())) {
        throw TimestampAuthority::Failure(Case::mismatch);
    }
    const std::optional<DER::Node> hashAlgorithm = imprint[0].child(0);
    if (!hashAlgorithm || hashAlgorithm->oid() != sha256Algorithm) {
        throw TimestampAuthority::Failure(Case::mismatch);
    }
    // The nonce is the first INTEGER after genTime; the version and serial
    // number before it must never pass for it.
    const DER::Bytes sentNonce = DER::integer(nonce);
    // An accuracy between the time and the nonce is a SEQUENCE, so its integers are nested and the
    // search below passes over them.
    const auto genTime = std::find_if(fields.begin(), fields.end(),
                                      [](const DER::Node& field) { return field.tag == 0x18; });
    const auto returnedNonce =
        genTime == fields.end() ? fields.end()
                                : std::find_if(genTime, fields.end(), [](const DER::Node& field) {
                                      return field.tag == 0x02;
                                  });
    if (returnedNonce == fields.end() || returnedNonce->encoded != sentNonce) {
        throw TimestampAuthority::Failure(Case::mismatch);
    }
    // Comes after the comparisons, so a token for another request is turned away as a mismatch
    // before its signature is looked at.
    if (!TimestampAuthority::verifies(token)) {
        throw TimestampAuthority::Failure(Case::unverified);
    }
    return token;
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& each : lower) {
        if (each >= 'A' && each <= 'Z') {
            each = static_cast<char>(each - 'A' + 'a');
        }
    }
    return lower;
}

// Whether `host` (brackets kept around an IPv6 literal) is this computer.
// Only the plain spellings count: inet_pton takes no short, octal or
// hexadecimal forms of IPv4.
bool loopbackHost(std::string_view host) {
    if (lowered(host) == "localhost") {
        return true;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string literal(host.substr(1, host.size() - 2));
        in6_addr address{};
        return inet_pton(AF_INET6, literal.c_str(), &address) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&address);
    }
    const std::string literal(host);
    in_addr address{};
    return inet_pton(AF_INET, literal.c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

// A host name of letters, digits, dots and hyphens, or a bracketed IPv6
// literal.
bool plainHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        const std::string literal(host.substr(1, host.size() - 2));
        in6_addr address{};
        return inet_pton(AF_INET6, literal.c_str(), &address) == 1;
    }
    return std::all_of(host.begin(), host.end(), [](char each) {
        return (each >= 'a' && each <= 'z') || (each >= 'A' && each <= 'Z') ||
               (each >= '0' && each <= '9') || each == '.' || each == '-';
    });
}

} // namespace

// Checks the characters first, then scheme, port and host. HTTPS may go to any plain host; HTTP
// only to one that loopbackHost accepts.
bool TimestampAuthority::addressAllowed(std::string_view url) {
    // Applies to the path and query too. With @ refused no user name can stand before the host,
    // and with # refused the authority can end only at / or ?, as the search below assumes.
    for (const char each : url) {
        const auto code = static_cast<unsigned char>(each);
        if (code <= 0x20 || code >= 0x7f || each == '@' || each == '\\' || each == '#') {
            return false;
        }
    }
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return false;
    }
    const std::string scheme = lowered(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") {
        return false;
    }
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    // The port follows the last colon outside an IPv6 literal's brackets.
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    std::string_view host = authority;
    // In "[::1]:8080" the last colon is at 5, after the bracket at 4, so 8080 is the port. In
    // "[::1]" it is at 2, inside the brackets, and the whole text is the host.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        // The length and digit tests must come before std::stoi, which throws on text that is no
        // number or too large; five digits give at most 99999. After that 0 and 65536 are refused
        // as out of range.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(port)) == 0 || std::stoi(std::string(port)) > 65535) {
            return false;
        }
    }
    if (!plainHost(host)) {
        return false;
    }
    return scheme == "https" || loopbackHost(host);
}

TimestampAuthority::Failure::Failure(Case errorCase)
    : Error(failureText(errorCase)), case_(errorCase) {}

const TimestampAuthority& TimestampAuthority::digicert() {
    return choices().front();
}

// Built once and kept for the process, so references into it stay valid.
const std::vector<TimestampAuthority>& TimestampAuthority::choices() {
    static const std::vector<TimestampAuthority> authorities = builtInAuthorities();
    return authorities;
}

std::optional<TimestampAuthority> TimestampAuthority::named(std::string_view name) {
    for (const TimestampAuthority& authority : choices()) {
        if (authority.name == name) {
            return authority;
        }
    }
    return std::nullopt;
}

// Tells a missing setting from an unusable one: with none stored the default applies, while a
// value that is no string or names no entry gives nothing.
std::optional<TimestampAuthority> TimestampAuthority::chosen(Store& store) {
    const std::optional<std::string> stored = store.writer().read([](Connection& connection) {
        return Store::setting(settingKey, std::nullopt, connection);
    });
    if (!stored) {
        return named(defaultName);
    }
    // With exceptions off, text that is not JSON gives a discarded value, which is_string answers
    // with false.
    const nlohmann::json value = nlohmann::json::parse(*stored, nullptr, false);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return named(value.get<std::string>());
}

DER::Bytes TimestampAuthority::token(DER::ByteView digest, Instant now) const {
    std::uint8_t nonce[8];
    if (RAND_bytes(nonce, sizeof nonce) != 1) {
        throw CryptographyError("the random generator");
    }
    // An INTEGER is signed, so a set top bit would make the number negative or need a zero byte in
    // front: 0xf3 becomes 0x73. 63 random bits remain.
    nonce[0] &= 0x7f;
    return token(digest, DER::ByteView(nonce, sizeof nonce), now);
}

// The digest must be a SHA-256 one, as the request names that algorithm. The same query and nonce
// serve both attempts, so either reply is held to the same values.
DER::Bytes TimestampAuthority::token(DER::ByteView digest, DER::ByteView nonce, Instant now) const {
    if (!addressAllowed(url)) {
        throw Failure(Failure::Case::insecure);
    }
    const DER::Bytes query = request(digest, nonce);
    HttpRequest http;
    http.url = url;
    http.method = "POST";
    http.headers = {{"Content-Type", "application/timestamp-query"}};
    http.body.assign(query.begin(), query.end());
    http.timeout = requestTimeout;
    NetworkGate& through = gate != nullptr ? *gate : NetworkGate::shared();
    // Leaves only by return or throw. A first failure, be it the connection or a reply that
    // acceptedToken turns down, leads to one more try; the second failure goes to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            const HttpReply reply =
                through.data(http, NetworkPurpose::timestamp, std::nullopt, false, now);
            return acceptedToken(reply, digest, nonce);
        } catch (const NetworkRefused&) {
            // NetworkRefused goes straight out without a second try; this handler must stay ahead
            // of the wider one, as they are tried in order.
            throw;
        } catch (const std::exception&) {
            if (attempt == 2) {
                throw;
            }
        }
    }
}

DER::Bytes TimestampAuthority::request(DER::ByteView hash, DER::ByteView nonce) {
    // The order of the elements is fixed by RFC 3161. The closing true asks the authority to put
    // its certificate in the token, where read looks for a name.
    return DER::sequence({
        DER::integer(1),
        DER::sequence({DER::algorithm(sha256Algorithm, true), DER::octetString(hash)}),
        DER::integer(nonce),
        DER::boolean(true),
    });
}

std::optional<DER::Node> TimestampAuthority::tstInfo(DER::ByteView token) {
    const std::optional<DER::Node> signedData = signedDataOf(token);
    if (!signedData) {
        return std::nullopt;
    }
    // Skips the version and the set of digest algorithms, up to the SEQUENCE whose first element
    // is the expected content type.
    for (const DER::Node& child : signedData->children()) {
        if (child.tag != 0x30) {
            continue;
        }
        const std::optional<DER::Node> type = child.child(0);
        if (!type || type->oid() != tstInfoContentType) {
            continue;
        }
        const std::vector<DER::Node> encapsulated = child.children();
        if (encapsulated.size() < 2) {
            return std::nullopt;
        }
        const std::vector<DER::Node> content = encapsulated[1].children();
        if (content.empty()) {
            return std::nullopt;
        }
        try {
            // The content is an OCTET STRING whose bytes are DER in their own right, so they are
            // parsed afresh.
            return DER::parse(content.front().content);
        } catch (const DER::ParseError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<TimestampAuthority::Stamp> TimestampAuthority::read(DER::ByteView token) {
    const std::optional<DER::Node> info = tstInfo(token);
    if (!info) {
        return std::nullopt;
    }
    const std::vector<DER::Node> fields = info->children();
    const auto genTime = std::find_if(fields.begin(), fields.end(),
                                      [](const DER::Node& field) { return field.tag == 0x18; });
    if (genTime == fields.end()) {
        return std::nullopt;
    }
    const std::optional<std::string> text = genTime->string();
    if (!text) {
        return std::nullopt;
    }
    // Cuts fractions and the zone: "20300102030405.25Z" becomes "20300102030405".
    const std::optional<Instant> time = PAdES::parseCompact(std::string_view(*text).substr(0, 14));
    if (!time) {
        return std::nullopt;
    }

    std::vector<CertificateInfo> certificates;
    if (const std::optional<DER::Node> signedData = signedDataOf(token)) {
        for (const DER::Node& child : signedData->children()) {
            if (child.tag != 0xa0) {
                continue;
            }
            for (const DER::Node& certificate : child.children()) {
                try {
                    certificates.push_back(CertificateInfo::read(certificate.encoded));
                } catch (const Error&) {
                    // A certificate that does not read names nobody.
                }
            }
            break;
        }
    }
    // The organisation of the first certificate with a common name is preferred, then the common
    // name of the first certificate. With no readable certificate the name stays absent.
    std::optional<std::string> authority;
    if (!certificates.empty()) {
        const auto withName = std::find_if(
            certificates.begin(), certificates.end(),
            [](const CertificateInfo& certificate) { return !certificate.subjectCN.empty(); });
        if (withName != certificates.end() && withName->subjectO) {
            authority = withName->subjectO;
        } else {
            authority = certificates.front().subjectCN;
        }
    }
    return Stamp{*time, authority};
}

} // namespace rz
