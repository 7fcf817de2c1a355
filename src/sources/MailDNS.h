#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// A mail domain's DNS answers that the mail-server lookup asks for: its mail
// exchangers (MX) and its IMAP service record (SRV of "_imaps._tcp." and the
// domain). Neither question ever fails: whatever goes wrong (no answer, a
// negative answer, a timeout, malformed records) gives a shorter or empty list.
class MailDNS {
public:
    struct ServiceTarget {
        std::string host; // without a trailing dot; empty for the root name
        std::uint16_t port = 0;

        bool operator==(const ServiceTarget&) const = default;
    };

    virtual ~MailDNS() = default;

    // The exchange host names of `domain`, lowest preference first; records of
    // equal preference keep the order of the answer.
    virtual std::vector<std::string> mx(const std::string& domain) = 0;
    // The targets of a full service name, lowest priority first (weights play
    // no part); equal priorities keep the order of the answer.
    virtual std::vector<ServiceTarget> srv(const std::string& name) = 0;
};

// MailDNS through this computer's resolver (glibc's res_nquery), or through
// one given name server, which is how tests point it at a server on loopback.
// Every name in an answer is expanded with dn_expand, compressed or not, and
// must stay inside the answer. Each call makes its own resolver state, so
// calls from different threads run independently.
class SystemDNS : public MailDNS {
public:
    struct NameServer {
        std::string address; // numeric IPv4 address
        std::uint16_t port = 53;
    };

    // One record of an answer, of the type asked for.
    struct Record {
        // The whole answer message: compressed names point back into it.
        std::shared_ptr<const std::vector<std::uint8_t>> message;
        std::size_t offset = 0; // where the record data starts in `message`
        std::size_t length = 0; // the record data's length
    };

    struct MXRecord {
        std::uint16_t preference = 0;
        std::string host;
        bool operator==(const MXRecord&) const = default;
    };

    struct SRVRecord {
        std::uint16_t priority = 0;
        std::uint16_t port = 0;
        std::string host;
        bool operator==(const SRVRecord&) const = default;
    };

    static constexpr std::uint16_t typeMX = 15;
    static constexpr std::uint16_t typeSRV = 33;

    // `timeout` bounds each query, rounded up to whole seconds as the resolver
    // counts them; zero or less answers nothing without asking.
    explicit SystemDNS(std::chrono::duration<double> timeout,
                       std::optional<NameServer> server = std::nullopt);

    std::vector<std::string> mx(const std::string& domain) override;
    std::vector<ServiceTarget> srv(const std::string& name) override;

    // The records of class IN and type `type` answering `name`, in answer
    // order; empty on any failure. Blocks for at most about `timeout`.
    static std::vector<Record> records(const std::string& name, std::uint16_t type,
                                       std::chrono::duration<double> timeout,
                                       const std::optional<NameServer>& server = std::nullopt);

    // The record's fields, or none when the data is too short or its name
    // cannot be read inside the record (also through compression pointers).
    static std::optional<MXRecord> parseMX(const Record& record);
    static std::optional<SRVRecord> parseSRV(const Record& record);
    // The host name starting at `offset` of `record`'s data, following
    // compression pointers within the message; letter case is kept. None when the name is
    // malformed, runs past the record's data, or holds a character no host name has (labels of
    // letters, digits, hyphens and underscores only). The root name gives the empty text.
    static std::optional<std::string> name(const Record& record, std::size_t offset);

private:
    std::chrono::duration<double> timeout_;
    std::optional<NameServer> server_;
};

} // namespace rz
