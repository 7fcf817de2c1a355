#include "sources/MailServerLookup.h"

#include "core/NetworkGate.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace rz {
namespace mail_server_lookup_test {

using Origin = MailServerSettings::Origin;
using Security = ServerAddress::Security;

// A fixed instant handed to the lookups in place of the clock, so the results do not depend on
// when the tests run.
const Instant now{std::chrono::seconds(1'790'000'000)};

// Answers from tables; counts the questions.
class TableDNS : public MailDNS {
public:
    std::map<std::string, std::vector<std::string>> exchangers;
    std::map<std::string, std::vector<ServiceTarget>> services;
    int questions = 0;

    std::vector<std::string> mx(const std::string& domain) override {
        ++questions;
        // Uses find and not operator[], which would add an entry for each name asked. An unknown
        // name answers with an empty list, just like a domain without records.
        auto found = exchangers.find(domain);
        return found == exchangers.end() ? std::vector<std::string>{} : found->second;
    }
    std::vector<ServiceTarget> srv(const std::string& name) override {
        ++questions;
        auto found = services.find(name);
        return found == services.end() ? std::vector<ServiceTarget>{} : found->second;
    }
};

// With only a body given, the file is served with status 200 and without delay.
struct Served {
    std::string body;
    long status = 200;
    std::chrono::milliseconds delay{0};
};

// A gate whose HTTP client serves files by URL (404 for any other) and
// records the requests it was handed.
struct Web {
    std::map<std::string, Served> files;
    std::mutex lock;
    std::vector<HttpRequest> requests;
    // Declared last, so the tables and the lock exist before the gate can call back into them, and
    // are destroyed after it.
    NetworkGate gate;

    // The client captures `this`, so the object has to stay where it is; the mutex member already
    // rules out copying and moving.
    explicit Web(NetworkPolicy policy = {})
        : gate(std::move(policy), [this](const HttpRequest& request) { return serve(request); }) {}

    HttpReply serve(const HttpRequest& request) {
        {
            // Held only while the request is recorded. If it covered the delay below, a slow file
            // would hold up the requests made beside it.
            std::lock_guard guard(lock);
            requests.push_back(request);
        }
        auto found = files.find(request.url.value_or(""));
        if (found == files.end()) {
            return HttpReply{"not here", HttpResponse{*request.url, 404, {}}};
        }
        std::this_thread::sleep_for(found->second.delay);
        return HttpReply{found->second.body, HttpResponse{*request.url, found->second.status, {}}};
    }

    // Lists what the gate was asked for and not what was sent: a refused attempt appears too,
    // marked as such.
    std::vector<std::string> destinations() {
        std::vector<std::string> all;
        for (const NetworkGate::Attempt& attempt : gate.attempts()) {
            all.push_back(attempt.destination.description() + (attempt.refused ? " refused" : ""));
        }
        return all;
    }
};

// An empty `port` gives an empty element, which leaves the port to the socket type. The user name
// is the placeholder for the whole address, for which the settings are expected to carry no user
// name.
std::string imapFile(const std::string& host, const char* socketType = "SSL",
                     const char* port = "993") {
    return "<clientConfig version=\"1.1\"><emailProvider id=\"x\"><incomingServer type=\"imap\">"
           "<hostname>" +
           host + "</hostname><port>" + port + "</port><socketType>" + socketType +
           "</socketType><username>%EMAILADDRESS%</username></incomingServer>"
           "</emailProvider></clientConfig>";
}

// Leaves needsConfirmation at its default, so a test that expects a confirmation sets it
// afterwards.
MailServerSettings settingsOf(std::string provider, std::string host, std::uint16_t port,
                              Security security, Origin origin,
                              std::optional<std::string> username = std::nullopt) {
    MailServerSettings settings;
    settings.provider = std::move(provider);
    settings.host = std::move(host);
    settings.port = port;
    settings.security = security;
    settings.username = std::move(username);
    settings.origin = std::move(origin);
    return settings;
}

// The domain is taken as it stands: "example.test." becomes "imap.example.test." with its dot. An
// empty domain gives an empty host and not a bare "imap.".
MailServerSettings guessFor(const std::string& domain) {
    return settingsOf("generic", domain.empty() ? "" : "imap." + domain, 993, Security::tls,
                      Origin::guess());
}

// These three addresses stand in the order of their rank: the domain's own host first, the
// database last.
const std::string ownFile = "https://autoconfig.example.test/mail/config-v1.1.xml";
const std::string wellKnown = "https://example.test/.well-known/autoconfig/mail/config-v1.1.xml";
const std::string databaseFile = "https://autoconfig.thunderbird.net/v1.1/example.test";

TEST(MailServerLookupHelpers, domains_are_read_and_judged) {
    EXPECT_EQ(MailServerLookup::domain("  Bob@Mail.Example.TEST \t"), "mail.example.test");
    EXPECT_EQ(MailServerLookup::domain("a@b@Example.test"), "example.test");
    EXPECT_EQ(MailServerLookup::domain("no-at-sign"), "");

    for (const char* plausible : {"example.test", "mail-1.example.test"}) {
        EXPECT_TRUE(MailServerLookup::isPlausible(plausible)) << plausible;
    }
    // Capitals are refused here because domain() has lowered them beforehand. A trailing dot, an
    // underscore, a blank or a byte outside ASCII also keeps a name from being looked up.
    for (const char* implausible : {"", "localhost", "example.test.", "exa_mple.test",
                                    "Example.test", "exa mple.test", "ex\xC3\xA9.test"}) {
        EXPECT_FALSE(MailServerLookup::isPlausible(implausible)) << implausible;
    }

    // In "mx1.mail.example.ab.zz" the ending "ab.zz" counts as a shared suffix, so three labels
    // remain; in "mx.example.zz" two are enough. Dots at either end and capitals do not matter,
    // and a single label has no registrable domain.
    const std::pair<const char*, std::optional<std::string>> registrable[] = {
        {"mx1.mail.example.ab.zz", "example.ab.zz"},
        {"mx1.mail.example.test", "example.test"},
        {"mx.example.zz", "example.zz"},
        {"example.zz", "example.zz"},
        {".MX.Example.Test.", "example.test"},
        {"localhost", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [host, expected] : registrable) {
        EXPECT_EQ(MailServerLookup::registrableDomain(host), expected) << host;
    }
}

TEST(MailServerLookupHelpers, providers_are_told_by_domain_exchanger_and_host) {
    // Some providers are recognised under several endings, as in "outlook.fr" and "hotmail.co.uk",
    // but the name must match as a whole label: "mygmail.com" is nobody's, and "fastmail" without
    // an ending is no domain.
    const std::pair<const char*, std::optional<std::string>> byDomain[] = {
        {"gmail.com", "gmail"},         {"googlemail.com", "gmail"}, {"icloud.com", "icloud"},
        {"me.com", "icloud"},           {"mac.com", "icloud"},       {"msn.com", "outlook"},
        {"fastmail.fm", "fastmail"},    {"outlook.fr", "outlook"},   {"hotmail.co.uk", "outlook"},
        {"live.com", "outlook"},        {"fastmail", std::nullopt},  {"mygmail.com", std::nullopt},
        {"example.test", std::nullopt},
    };
    for (const auto& [domain, provider] : byDomain) {
        const std::optional<MailServerSettings> known = MailServerLookup::known(domain);
        // Reduces the settings to an optional provider, so one comparison covers both the domains
        // that are known and those that must not be.
        EXPECT_EQ(known ? std::optional(known->provider) : std::nullopt, provider) << domain;
        if (known) {
            const ServerAddress server = *ServerAddress::provider(*provider);
            EXPECT_EQ(known->address(), server) << domain;
            EXPECT_EQ(known->origin, Origin::known());
            EXPECT_FALSE(known->needsConfirmation);
        }
    }

    // An exchanger matches by its ending at a label border, whatever its case or trailing dot.
    // "notgoogle.com" ends in the right letters but not at a dot, and "google.com.example.test"
    // has the name at the wrong end.
    const std::pair<const char*, std::optional<std::string>> byExchanger[] = {
        {"ASPMX.L.Google.com.", "gmail"},
        {"alt1.gmail-smtp-in.l.googlemail.com", "gmail"},
        {"example-test.mail.protection.outlook.com", "outlook"},
        {"in1-smtp.messagingengine.com", "fastmail"},
        {"mx01.mail.icloud.com", "icloud"},
        {"notgoogle.com", std::nullopt},
        {"google.com.example.test", std::nullopt},
    };
    for (const auto& [host, provider] : byExchanger) {
        EXPECT_EQ(MailServerLookup::providerForMX(host), provider) << host;
    }

    // Goes from id to host and back, so the provider addresses and the recognition by host must
    // agree.
    for (const char* id : {"gmail", "icloud", "fastmail", "outlook"}) {
        EXPECT_EQ(MailServerLookup::providerForHost(ServerAddress::provider(id)->host), id);
    }
    EXPECT_EQ(MailServerLookup::providerForHost("IMAP.GMAIL.COM"), "gmail");
    EXPECT_EQ(MailServerLookup::providerForHost("imap.example.test"), std::nullopt);
}

TEST(MailServerLookupHelpers, a_host_lies_in_the_address_domain_or_its_registrable_domain) {
    struct Case {
        const char* host;
        const char* domain;
        bool inDomain;
    };
    // An ending counts only behind a dot, which rules out "badexample.test". "imap.example.test"
    // is not below "mail.example.test" but shares its registrable domain, and that is enough.
    // "imap.other.co.zz" and "example.co.zz" share no more than a suffix. An empty domain contains
    // no host.
    const Case cases[] = {
        {"example.test", "example.test", true},
        {"IMAP.example.test.", "example.test", true},
        {"imap.example.test", "mail.example.test", true},
        {"imap.example.co.zz", "example.co.zz", true},
        {"badexample.test", "example.test", false},
        {"example.test.attacker.test", "example.test", false},
        {"imap.other.co.zz", "example.co.zz", false},
        {"imap.example.test", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailServerLookup::isInDomain(c.host, c.domain), c.inDomain)
            << c.host << " in " << c.domain;
    }
}

TEST(MailServerLookup, answers_without_the_network_when_it_may_not_or_need_not_ask) {
    struct Case {
        const char* address;
        bool useNetwork;
        MailServerSettings expected;
    };
    // Four cases allow the network and still must not use it, because the address has no domain,
    // the domain is known already, or it is not plausible enough to ask about. The domain with the
    // trailing dot is of the last kind and goes into the guess unchanged.
    const Case cases[] = {
        {"no-domain", true, guessFor("")},
        {"someone@gmail.com", false, *MailServerLookup::known("gmail.com")},
        {"someone@gmail.com", true, *MailServerLookup::known("gmail.com")},
        {"  Someone@Example.TEST ", false, guessFor("example.test")},
        {"someone@example.test.", true, guessFor("example.test.")},
        {"someone@exa_mple.test", true, guessFor("exa_mple.test")},
    };
    for (const Case& c : cases) {
        // New for each case, so the counts below start at zero.
        TableDNS dns;
        Web web;
        const MailServerLookup lookup(c.useNetwork, web.gate, dns);
        EXPECT_EQ(lookup.settings(c.address, now), c.expected) << c.address;
        EXPECT_EQ(dns.questions, 0) << c.address;
        // An empty list says more than the absence of requests: the gate was not even asked, as a
        // refusal would be listed too.
        EXPECT_TRUE(web.gate.attempts().empty()) << c.address;
    }
}

TEST(MailServerLookup, the_first_exchanger_of_a_known_provider_decides) {
    TableDNS dns;
    // The lists stand in order of preference. For "other.test" the known exchanger comes second,
    // so it must not decide.
    dns.exchangers["example.test"] = {"aspmx.l.google.com", "mx.example.test"};
    dns.exchangers["other.test"] = {"mx.other.test", "aspmx.l.google.com"};
    Web web;
    const MailServerLookup lookup(true, web.gate, dns);
    const ServerAddress google = *ServerAddress::provider("gmail");
    EXPECT_EQ(
        lookup.settings("a@example.test", now),
        settingsOf("gmail", google.host, 993, Security::tls, Origin::mx("aspmx.l.google.com")));
    // Checked before the second lookup adds its own attempts. The single entry shows that neither
    // files nor the service record were asked for once the exchanger had decided.
    EXPECT_EQ(web.destinations(), (std::vector<std::string>{"mail-lookup example.test:53"}));
    EXPECT_EQ(lookup.settings("a@other.test", now).origin, Origin::guess());
}

TEST(MailServerLookup, autoconfiguration_candidates_are_fetched_and_the_best_placed_wins) {
    TableDNS dns;
    // The exchanger belongs to no known provider, so the lookup goes on; its registrable domain
    // "hoster.zz" supplies the fourth address expected below.
    dns.exchangers["example.test"] = {"mx1.hoster.zz"};
    Web web;
    // The domain's own file answers last, the database at once; rank decides.
    web.files[ownFile] = {imapFile("imap.example.test"), 200, std::chrono::milliseconds(300)};
    web.files[databaseFile] = {imapFile("db.example.test")};
    const MailServerLookup lookup(true, web.gate, dns);
    EXPECT_EQ(lookup.settings("a@example.test", now),
              settingsOf("generic", "imap.example.test", 993, Security::tls,
                         Origin::autoconfig("autoconfig.example.test")));

    // A set, because requests that run side by side may be recorded in any order.
    std::set<std::string> asked;
    for (const HttpRequest& request : web.requests) {
        asked.insert(*request.url);
        // One byte below the limit, so a body of exactly the limit is already too long.
        EXPECT_EQ(request.bodyLimit, MailServerLookup::autoconfigSizeLimit - 1);
        EXPECT_EQ(request.totalTimeout, std::chrono::milliseconds(6000));
        // Asserted, because the next check reads the first header and must not do so on an empty
        // list.
        ASSERT_EQ(request.headers.size(), 1u);
        EXPECT_EQ(request.headers[0],
                  (std::pair<std::string, std::string>("Accept", "application/xml, text/xml")));
    }
    EXPECT_EQ(asked, (std::set<std::string>{ownFile, wellKnown, databaseFile,
                                            "https://autoconfig.thunderbird.net/v1.1/hoster.zz"}));
}

TEST(MailServerLookup, the_database_answers_for_the_provider_of_the_first_exchanger) {
    TableDNS dns;
    // Reduced to "hoster.ab.zz" for the database. No file is served for the address's own domain,
    // so the better placed candidates fail and this one answers.
    dns.exchangers["example.test"] = {"mx1.mail.hoster.ab.zz"};
    Web web;
    // The empty port falls back to 143, as the socket type is STARTTLS; with SSL it would be 993.
    web.files["https://autoconfig.thunderbird.net/v1.1/hoster.ab.zz"] = {
        imapFile("imap.hoster.ab.zz", "STARTTLS", "")};
    const MailServerLookup lookup(true, web.gate, dns);
    MailServerSettings expected =
        settingsOf("generic", "imap.hoster.ab.zz", 143, Security::startTLS,
                   Origin::autoconfig("autoconfig.thunderbird.net"));
    // The provider's server lies outside the address's domain.
    expected.needsConfirmation = true;
    EXPECT_EQ(lookup.settings("a@example.test", now), expected);
}

TEST(MailServerLookup, the_service_record_answers_last_and_outside_hosts_need_confirming) {
    struct Case {
        const char* name;
        std::vector<MailDNS::ServiceTarget> targets;
        MailServerSettings expected;
    };
    // The security is TLS throughout, as the name "_imaps._tcp" stands for IMAP over TLS. What
    // varies is whether the host has to be confirmed.
    const auto service = [](std::string provider, std::string host, std::uint16_t port,
                            bool confirm) {
        MailServerSettings settings =
            settingsOf(std::move(provider), std::move(host), port, Security::tls, Origin::srv());
        settings.needsConfirmation = confirm;
        return settings;
    };
    // The first target counts, and its host is lowered and loses its trailing dot. A lone dot
    // means the service is not offered, so the guess remains, as it does for an empty target. A
    // known provider's server needs no confirmation although it lies outside the domain; an
    // unknown one there does.
    const Case cases[] = {
        {"own host with a trailing dot",
         {{"Mail.Example.test.", 1993}, {"other.test", 993}},
         service("generic", "mail.example.test", 1993, false)},
        {"service not offered", {{".", 993}}, guessFor("example.test")},
        {"empty target", {{"", 993}}, guessFor("example.test")},
        {"no record", {}, guessFor("example.test")},
        {"a known provider's server",
         {{"imap.gmail.com", 993}},
         service("gmail", "imap.gmail.com", 993, false)},
        {"another domain's server",
         {{"imap.attacker.test", 993}},
         service("generic", "imap.attacker.test", 993, true)},
    };
    for (const Case& c : cases) {
        TableDNS dns;
        // With neither exchangers nor files in the tables, the lookup comes as far as the service
        // record.
        dns.services["_imaps._tcp.example.test"] = c.targets;
        Web web;
        const MailServerLookup lookup(true, web.gate, dns);
        EXPECT_EQ(lookup.settings("a@example.test", now), c.expected) << c.name;
    }
}

TEST(MailServerLookup, a_refusing_gate_leaves_the_guess_without_any_question) {
    TableDNS dns;
    // This record and the file below would both give an answer, so a result equal to the guess
    // shows that the gate kept the lookup from them.
    dns.services["_imaps._tcp.example.test"] = {{"imap.example.test", 993}};
    NetworkPolicy policy;
    policy.set(NetworkPurpose::mailLookup, false);
    Web web(policy);
    web.files[ownFile] = {imapFile("imap.example.test")};
    const MailServerLookup lookup(true, web.gate, dns);
    EXPECT_EQ(lookup.settings("a@example.test", now), guessFor("example.test"));
    // The gate is asked before the name server, so a refusal leaves TableDNS untouched.
    EXPECT_EQ(dns.questions, 0);
    EXPECT_TRUE(web.requests.empty());
    EXPECT_EQ(web.gate.attempts().size(), 5u); // MX, three files, SRV: each refused
}

TEST(MailServerLookup, a_file_answers_only_with_status_200_and_under_the_size_limit) {
    const std::string file = imapFile("imap.example.test");
    // Blanks behind the root element leave the XML valid, so only the size differs between the
    // cases. `size` must not be below the length of the file, or the unsigned subtraction wraps
    // round.
    const auto padded = [&](std::size_t size) {
        return file + std::string(size - file.size(), ' ');
    };
    struct Case {
        const char* name;
        Served served;
        bool answers;
    };
    // The limit is tested from both sides: 199,999 bytes pass and 200,000 do not. Status 203 is a
    // success in HTTP, yet not the 200 that is required.
    const Case cases[] = {
        {"199,999 bytes", {padded(199'999)}, true},
        {"200,000 bytes", {padded(200'000)}, false},
        {"status 203", {file, 203}, false},
        {"no IMAP server", {"<clientConfig/>"}, false},
    };
    for (const Case& c : cases) {
        TableDNS dns;
        Web web;
        web.files[ownFile] = c.served;
        const MailServerLookup lookup(true, web.gate, dns);
        // Calls autoconfig directly, because settings would replace a rejected file by a guess and
        // blur the result.
        EXPECT_EQ(lookup.autoconfig(ownFile, "a@example.test", "example.test", now).has_value(),
                  c.answers)
            << c.name;
    }
}

TEST(MailServerLookup, another_database_host_and_a_test_port_shape_the_candidates) {
    TableDNS dns;
    Web web;
    const MailServerLookup lookup(true, web.gate, dns, AutoconfigPlaces{"db.test", 8443});
    // "mx.example.test" reduces to "example.test", the domain already asked for, so the database
    // is listed once and not twice. The port goes into each address, the host into the database's
    // alone.
    EXPECT_EQ(lookup.candidates("example.test", std::string("mx.example.test")),
              (std::vector<std::string>{
                  "https://autoconfig.example.test:8443/mail/config-v1.1.xml",
                  "https://example.test:8443/.well-known/autoconfig/mail/config-v1.1.xml",
                  "https://db.test:8443/v1.1/example.test"}));
    // The default database is one the gate lets mail lookups reach.
    EXPECT_TRUE(NetworkAllowList::hosts(NetworkPurpose::mailLookup)
                    ->contains(std::string(defaultAutoconfigDatabaseHost)));
}

TEST(AutoconfigFiles, only_usable_incoming_imap_servers_become_settings) {
    // The capitals show what is kept: the local part stays "Jo.Doe", while the domain is lowered
    // to "example.test" when it fills a host name.
    const std::string address = "Jo.Doe@Example.test";
    const auto server = [](const std::string& children, const char* type = "imap") {
        return std::string("<incomingServer type=\"") + type + "\">" + children +
               "</incomingServer>";
    };
    const auto file = [](const std::string& servers) {
        return "<?xml version=\"1.0\"?><clientConfig version=\"1.1\"><emailProvider>" + servers +
               "</emailProvider></clientConfig>";
    };
    // The origin is an empty text, since parseAutoconfig is given the body and the address but not
    // where the file came from.
    const auto at = [](std::string host, std::uint16_t port, Security security,
                       std::optional<std::string> username = std::nullopt) {
        return settingsOf(MailServerLookup::providerForHost(host).value_or("generic"),
                          std::move(host), port, security, Origin::autoconfig(""),
                          std::move(username));
    };
    struct Case {
        const char* name;
        std::string body;
        // The usable servers in the order of the file; a secure one is not moved ahead of an
        // earlier STARTTLS one.
        std::vector<MailServerSettings> expected;
    };
    // A port that is no number, is blank, or exceeds 65535 falls back to 993 for TLS and 143 for
    // STARTTLS, while " +995 " is still read as 995. A placeholder that is not known leaves its
    // percent signs in the host, which is then dropped. Malformed XML yields nothing, even when a
    // complete server stands before the break.
    const Case cases[] = {
        {"pop first, imap second",
         file(server("<hostname>pop.example.test</hostname><socketType>SSL</socketType>", "pop3") +
              server("<hostname>imap.example.test</hostname><socketType>SSL</socketType>")),
         {at("imap.example.test", 993, Security::tls)}},
        {"starttls before ssl, both kept in order",
         file(server("<hostname>a.example.test</hostname><socketType>STARTTLS</socketType>") +
              server("<hostname>b.example.test</hostname><socketType>SSL</socketType>"
                     "<port>1993</port>")),
         {at("a.example.test", 143, Security::startTLS),
          at("b.example.test", 1993, Security::tls)}},
        {"type and socket type in any case",
         file(server("<hostname>IMAP.Example.test</hostname><socketType>ssl</socketType>", "IMAP")),
         {at("imap.example.test", 993, Security::tls)}},
        {"plain and missing socket types are dropped",
         file(server("<hostname>a.example.test</hostname><socketType>plain</socketType>") +
              server("<hostname>b.example.test</hostname>")),
         {}},
        {"unreadable ports fall back",
         file(server("<hostname>a.test</hostname><socketType>TLS</socketType><port>abc</port>") +
              server("<hostname>b.test</hostname><socketType>STARTTLS</socketType>"
                     "<port>70000</port>") +
              server("<hostname>c.test</hostname><socketType>SSL</socketType><port> </port>") +
              server("<hostname>d.test</hostname><socketType>SSL</socketType>"
                     "<port> +995 </port>")),
         {at("a.test", 993, Security::tls), at("b.test", 143, Security::startTLS),
          at("c.test", 993, Security::tls), at("d.test", 995, Security::tls)}},
        {"placeholders",
         file(server("<hostname>%EMAILDOMAIN%</hostname><socketType>SSL</socketType>"
                     "<username>%EMAILLOCALPART%</username>") +
              server("<hostname>imap.%EMAILDOMAIN%</hostname><socketType>SSL</socketType>"
                     "<username>%EMAILADDRESS%</username>") +
              server("<hostname>%UNKNOWN%.test</hostname><socketType>SSL</socketType>")),
         {at("example.test", 993, Security::tls, "Jo.Doe"),
          at("imap.example.test", 993, Security::tls)}},
        {"hosts of other shapes are dropped",
         file(server("<hostname>imap.example.test/evil</hostname><socketType>SSL</socketType>") +
              server("<hostname> </hostname><socketType>SSL</socketType>")),
         {}},
        {"the first hostname counts; one outside a server never does",
         "<clientConfig><outgoingServer type=\"smtp\"><hostname>smtp.test</hostname>"
         "</outgoingServer>" +
             server("<hostname>\n first.test \n</hostname><hostname>second.test</hostname>"
                    "<socketType>SSL</socketType>") +
             "</clientConfig>",
         {at("first.test", 993, Security::tls)}},
        {"a known provider's server",
         file(server("<hostname>imap.gmail.com</hostname><socketType>SSL</socketType>"
                     "<username>jo@corp.test</username>")),
         {settingsOf("gmail", "imap.gmail.com", 993, Security::tls, Origin::autoconfig(""),
                     "jo@corp.test")}},
        {"malformed after a complete server",
         file(server("<hostname>imap.example.test</hostname><socketType>SSL</socketType>")) +
             "<broken",
         {}},
        {"not XML", "imap.example.test:993", {}},
    };
    for (const Case& c : cases) {
        // Compares whole lists, so a server too many or in the wrong place fails the case, as does
        // a wrong field.
        EXPECT_EQ(MailServerLookup::parseAutoconfig(c.body, address), c.expected) << c.name;
    }
}

} // namespace mail_server_lookup_test
} // namespace rz
