#include "sources/MailDNS.h"

#include <algorithm>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <cmath>
#include <netinet/in.h>
#include <resolv.h>

namespace rz {
namespace {

// The largest answer a DNS message can be (TCP's two-byte length).
constexpr std::size_t largestAnswer = 65'535;

// One resolver state, closed when it goes.
class ResolverState {
public:
    ResolverState() { ready_ = res_ninit(&state_) == 0; }
    ~ResolverState() { res_nclose(&state_); }
    ResolverState(const ResolverState&) = delete;
    ResolverState& operator=(const ResolverState&) = delete;

    bool ready() const { return ready_; }
    res_state get() { return &state_; }

private:
    struct __res_state state_ {};
    bool ready_ = false;
};

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

std::uint16_t bigEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

} // namespace

SystemDNS::SystemDNS(std::chrono::duration<double> timeout, std::optional<NameServer> server)
    : timeout_(timeout), server_(std::move(server)) {}

std::vector<SystemDNS::Record> SystemDNS::records(const std::string& name, std::uint16_t type,
                                                  std::chrono::duration<double> timeout,
                                                  const std::optional<NameServer>& server) {
    if (!(timeout.count() > 0) || name.empty() || name.find('\0') != std::string::npos) {
        return {};
    }
    ResolverState resolver;
    if (!resolver.ready()) {
        return {};
    }
    res_state state = resolver.get();
    if (server) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server->port);
        if (inet_pton(AF_INET, server->address.c_str(), &address.sin_addr) != 1) {
            return {};
        }
        // An address set here takes precedence over what the system's
        // configuration put in the same place.
        state->nsaddr_list[0] = address;
        state->nscount = 1;
    }
    // The resolver waits `retrans` seconds for each server in turn; one round
    // over all of them stays within the timeout.
    const int servers = std::max(1, state->nscount);
    const double perServer = std::ceil(std::min(timeout.count(), 3600.0) / servers);
    state->retrans = std::max(1, static_cast<int>(perServer));
    state->retry = 1;

    auto message = std::make_shared<std::vector<std::uint8_t>>(largestAnswer);
    const int length = res_nquery(state, name.c_str(), ns_c_in, type, message->data(),
                                  static_cast<int>(largestAnswer));
    if (length <= 0) {
        return {};
    }
    message->resize(std::min(static_cast<std::size_t>(length), largestAnswer));
    ns_msg parsed{};
    if (ns_initparse(message->data(), static_cast<int>(message->size()), &parsed) != 0) {
        return {};
    }
    std::vector<Record> found;
    const int answers = ns_msg_count(parsed, ns_s_an);
    for (int index = 0; index < answers; ++index) {
        ns_rr record{};
        if (ns_parserr(&parsed, ns_s_an, index, &record) != 0) {
            break;
        }
        // Other types on the way (a CNAME before the records) are passed over.
        if (ns_rr_type(record) != type || ns_rr_class(record) != ns_c_in) {
            continue;
        }
        found.push_back(Record{message,
                               static_cast<std::size_t>(ns_rr_rdata(record) - message->data()),
                               ns_rr_rdlen(record)});
    }
    return found;
}

std::optional<std::string> SystemDNS::name(const Record& record, std::size_t offset) {
    if (!record.message || offset >= record.length ||
        record.offset + record.length > record.message->size()) {
        return std::nullopt;
    }
    const std::uint8_t* message = record.message->data();
    const std::uint8_t* end = message + record.message->size();
    const std::uint8_t* start = message + record.offset + offset;
    const std::uint8_t* dataEnd = message + record.offset + record.length;
    char expanded[NS_MAXDNAME] = {};
    const int used = dn_expand(message, end, start, expanded, sizeof expanded);
    // What the name takes up in place (labels up to a pointer) stays within the record.
    if (used <= 0 || start + used > dataEnd) {
        return std::nullopt;
    }
    std::string host(expanded);
    if (host == ".") {
        return std::string();
    }
    // dn_expand writes unusual bytes as escapes ("\\." or "\\DDD"); no host has them.
    if (!std::all_of(host.begin(), host.end(), isHostCharacter)) {
        return std::nullopt;
    }
    return host;
}

std::optional<SystemDNS::MXRecord> SystemDNS::parseMX(const Record& record) {
    if (!record.message || record.length < 3) {
        return std::nullopt;
    }
    std::optional<std::string> host = name(record, 2);
    if (!host) {
        return std::nullopt;
    }
    return MXRecord{bigEndian16(*record.message, record.offset), std::move(*host)};
}

std::optional<SystemDNS::SRVRecord> SystemDNS::parseSRV(const Record& record) {
    if (!record.message || record.length <= 6) {
        return std::nullopt;
    }
    std::optional<std::string> host = name(record, 6);
    if (!host) {
        return std::nullopt;
    }
    // Bytes 2-3 hold the weight, which plays no part here.
    return SRVRecord{bigEndian16(*record.message, record.offset),
                     bigEndian16(*record.message, record.offset + 4), std::move(*host)};
}

std::vector<std::string> SystemDNS::mx(const std::string& domain) {
    std::vector<MXRecord> parsed;
    for (const Record& record : records(domain, typeMX, timeout_, server_)) {
        if (std::optional<MXRecord> mx = parseMX(record)) {
            parsed.push_back(std::move(*mx));
        }
    }
    std::stable_sort(parsed.begin(), parsed.end(), [](const MXRecord& a, const MXRecord& b) {
        return a.preference < b.preference;
    });
    std::vector<std::string> hosts;
    for (MXRecord& record : parsed) {
        hosts.push_back(std::move(record.host));
    }
    return hosts;
}

std::vector<MailDNS::ServiceTarget> SystemDNS::srv(const std::string& name) {
    std::vector<SRVRecord> parsed;
    for (const Record& record : records(name, typeSRV, timeout_, server_)) {
        if (std::optional<SRVRecord> srv = parseSRV(record)) {
            parsed.push_back(std::move(*srv));
        }
    }
    std::stable_sort(parsed.begin(), parsed.end(), [](const SRVRecord& a, const SRVRecord& b) {
        return a.priority < b.priority;
    });
    std::vector<ServiceTarget> targets;
    for (SRVRecord& record : parsed) {
        targets.push_back(ServiceTarget{std::move(record.host), record.port});
    }
    return targets;
}

} // namespace rz
