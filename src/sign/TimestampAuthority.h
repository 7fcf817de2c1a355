#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "core/NetworkGate.h"
#include "sign/DER.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// An RFC 3161 timestamp service, reached only through the network gate. Only
// a digest and a random nonce leave the computer.
struct TimestampAuthority {
    // Why a reply is not taken.
    class Failure : public Error {
    public:
        enum class Case {
            refused,    // HTTP status other than 200, or no granted response
            mismatch,   // the token's imprint or nonce is not the request's
            unverified, // the token's signature does not verify with the time-stamping
                        // certificate it carries
            insecure,   // the address is neither HTTPS nor plain HTTP to this computer
        };
        explicit Failure(Case errorCase);
        Case errorCase() const { return case_; }
        bool operator==(const Failure& other) const { return case_ == other.case_; }
        std::string errorDomain() const override { return "Sign.TimestampAuthority.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_) + 1; }

    private:
        Case case_;
    };

    // The time a token states and the name of the authority that signed it.
    struct Stamp {
        Instant time;
        std::optional<std::string> authority;
        bool operator==(const Stamp&) const = default;
    };

    // The store-wide setting naming the chosen service ("" for none).
    static constexpr std::string_view settingKey = "signing.tsa";
    static constexpr std::string_view defaultName = "DigiCert";
    static constexpr std::chrono::seconds requestTimeout{5};
    // A reply body longer than this is not read.
    static constexpr std::size_t maximumReplyBytes = 256 * 1024;

    std::string name;
    std::string url;
    // Every request to the service goes through it; it must outlive the value.
    NetworkGate* gate = nullptr;

    bool operator==(const TimestampAuthority& other) const {
        return name == other.name && url == other.url;
    }

    // The default service, the first of `choices`.
    static const TimestampAuthority& digicert();
    // DigiCert, Sectigo, GlobalSign, Certum, FreeTSA, through the shared gate.
    static const std::vector<TimestampAuthority>& choices();
    // The built-in service of that name; nothing for "" or an unknown name.
    static std::optional<TimestampAuthority> named(std::string_view name);
    // The service the store's setting chooses; DigiCert when it chooses none.
    static std::optional<TimestampAuthority> chosen(Store& store);

    // A token for `digest`: the complete DER of the TimeStampToken. At most
    // two requests with one fresh 8-byte nonce; a refusal by the gate ends at
    // the first. Nothing is sent to an address `addressAllowed` refuses.
    // Throws NetworkRefused, NetworkError, DER::ParseError or Failure.
    DER::Bytes token(DER::ByteView digest, Instant now) const;
    // The same with the nonce given.
    DER::Bytes token(DER::ByteView digest, DER::ByteView nonce, Instant now) const;

    // Whether requests may go to `url`: HTTPS to any host, plain HTTP only to
    // this computer (127.0.0.0/8, ::1, "localhost"). An address carrying user
    // information, a fragment, blanks, backslashes or anything outside ASCII,
    // or whose host or port does not read plainly, is refused either way, so
    // that no reader of the address can take it for another host.
    static bool addressAllowed(std::string_view url);

    // The DER TimeStampReq: version 1, SHA-256 imprint, nonce, certReq.
    static DER::Bytes request(DER::ByteView hash, DER::ByteView nonce);
    // The TSTInfo a token carries; nothing when it does not read.
    static std::optional<DER::Node> tstInfo(DER::ByteView token);
    // The token's time and its signer's name; nothing without a readable time.
    static std::optional<Stamp> read(DER::ByteView token);
    // Whether the token's CMS signature verifies with the certificate it
    // carries, that certificate is for time-stamping, and what it signs is
    // the TSTInfo `tstInfo` reads.
    static bool verifies(DER::ByteView token);
};

} // namespace rz
