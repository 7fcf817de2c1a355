/*
 * Calls a NetworkGate with made-up instants and compares what it yields: a permit or a thrown
 * NetworkRefused, the log of decisions, and the last contact kept per purpose. The plain tests
 * call check directly, while the HTTP tests build the gate with a callable that takes the place of
 * the transport, so a permitted request ends in a lambda. refusalOf turns a thrown refusal into a
 * value that can be compared. The closing tests check the sentences built from a refusal, which
 * depend on the language set through Interface.
 */
#include "core/NetworkGate.h"

#include "core/Localized.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace rz {
namespace network_gate_test {

using Reason = NetworkRefused::Reason;
using P = NetworkPurpose;

Instant at(std::int64_t seconds) {
    return Instant(std::chrono::seconds(seconds));
}

// Returns a copy of the refusal the action throws. Other exceptions pass through, and an action
// that returns normally reaches the logic_error, so a missing refusal can't go unnoticed.
NetworkRefused refusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const NetworkRefused& refused) {
        return refused;
    }
    throw std::logic_error("expected a refusal");
}

// This host is on the built-in list for its purpose, so a default policy permits it.
const NetworkDestination ecb(P::exchangeRates, "www.ecb.europa.eu", 443);

TEST(NetworkGate, the_shared_gate_starts_with_every_purpose_on) {
    EXPECT_EQ(NetworkGate::shared().policy(), NetworkPolicy{});
    EXPECT_EQ(&NetworkGate::shared(), &NetworkGate::shared());
}

TEST(NetworkGate, log_keeps_the_newest_500_decisions_and_clearing_keeps_last_contacts) {
    NetworkGate gate;
    // Runs 501 times, for instants 0 to 500, one more than the log holds. The decision at 0 drops
    // out, which leaves 1 at the front and 500 at the back.
    for (int i = 0; i <= 500; ++i) {
        gate.check(ecb, at(i));
    }
    std::vector<NetworkGate::Attempt> log = gate.attempts();
    ASSERT_EQ(log.size(), 500u);
    EXPECT_EQ(log.front().at, at(1));
    EXPECT_EQ(log.back().at, at(500));
    gate.clearAttempts();
    EXPECT_TRUE(gate.attempts().empty());
    EXPECT_EQ(gate.lastContact(P::exchangeRates), at(500));
}

TEST(NetworkGate, refusals_are_logged_with_their_reason_and_leave_last_contact_alone) {
    NetworkPolicy policy;
    policy.set(P::timestamp, false);
    NetworkGate gate(policy);
    const NetworkDestination tsa(P::timestamp, "freetsa.org", 443);

    NetworkRefused refused = refusalOf([&] { gate.check(tsa, at(10)); });
    EXPECT_EQ(refused, NetworkRefused(tsa, Reason::off));
    // A refused check at 10 counts as a decision but not as a contact, so the purpose still has
    // none.
    EXPECT_EQ(gate.lastContact(P::timestamp), std::nullopt);

    gate.update([](NetworkPolicy& p) { p.set(P::timestamp, true); });
    NetworkPermit permit = gate.check(tsa, at(20));
    EXPECT_EQ(permit.destination(), tsa);
    EXPECT_EQ(&permit.gate(), &gate);
    EXPECT_EQ(gate.lastContact(P::timestamp), at(20));
    // The log runs from oldest to newest, and an empty reason marks a permitted check.
    EXPECT_EQ(gate.attempts(), (std::vector<NetworkGate::Attempt>{{tsa, Reason::off, at(10)},
                                                                  {tsa, std::nullopt, at(20)}}));
}

TEST(NetworkGate, a_copy_of_the_policy_changes_nothing_until_it_is_handed_back) {
    NetworkGate gate;
    NetworkPolicy copy = gate.policy();
    copy.set(P::exchangeRates, false);
    // The gate still permits because only the local copy has the purpose off; setPolicy below
    // makes the change count.
    EXPECT_NO_THROW(gate.check(ecb, at(1)));
    gate.setPolicy(copy);
    EXPECT_EQ(refusalOf([&] { gate.check(ecb, at(2)); }).reason(), Reason::off);
}

TEST(NetworkGate, concurrent_checks_and_changes_lose_no_decision) {
    NetworkGate gate;
    std::vector<std::thread> threads;
    // Eight threads with 50 checks each make 400 decisions, below the limit of 500, so a smaller
    // count at the end can't come from old entries dropping out.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&gate, t] {
            for (int i = 0; i < 50; ++i) {
                // Another thread may flip the switch between this update and the check below, so
                // either outcome is valid. Refusals are swallowed because they are logged and
                // counted too.
                gate.update([i](NetworkPolicy& p) { p.set(P::exchangeRates, i % 2 == 0); });
                try {
                    gate.check(ecb, at(t * 100 + i));
                } catch (const NetworkRefused&) {
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(gate.attempts().size(), 400u);
}

TEST(NetworkGate, permits_default_to_the_imap_ports) {
    struct Case {
        std::optional<std::int64_t> port;
        std::uint16_t tls;
        std::uint16_t plain;
    };
    // A port from 1 to 65535 serves for both TLS and plain. A missing one, 0, -1 or 65536 falls
    // back to 993 and 143; 65536 squeezed into 16 bits would have become 0.
    const Case cases[] = {
        {std::nullopt, 993, 143}, {1143, 1143, 1143}, {0, 993, 143},
        {65536, 993, 143},        {-1, 993, 143},     {65535, 65535, 65535},
    };
    NetworkGate gate;
    for (const Case& c : cases) {
        NetworkPermit permit =
            gate.check(NetworkDestination(P::mailServer, "imap.example", c.port), at(1));
        EXPECT_EQ(permit.tlsPort(), c.tls);
        EXPECT_EQ(permit.plainPort(), c.plain);
    }
}

TEST(NetworkGateHttp, an_unlisted_url_is_refused_logged_and_never_sent) {
    int calls = 0;
    NetworkGate gate({}, [&calls](const HttpRequest&) {
        ++calls;
        return HttpReply{};
    });
    HttpRequest request{.url = "https://rates.example/feed.xml"};
    // The two arguments after the purpose are the lookup domain and whether the user asked. The
    // URL names no port, so https gives the 443 expected below.
    NetworkRefused refused =
        refusalOf([&] { gate.data(request, P::exchangeRates, std::nullopt, false, at(5)); });
    EXPECT_EQ(refused.reason(), Reason::notListed);
    EXPECT_EQ(refused.destination(), NetworkDestination(P::exchangeRates, "rates.example", 443));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gate.attempts(), (std::vector<NetworkGate::Attempt>{
                                   {refused.destination(), Reason::notListed, at(5)}}));
}

TEST(NetworkGateHttp, a_request_without_url_is_refused_without_a_log_entry) {
    // If the request were sent, this logic_error would pass through refusalOf and fail the test.
    NetworkGate gate({}, [](const HttpRequest&) -> HttpReply { throw std::logic_error("sent"); });
    for (std::optional<std::string> url :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        NetworkRefused refused = refusalOf(
            [&] { gate.data(HttpRequest{.url = url}, P::timestamp, std::nullopt, true, at(1)); });
        // The expected destination has an empty host and no port, unlike one made by fromUrl,
        // which gets 443 even from empty text.
        EXPECT_EQ(refused, NetworkRefused(NetworkDestination(P::timestamp, ""), Reason::notListed));
    }
    EXPECT_TRUE(gate.attempts().empty());
}

TEST(NetworkGateHttp, a_permitted_request_goes_unchanged_to_the_override) {
    const HttpRequest request{.url = "http://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml",
                              .method = "POST",
                              .headers = {{"Accept", "application/xml"}},
                              .body = "q"};
    const HttpReply answer{"<xml/>", HttpResponse{*request.url, 200, {}}};
    std::optional<HttpRequest> seen;
    NetworkGate gate({}, [&](const HttpRequest& sent) {
        seen = sent;
        return answer;
    });
    EXPECT_EQ(gate.data(request, P::exchangeRates, "Example.org", true, at(3)), answer);
    EXPECT_EQ(seen, request);
    ASSERT_EQ(gate.attempts().size(), 1u);
    const NetworkDestination logged = gate.attempts()[0].destination;
    // Port 80 follows from the http scheme, and the lookup domain below arrives in lower case
    // although the caller wrote "Example.org".
    EXPECT_EQ(logged.port, 80);
    EXPECT_EQ(logged.lookupDomain, "example.org");
    EXPECT_TRUE(logged.userInitiated);
    EXPECT_EQ(gate.lastContact(P::exchangeRates), at(3));
}

TEST(NetworkGateHttp, the_overrides_error_reaches_the_caller_unchanged) {
    NetworkGate gate({},
                     [](const HttpRequest&) -> HttpReply { throw std::runtime_error("offline"); });
    HttpRequest request{.url = "https://freetsa.org/tsr"};
    EXPECT_THROW(
        {
            try {
                gate.data(request, P::timestamp, std::nullopt, false, at(1));
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "offline");
                // EXPECT_THROW sees the error only if it is thrown again after its message has
                // been checked.
                throw;
            }
        },
        std::runtime_error);
    // The entry records the gate's decision, not the outcome of the transfer, so it stays a
    // permitted one although sending failed.
    EXPECT_EQ(gate.attempts().at(0).refused, std::nullopt);
}

TEST(NetworkRefused, sentences_name_the_host_and_the_setting_to_change) {
    struct Case {
        NetworkDestination destination;
        Reason reason;
        std::string_view sentence;
    };
    const Case cases[] = {
        {{P::exchangeRates, "www.ecb.europa.eu"},
         Reason::off,
         "Rizozazez Zudur didn't contact www.ecb.europa.eu: Exchange rates is off in Settings › "
         "Network."},
        {{P::mailServer, "imap.example.com", 993, "box"},
         Reason::paused,
         "Rizozazez Zudur didn't contact imap.example.com: this mailbox is paused. Resume it on "
         "the Sources screen."},
        {{P::timestamp, "tsa.example"},
         Reason::notListed,
         "Rizozazez Zudur didn't contact tsa.example: it isn't on the list in Settings › Network."},
        {{P::timestamp, ""},
         Reason::notListed,
         "Rizozazez Zudur didn't contact an unnamed server: it isn't on the list in Settings › "
         "Network."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkRefused(c.destination, c.reason).description(), c.sentence);
    }
}

TEST(NetworkRefused, sentences_follow_the_interface_language_with_both_values_in_place) {
    Interface::setLocale([] { return std::string("fr"); });
    // The sentence is stored as text while French is active, so switching back to English before
    // the comparison doesn't alter it.
    const std::string french =
        NetworkRefused(NetworkDestination(P::timestamp, "freetsa.org"), Reason::off).description();
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_EQ(french,
              "Rizozazez Zudur n’a pas contacté freetsa.org\u00A0: l’option «\u00A0Autorité "
              "d’horodatage\u00A0» est désactivée dans Réglages › Réseau.");
}

} // namespace network_gate_test
} // namespace rz
