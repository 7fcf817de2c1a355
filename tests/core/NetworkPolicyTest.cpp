/*
 * Checks the rules that decide whether a destination may be contacted, apart from logging and
 * sending. The tests build up to NetworkPolicy::refusal, which yields an empty optional for
 * allowed or one Reason: first the raw texts of the enums, then how destinations are normalised,
 * compared and made from URLs, then the built-in host lists. The table of cases near the end runs
 * the rule against policies from policyWith, and the closing tests change a policy step by step.
 */
#include "core/NetworkPolicy.h"

#include <gtest/gtest.h>
#include <vector>

namespace rz {
namespace network_policy_test {

using Reason = NetworkRefused::Reason;
using P = NetworkPurpose;

TEST(NetworkPurpose, raw_values_read_back_in_their_order_and_nothing_else_reads) {
    const std::vector<std::string_view> raws = {"mail-server",    "mail-sign-in", "mail-lookup",
                                                "exchange-rates", "timestamp",    "updates",
                                                "feedback"};
    auto cases = allCases<NetworkPurpose>();
    // The loop below indexes both lists with one counter, so a difference in length has to end the
    // test here.
    ASSERT_EQ(cases.size(), raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(toRaw(cases[i]), raws[i]);
        EXPECT_EQ(fromRaw<NetworkPurpose>(raws[i]), cases[i]);
    }
    // Reading is exact: a plural, another case, an underscore for the hyphen or a leading space
    // each gives no value.
    for (std::string_view text : {"", "mail-servers", "Mail-Server", "mail_server", " updates"}) {
        EXPECT_EQ(fromRaw<NetworkPurpose>(text), std::nullopt) << text;
    }
}

TEST(NetworkPurpose, titles_are_the_english_names_before_a_language_is_chosen) {
    // The test sets no language itself, so it needs the English default to be in force. A test in
    // the same process that changes the language must put it back.
    EXPECT_EQ(title(P::mailServer), "Your mail servers");
    EXPECT_EQ(title(P::mailLookup), "Mail provider detection");
    EXPECT_EQ(title(P::exchangeRates), "Exchange rates");
    EXPECT_EQ(title(P::feedback), "Feedback you send");
}

TEST(NetworkRefusedReason, reads_only_its_three_raw_values) {
    EXPECT_EQ(fromRaw<Reason>("off"), Reason::off);
    EXPECT_EQ(fromRaw<Reason>("paused"), Reason::paused);
    EXPECT_EQ(fromRaw<Reason>("not-listed"), Reason::notListed);
    for (std::string_view text : {"not_listed", "Off", "", "notListed"}) {
        EXPECT_EQ(fromRaw<Reason>(text), std::nullopt) << text;
    }
}

TEST(NetworkDestination, lower_cases_host_and_lookup_domain_but_not_the_source) {
    NetworkDestination d(P::mailLookup, "AutoConfig.Example.ORG", 443, "Box-A", "Example.ORG");
    // Host names don't depend on case, so lowering them on construction lets later comparisons be
    // exact. The source keeps its case, so "Box-A" and "box-a" stay different mailboxes.
    EXPECT_EQ(d.host, "autoconfig.example.org");
    EXPECT_EQ(d.lookupDomain, "example.org");
    EXPECT_EQ(d.source, "Box-A");
    EXPECT_EQ(d.description(), "mail-lookup autoconfig.example.org:443");
    // Without a port the description ends at the host, with no colon.
    EXPECT_EQ(NetworkDestination(P::timestamp, "FreeTSA.org").description(),
              "timestamp freetsa.org");
}

TEST(NetworkDestination, equality_and_hash_cover_every_field) {
    const NetworkDestination base(P::mailServer, "imap.example.com", 993, "box");
    // Each copy gets one changed field, so a comparison or hash that skips that field fails for
    // exactly that variant. A new field needs a variant of its own here.
    std::vector<NetworkDestination> variants(6, base);
    variants[0].purpose = P::mailSignIn;
    variants[1].host = "imap2.example.com";
    variants[2].port = std::nullopt;
    variants[3].source = std::nullopt;
    variants[4].lookupDomain = "example.com";
    variants[5].userInitiated = true;
    const std::hash<NetworkDestination> hash;
    // Equal destinations must hash alike, and the upper-case host is lowered on construction
    // before it is hashed.
    EXPECT_EQ(hash(base), hash(NetworkDestination(P::mailServer, "IMAP.example.com", 993, "box")));
    for (const NetworkDestination& variant : variants) {
        EXPECT_NE(variant, base) << variant.description();
        // Hashes of unequal values may collide in general; this expects that these six don't, so a
        // different hash function could fail here by chance.
        EXPECT_NE(hash(variant), hash(base)) << variant.description();
    }
}

TEST(NetworkDestination, made_from_a_url_always_has_a_port) {
    struct Case {
        std::string_view url;
        std::string_view host;
        std::int64_t port;
    };
    // A port written in the URL wins, as with https and :80, which gives 80. Otherwise http gives
    // 80 and the rest give 443, even ftp or text that isn't a URL. Unreadable text leaves the host
    // empty, which the policy refuses as not listed.
    const Case cases[] = {
        {"http://www.ECB.europa.eu/stats", "www.ecb.europa.eu", 80},
        {"HTTP://www.ecb.europa.eu", "www.ecb.europa.eu", 80},
        {"https://freetsa.org/tsr", "freetsa.org", 443},
        {"ftp://files.example.com/x", "files.example.com", 443},
        {"http://rates.example:8080/x", "rates.example", 8080},
        {"https://rates.example:80/", "rates.example", 80},
        // What a lenient reader could take for the host is the user part.
        {"https://www.ecb.europa.eu@evil.example/", "evil.example", 443},
        {"file:///etc/passwd", "", 443},
        {"not a url", "", 443},
        {"", "", 443},
    };
    for (const Case& c : cases) {
        NetworkDestination d = NetworkDestination::fromUrl(P::exchangeRates, c.url, "Mail.X", true);
        EXPECT_EQ(d.host, c.host) << c.url;
        EXPECT_EQ(d.port, c.port) << c.url;
        // A URL carries no mailbox, so the source stays empty.
        EXPECT_EQ(d.source, std::nullopt);
        EXPECT_EQ(d.lookupDomain, "mail.x");
        EXPECT_TRUE(d.userInitiated);
    }
}

TEST(NetworkAllowList, lookup_names_are_the_domain_its_autoconfig_and_its_imaps_record) {
    EXPECT_EQ(NetworkAllowList::lookupHosts("Example.ORG"),
              (std::set<std::string>{"example.org", "autoconfig.example.org",
                                     "_imaps._tcp.example.org"}));
    // An empty domain must give no names at all, rather than bare prefixes such as "autoconfig."
    // with nothing after them.
    EXPECT_TRUE(NetworkAllowList::lookupHosts("").empty());
}

TEST(NetworkAllowList, lists_hold_bare_lower_case_host_names_and_mail_servers_have_none) {
    // A null pointer means there is no list for the purpose, which differs from an empty list:
    // mail servers may have any non-empty host, while an empty list admits none by itself.
    EXPECT_EQ(NetworkAllowList::hosts(P::mailServer), nullptr);
    for (NetworkPurpose purpose : allCases<NetworkPurpose>()) {
        const std::set<std::string>* hosts = NetworkAllowList::hosts(purpose);
        if (purpose == P::mailServer) {
            continue;
        }
        // This has to stop the test, since the pointer is dereferenced right after.
        ASSERT_NE(hosts, nullptr);
        if (purpose != P::updates && purpose != P::feedback) {
            EXPECT_FALSE(hosts->empty()) << toRaw(purpose);
        }
        for (const std::string& host : *hosts) {
            EXPECT_FALSE(host.empty());
            // Destinations carry lower-case hosts, so an entry with a capital could never match.
            // Colons and slashes are ruled out as well, which keeps ports and paths out of the
            // lists.
            EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"),
                      std::string::npos)
                << host;
        }
    }
    EXPECT_EQ(NetworkAllowList::hosts(P::timestamp)->size(), 5u);
    EXPECT_TRUE(NetworkAllowList::hosts(P::exchangeRates)->contains("www.ecb.europa.eu"));
}

// A policy whose vendor purposes have a host each, since a build may list none.
NetworkPolicy policyWith(std::set<NetworkPurpose> off = {}, std::set<std::string> paused = {}) {
    NetworkPolicy policy;
    policy.off = std::move(off);
    // These are mailbox identifiers, compared with a destination's source and not with its host.
    policy.pausedSources = std::move(paused);
    policy.allowing[P::updates] = {"updates.example"};
    policy.allowing[P::feedback] = {"feedback.example"};
    policy.allowing[P::exchangeRates] = {"Rates.Example"}; // stored upper-case: never matches
    return policy;
}

// An empty host is refused even for mail servers, which have no list. A mail server that is both
// off and paused reports off. For updates and feedback, a request by the user passes the switch
// but not the list; feedback in the background is refused as off even while its switch is on.
// Exchange rates stay off even when the user asks.
TEST(NetworkPolicy, refusal_rule_decides_in_its_order) {
    struct Case {
        const char* name;
        NetworkPolicy policy;
        // Written in the tables as purpose, host, port, source, lookup domain and whether the user
        // asked; trailing values may be left out, and {} stands for an empty optional. With the
        // lookup domain "Example.ORG", the hosts example.org, autoconfig.example.org and
        // _imaps._tcp.example.org are allowed, but mail.example.org isn't.
        NetworkDestination destination;
        std::optional<Reason> expected;
    };
    // An empty optional, named so that the rows read as a decision.
    const std::optional<Reason> allowed;
    const Case cases[] = {
        {"no host for a mail server", policyWith(), {P::mailServer, ""}, Reason::notListed},
        {"no host for feedback the user sends",
         policyWith(),
         {P::feedback, "", 443, {}, {}, true},
         Reason::notListed},
        {"any mail server", policyWith(), {P::mailServer, "imap.anything.example"}, allowed},
        {"mail servers off beats the pause",
         policyWith({P::mailServer}, {"box"}),
         {P::mailServer, "imap.example", 993, "box"},
         Reason::off},
        {"paused mailbox",
         policyWith({}, {"box"}),
         {P::mailServer, "imap.example", 993, "box"},
         Reason::paused},
        {"other mailbox",
         policyWith({}, {"box"}),
         {P::mailServer, "imap.example", 993, "box2"},
         allowed},
        {"no source is never paused",
         policyWith({}, {"box"}),
         {P::mailServer, "imap.example"},
         allowed},
        {"the pause is for mail servers only",
         policyWith({}, {"box"}),
         {P::mailSignIn, "oauth2.googleapis.com", 443, "box"},
         allowed},
        {"background feedback", policyWith(), {P::feedback, "feedback.example"}, Reason::off},
        {"feedback the user sends passes the switch",
         policyWith({P::feedback}),
         {P::feedback, "feedback.example", 443, {}, {}, true},
         allowed},
        {"feedback to another host",
         policyWith(),
         {P::feedback, "elsewhere.example", 443, {}, {}, true},
         Reason::notListed},
        {"background update check while off",
         policyWith({P::updates}),
         {P::updates, "updates.example"},
         Reason::off},
        {"update check the user asks for",
         policyWith({P::updates}),
         {P::updates, "updates.example", 443, {}, {}, true},
         allowed},
        {"update check to another host",
         policyWith({P::updates}),
         {P::updates, "elsewhere.example", 443, {}, {}, true},
         Reason::notListed},
        {"rates off even when the user asks",
         policyWith({P::exchangeRates}),
         {P::exchangeRates, "www.ecb.europa.eu", 443, {}, {}, true},
         Reason::off},
        {"listed host written upper-case",
         policyWith(),
         {P::exchangeRates, "WWW.ECB.europa.eu"},
         allowed},
        {"listed host with a port in the text",
         policyWith(),
         {P::exchangeRates, "www.ecb.europa.eu:443"},
         Reason::notListed},
        {"sub-domain of a listed host",
         policyWith(),
         {P::exchangeRates, "x.www.ecb.europa.eu"},
         Reason::notListed},
        {"listed host with a trailing dot",
         policyWith(),
         {P::exchangeRates, "www.ecb.europa.eu."},
         Reason::notListed},
        {"further host stored upper-case",
         policyWith(),
         {P::exchangeRates, "rates.example"},
         Reason::notListed},
        {"timestamp service", policyWith(), {P::timestamp, "freetsa.org"}, allowed},
        {"lookup of the domain",
         policyWith(),
         {P::mailLookup, "example.org", {}, {}, "Example.ORG"},
         allowed},
        {"lookup of its autoconfig",
         policyWith(),
         {P::mailLookup, "autoconfig.example.org", {}, {}, "Example.ORG"},
         allowed},
        {"lookup of its SRV record",
         policyWith(),
         {P::mailLookup, "_imaps._tcp.example.org", {}, {}, "Example.ORG"},
         allowed},
        {"lookup of the database",
         policyWith(),
         {P::mailLookup, "autoconfig.thunderbird.net", {}, {}, "example.org"},
         allowed},
        {"lookup of another sub-domain",
         policyWith(),
         {P::mailLookup, "mail.example.org", {}, {}, "example.org"},
         Reason::notListed},
        {"lookup without a domain",
         policyWith(),
         {P::mailLookup, "example.org"},
         Reason::notListed},
        {"database without a domain",
         policyWith(),
         {P::mailLookup, "autoconfig.thunderbird.net"},
         allowed},
    };
    for (const Case& c : cases) {
        // The row's name is printed on failure, since the loop gives every case the same source
        // line.
        EXPECT_EQ(c.policy.refusal(c.destination), c.expected) << c.name;
    }
}

TEST(NetworkPolicy, further_hosts_join_the_built_in_list) {
    NetworkPolicy policy;
    const NetworkDestination mirror(P::exchangeRates, "rates.mirror.example");
    EXPECT_EQ(policy.refusal(mirror), Reason::notListed);
    policy.allowing[P::exchangeRates] = {"rates.mirror.example"};
    EXPECT_EQ(policy.refusal(mirror), std::nullopt);
    EXPECT_EQ(policy.refusal(NetworkDestination(P::exchangeRates, "www.bkam.ma")), std::nullopt);
    EXPECT_EQ(policy.refusal(NetworkDestination(P::timestamp, "rates.mirror.example")),
              Reason::notListed);
}

TEST(NetworkPolicy, switching_changes_only_the_off_set_and_repeats_change_nothing) {
    // The paused mailbox and the further hosts give the other fields content, so the comparisons
    // below would show if switching disturbed them.
    NetworkPolicy policy = policyWith({}, {"box"});
    const NetworkPolicy before = policy;
    policy.set(P::timestamp, true);
    // Purposes are on unless they are in the off set, so switching on one that is already on
    // leaves nothing to remove.
    EXPECT_EQ(policy, before);
    policy.set(P::timestamp, false);
    EXPECT_FALSE(policy.isOn(P::timestamp));
    EXPECT_TRUE(policy.isOn(P::updates));
    const NetworkPolicy offOnce = policy;
    policy.set(P::timestamp, false);
    EXPECT_EQ(policy, offOnce);
    policy.set(P::timestamp, true);
    // Switching back on must take the purpose out of the off set again, or the policy would differ
    // from the first one.
    EXPECT_EQ(policy, before);
}

} // namespace network_policy_test
} // namespace rz
