#include "sources/MailServerLookup.h"

#include "core/HttpRequest.h"
#include "core/NetworkDestination.h"
#include "core/NetworkGate.h"
#include "core/NetworkRefused.h"
#include "core/UrlParts.h"

#include <algorithm>
#include <array>
#include <future>

namespace rz {
namespace {

constexpr std::uint16_t dnsPort = 53;

std::string_view trimmedOf(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view trimmedDots(std::string_view text) {
    return trimmedOf(text, ".");
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Equal to `domain` or under it.
bool isAtOrUnder(std::string_view host, std::string_view domain) {
    if (domain.empty()) {
        return false;
    }
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

MailServerSettings builtIn(const std::string& provider, MailServerSettings::Origin origin) {
    const std::optional<ServerAddress> server = ServerAddress::provider(provider);
    MailServerSettings settings;
    settings.provider = provider;
    settings.host = server->host;
    settings.port = server->port;
    settings.security = server->security;
    settings.origin = std::move(origin);
    return settings;
}

NetworkDestination lookupDestination(const std::string& host, const std::string& domain) {
    return NetworkDestination(NetworkPurpose::mailLookup, host, dnsPort, std::nullopt, domain,
                              false);
}

} // namespace

MailServerLookup::MailServerLookup(bool useNetwork, NetworkGate& gate, MailDNS& dns,
                                   AutoconfigPlaces places)
    : useNetwork_(useNetwork), gate_(&gate), dns_(&dns), places_(std::move(places)) {}

std::string MailServerLookup::domain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos) {
        return {};
    }
    return lowercasedHost(trimmedOf(address.substr(at + 1), " \t"));
}

std::optional<MailServerSettings> MailServerLookup::known(std::string_view domain) {
    struct Entry {
        std::string_view domain;
        const char* provider;
    };
    static constexpr std::array<Entry, 6> exact = {{
        {"gmail.com", "gmail"},
        {"googlemail.com", "gmail"},
        {"icloud.com", "icloud"},
        {"me.com", "icloud"},
        {"mac.com", "icloud"},
        {"msn.com", "outlook"},
    }};
    for (const Entry& entry : exact) {
        if (domain == entry.domain) {
            return builtIn(entry.provider, MailServerSettings::Origin::known());
        }
    }
    if (startsWith(domain, "fastmail.")) {
        return builtIn("fastmail", MailServerSettings::Origin::known());
    }
    // Microsoft's consumer mail brands under their many country endings.
    for (std::string_view brand : {"outlook.", "hotmail.", "live."}) {
        if (startsWith(domain, brand)) {
            return builtIn("outlook", MailServerSettings::Origin::known());
        }
    }
    return std::nullopt;
}

bool MailServerLookup::isPlausible(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos || domain.ends_with('.')) {
        return false;
    }
    return std::all_of(domain.begin(), domain.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

std::optional<std::string> MailServerLookup::providerForMX(std::string_view host) {
    const std::string lower = lowercasedHost(trimmedDots(host));
    struct Entry {
        std::string_view domain;
        const char* provider;
    };
    static constexpr std::array<Entry, 7> exchangers = {{
        {"google.com", "gmail"},
        {"googlemail.com", "gmail"},
        {"outlook.com", "outlook"},
        {"hotmail.com", "outlook"},
        {"messagingengine.com", "fastmail"},
        {"icloud.com", "icloud"},
        {"me.com", "icloud"},
    }};
    for (const Entry& entry : exchangers) {
        if (isAtOrUnder(lower, entry.domain)) {
            return std::string(entry.provider);
        }
    }
    return std::nullopt;
}

std::optional<std::string> MailServerLookup::providerForHost(std::string_view host) {
    const std::string lower = lowercasedHost(host);
    for (const char* id : {"gmail", "icloud", "fastmail", "outlook"}) {
        if (const std::optional<ServerAddress> server = ServerAddress::provider(id);
            server && server->host == lower) {
            return std::string(id);
        }
    }
    return std::nullopt;
}

std::optional<std::string> MailServerLookup::registrableDomain(std::string_view host) {
    const std::string lower = lowercasedHost(trimmedDots(host));
    std::vector<std::string_view> labels;
    std::string_view rest = lower;
    while (!rest.empty()) {
        const std::size_t dot = rest.find('.');
        std::string_view label = rest.substr(0, dot);
        if (!label.empty()) {
            labels.push_back(label);
        }
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    if (labels.size() < 2) {
        return std::nullopt;
    }
    std::size_t kept = 2;
    if (labels.size() > 2 && labels.back().size() == 2 && labels[labels.size() - 2].size() < 4) {
        kept = 3;
    }
    std::string joined;
    for (std::size_t index = labels.size() - kept; index < labels.size(); ++index) {
        if (!joined.empty()) {
            joined += '.';
        }
        joined += labels[index];
    }
    return joined;
}

bool MailServerLookup::isInDomain(std::string_view host, std::string_view domain) {
    const std::string lowerHost = lowercasedHost(trimmedDots(host));
    const std::string lowerDomain = lowercasedHost(trimmedDots(domain));
    if (lowerHost.empty() || lowerDomain.empty()) {
        return false;
    }
    if (isAtOrUnder(lowerHost, lowerDomain)) {
        return true;
    }
    const std::optional<std::string> registrable = registrableDomain(lowerDomain);
    return registrable && isAtOrUnder(lowerHost, *registrable);
}

MailServerSettings MailServerLookup::checkedAgainst(MailServerSettings settings,
                                                    const std::string& domain) {
    settings.needsConfirmation =
        !isInDomain(settings.host, domain) && !providerForHost(settings.host);
    return settings;
}

std::vector<std::string>
MailServerLookup::candidates(const std::string& domain,
                             const std::optional<std::string>& firstExchanger) const {
    const std::string port = places_.httpsPort ? ":" + std::to_string(*places_.httpsPort) : "";
    const std::string database = "https://" + places_.databaseHost + port + "/v1.1/";
    std::vector<std::string> urls = {
        "https://autoconfig." + domain + port + "/mail/config-v1.1.xml",
        "https://" + domain + port + "/.well-known/autoconfig/mail/config-v1.1.xml",
        database + domain,
    };
    if (firstExchanger) {
        if (const std::optional<std::string> provider = registrableDomain(*firstExchanger);
            provider && *provider != domain) {
            urls.push_back(database + *provider);
        }
    }
    return urls;
}

std::optional<MailServerSettings> MailServerLookup::autoconfig(const std::string& url,
                                                               std::string_view address,
                                                               const std::string& domain,
                                                               Instant now) const {
    try {
        HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "application/xml, text/xml"}};
        request.timeout = autoconfigTimeout;
        request.totalTimeout = autoconfigTimeout;
        // One byte under the limit is the most that is read.
        request.bodyLimit = autoconfigSizeLimit - 1;
        // The gate checks every redirect as a contact of its own and never
        // follows one from HTTPS to plain HTTP.
        const HttpReply reply =
            gate_->data(request, NetworkPurpose::mailLookup, domain, false, now);
        if (reply.response.statusCode != 200 || reply.body.size() >= autoconfigSizeLimit) {
            return std::nullopt;
        }
        std::vector<MailServerSettings> servers = parseAutoconfig(reply.body, address);
        if (servers.empty()) {
            return std::nullopt;
        }
        const std::optional<UrlParts> parts = parseUrl(url);
        servers.front().origin =
            MailServerSettings::Origin::autoconfig(parts ? lowercasedHost(parts->host) : "");
        return checkedAgainst(std::move(servers.front()), domain);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

MailServerSettings MailServerLookup::settings(std::string_view address, Instant now) const {
    const std::string domain = MailServerLookup::domain(address);
    if (std::optional<MailServerSettings> builtInAnswer = known(domain)) {
        return *builtInAnswer;
    }
    MailServerSettings guess;
    guess.provider = "generic";
    guess.host = domain.empty() ? "" : "imap." + domain;
    guess.origin = MailServerSettings::Origin::guess();
    if (!useNetwork_ || !isPlausible(domain)) {
        return guess;
    }

    std::vector<std::string> exchangers;
    try {
        gate_->check(lookupDestination(domain, domain), now);
        exchangers = dns_->mx(domain);
    } catch (const std::exception&) {
        // A refusal, like a failed query, leaves the list empty; the files are
        // asked for all the same, each passing the gate on its own.
    }
    if (!exchangers.empty()) {
        if (std::optional<std::string> provider = providerForMX(exchangers.front());
            provider && ServerAddress::provider(*provider)) {
            return builtIn(*provider, MailServerSettings::Origin::mx(exchangers.front()));
        }
    }

    std::vector<std::string> urls;
    for (std::string& url :
         candidates(domain, exchangers.empty() ? std::nullopt
                                               : std::optional<std::string>(exchangers.front()))) {
        if (const std::optional<UrlParts> parts = parseUrl(url); parts && !parts->host.empty()) {
            urls.push_back(std::move(url));
        }
    }
    // All candidates at once; the best-placed answer wins, whichever came first.
    std::vector<std::future<std::optional<MailServerSettings>>> fetches;
    for (const std::string& url : urls) {
        auto fetch = [this, url, address, &domain, now] {
            return autoconfig(url, address, domain, now);
        };
        try {
            fetches.push_back(std::async(std::launch::async, fetch));
        } catch (const std::system_error&) {
            // No thread to be had: this candidate is asked in turn instead.
            fetches.push_back(std::async(std::launch::deferred, fetch));
        }
    }
    std::optional<MailServerSettings> answer;
    for (auto& fetch : fetches) {
        std::optional<MailServerSettings> got = fetch.get();
        if (!answer && got) {
            answer = std::move(got);
        }
    }
    if (answer) {
        return *answer;
    }

    const std::string serviceName = "_imaps._tcp." + domain;
    std::vector<MailDNS::ServiceTarget> targets;
    try {
        gate_->check(lookupDestination(serviceName, domain), now);
    } catch (const std::exception&) {
        return guess;
    }
    try {
        targets = dns_->srv(serviceName);
    } catch (const std::exception&) {
        return guess;
    }
    if (targets.empty()) {
        return guess;
    }
    std::string_view host = targets.front().host;
    if (host.empty() || host == ".") {
        return guess;
    }
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    MailServerSettings service;
    service.host = lowercasedHost(host);
    service.provider = providerForHost(service.host).value_or("generic");
    service.port = targets.front().port;
    service.security = ServerAddress::Security::tls;
    service.origin = MailServerSettings::Origin::srv();
    return checkedAgainst(std::move(service), domain);
}

} // namespace rz
