#pragma once

#include "core/Instant.h"
#include "mail/ServerAddress.h"
#include "sources/MailDNS.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class NetworkGate;

// The IMAP settings proposed for an e-mail address.
struct MailServerSettings {
    // Where the answer came from.
    struct Origin {
        enum class Kind {
            mx,         // the first mail exchanger belongs to a known provider
            autoconfig, // an autoconfiguration file answered
            known,      // the domain is in the built-in table
            srv,        // the domain's IMAP service record answered
            guess,      // nothing answered: "imap." and the domain
        };

        Kind kind = Kind::guess;
        // For `mx` the exchanger's host; for `autoconfig` the host of the URL the
        // file came from (empty when that URL had none); empty otherwise.
        std::string host;

        static Origin mx(std::string exchanger) { return {Kind::mx, std::move(exchanger)}; }
        static Origin autoconfig(std::string urlHost) {
            return {Kind::autoconfig, std::move(urlHost)};
        }
        static Origin known() { return {Kind::known, {}}; }
        static Origin srv() { return {Kind::srv, {}}; }
        static Origin guess() { return {Kind::guess, {}}; }

        bool operator==(const Origin&) const = default;
    };

    // "gmail", "icloud", "fastmail", "outlook", or "generic" for any other server.
    std::string provider = "generic";
    // Lower-case; empty only in the guess for an address without a domain.
    std::string host;
    std::uint16_t port = 993;
    ServerAddress::Security security = ServerAddress::Security::tls;
    // Present only when an autoconfiguration file names a user name other
    // than the address.
    std::optional<std::string> username;
    Origin origin;
    // Set when the host came from DNS or from an autoconfiguration file and
    // lies outside the address's own domain (see `MailServerLookup::isInDomain`)
    // without being a known provider's server. Such an answer may come from
    // someone who is not the domain's owner, so it is only a proposal: the
    // screen that adds the mailbox must show the host and have the user
    // confirm it before the password is sent there. Settings from the
    // built-in table, a provider's exchanger or the guess never set it.
    bool needsConfirmation = false;

    // Host, port and security as the mail engine's address.
    ServerAddress address() const { return ServerAddress(host, port, security); }

    bool operator==(const MailServerSettings&) const = default;
};

// The public mail-client autoconfiguration database, which serves files by
// mail domain under "/v1.1/". The network gate's built-in list for mail
// lookups holds the same host.
inline constexpr std::string_view defaultAutoconfigDatabaseHost = "autoconfig.thunderbird.net";

// Where the mail-server lookup asks for autoconfiguration files.
struct AutoconfigPlaces {
    // The database's host, a setting. Another host than the default is refused
    // by the network gate for mail lookups unless it is also among the hosts
    // the user allowed for that purpose (NetworkPolicy::allowing).
    std::string databaseHost = std::string(defaultAutoconfigDatabaseHost);
    // The HTTPS port of every candidate URL; none means the scheme's own
    // (443). Only tests serving files on loopback set it.
    std::optional<std::uint16_t> httpsPort;
};

// Proposes the IMAP server of an e-mail address. It asks, in this order, the
// built-in table of the large providers, the domain's mail exchangers, the
// autoconfiguration files (the domain's own and the public database's), and
// the domain's IMAP service record, and falls back to "imap." and the domain.
// It always answers. Every DNS query and every file request passes the
// network gate with the purpose mailLookup and the domain as lookup domain;
// without `useNetwork` nothing goes to the network at all.
//
// A plain value built for one look-up; `settings` blocks (several seconds at
// worst: each DNS query and each file request has its own time limit, and the
// files are fetched in parallel), so callers run it off the interface thread.
class MailServerLookup {
public:
    // Files of this many bytes or more are not read; the transfer stops there.
    static constexpr std::size_t autoconfigSizeLimit = 200'000;
    static constexpr std::chrono::seconds autoconfigTimeout{6};

    // `gate` and `dns` must outlive the lookup.
    MailServerLookup(bool useNetwork, NetworkGate& gate, MailDNS& dns,
                     AutoconfigPlaces places = {});

    // The settings for the address as the user typed it; `now` is when the
    // gate logs the look-up's contacts. Never fails.
    MailServerSettings settings(std::string_view address, Instant now) const;

    // One autoconfiguration URL fetched through the gate and read: the first
    // usable incoming IMAP server, with origin `autoconfig` and the URL's
    // host; none when the request is refused or fails, the status is not 200,
    // the body reaches `autoconfigSizeLimit`, or no server is usable. A
    // redirect from HTTPS to plain HTTP is never followed.
    std::optional<MailServerSettings> autoconfig(const std::string& url, std::string_view address,
                                                 const std::string& domain, Instant now) const;

    // The candidate URLs for `domain` in rank order: the domain's own
    // autoconfiguration host, its well-known path, the public database for the
    // domain, and for the registrable domain of `firstExchanger` when that
    // exists and differs from `domain`.
    std::vector<std::string> candidates(const std::string& domain,
                                        const std::optional<std::string>& firstExchanger) const;

    // The text after the last "@", trimmed of spaces and tabs, lower-cased;
    // empty when there is no "@".
    static std::string domain(std::string_view address);
    // The built-in table: settings with origin `known`, or none.
    static std::optional<MailServerSettings> known(std::string_view domain);
    // Whether a domain is worth asking the network about: it contains a dot,
    // does not end with one, and holds only a-z, 0-9, dots and hyphens.
    static bool isPlausible(std::string_view domain);
    // The provider id of a mail-exchanger host, or none.
    static std::optional<std::string> providerForMX(std::string_view host);
    // The provider id whose built-in IMAP host equals `host`, or none.
    static std::optional<std::string> providerForHost(std::string_view host);
    // The registrable part of a host name: its last two labels, or three under
    // a two-letter top-level label with a short second level ("example.co.uk").
    static std::optional<std::string> registrableDomain(std::string_view host);
    // Whether `host` lies in the address domain `domain`: equal to it, under
    // it, or under its registrable domain (so "imap.example.com" serves
    // "mail.example.com"). Compared without regard to case or trailing dots.
    static bool isInDomain(std::string_view host, std::string_view domain);

    // The incoming IMAP servers of an autoconfiguration file, in document
    // order, each with origin `autoconfig` and no URL host; empty when the
    // file is not well-formed XML.
    static std::vector<MailServerSettings> parseAutoconfig(std::string_view bytes,
                                                           std::string_view address);

private:
    // Sets `needsConfirmation` when the settings' host is neither in `domain`
    // nor a known provider's server.
    static MailServerSettings checkedAgainst(MailServerSettings settings,
                                             const std::string& domain);

    bool useNetwork_;
    NetworkGate* gate_;
    MailDNS* dns_;
    AutoconfigPlaces places_;
};

} // namespace rz
