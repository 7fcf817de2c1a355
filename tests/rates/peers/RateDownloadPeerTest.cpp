#include "PeerProcess.h"
#include "core/Localized.h"
#include "core/NetworkRefused.h"
#include "rates/RateFetcher.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace rz {
namespace rate_download_peer_test {

using testing::PeerProcess;
using testing::runCommand;
using testing::ScratchFolder;
using Failure = RateFetcher::Failure;

// The same instant on 2024-05-13 that the fixtures' newest day belongs to; the tests pass it in,
// so results don't depend on the real clock.
const Instant now{std::chrono::seconds(1'715'600'000)};
const std::string fixtures = RZ_SOURCE_DIR "/tests/rates/fixtures";
const std::string ecbHost = "www.ecb.europa.eu";
const std::string bamHost = "www.bkam.ma";

LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}

// Gives the exact text that the Python calculator prints for a rate, so a change of format here
// has to be made there as well.
std::vector<std::string> lines(const std::vector<ExchangeRate>& rates) {
    std::vector<std::string> out;
    for (const auto& rate : rates) {
        out.push_back(rate.from.code() + ">" + rate.to.code() + " " + rate.valueText() + " " +
                      rate.date.iso() + " " + std::string(toRaw(rate.source)));
    }
    return out;
}

// Made on first use and then kept for the whole run. A second set would have another authority,
// and the gate would reject the server's certificate.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made("DNS:" + ecbHost + ",DNS:" + bamHost);
    return made;
}

// A gate whose transport sends the banks' names, and elsewhere.test, to
// loopback and trusts the test authority; verification stays on.
std::unique_ptr<NetworkGate> loopbackGate(NetworkPolicy policy = {}) {
    TransportSettings transport;
    // Mapping elsewhere.test as well matters for the redirect test: without an address the lookup
    // would fail, and the test would see an unreachable host for the wrong reason.
    for (const std::string& host : {ecbHost, bamHost, std::string("elsewhere.test")}) {
        transport.addresses[host] = "127.0.0.1";
    }
    transport.extraTrustAnchorsPem = certificates().anchorPem();
    // The empty override makes the gate use the transport settings, where other tests hand it a
    // function that answers in its place.
    return std::make_unique<NetworkGate>(std::move(policy), NetworkGate::HttpOverride{}, transport);
}

// Holds the running process together with its port, so keep the object for as long as requests are
// made to it.
struct Server {
    std::unique_ptr<PeerProcess> process;
    int port = 0;
};

// Waits for the line that begins with the prefix and reads the port from the rest: "PORT 4711"
// gives 4711. If the line never comes, the test is marked as failed and the port stays 0.
Server start(std::vector<std::string> arguments, const std::string& portPrefix) {
    Server server{std::make_unique<PeerProcess>(std::move(arguments))};
    const auto port = server.process->waitForLine(portPrefix);
    if (!port) {
        ADD_FAILURE() << "the server did not start";
        return server;
    }
    server.port = std::stoi(*port);
    return server;
}

// openssl's own web server, serving the fixture folder over TLS.
Server startTlsFiles(const std::string& certificate) {
    const testing::TestCertificates& c = certificates();
    // Port 0 lets the system choose a free one, which openssl then prints. The -WWW option serves
    // files relative to the current folder, hence the cd, and exec puts openssl in the shell's
    // place, so the process held is the server itself.
    return start({"sh", "-c",
                  "cd '" + fixtures +
                      "' && exec openssl s_server -accept 127.0.0.1:0 -WWW -cert '" +
                      c.certificate(certificate) + "' -key '" + c.key(certificate) + "'"},
                 "ACCEPT 127.0.0.1:");
}

Server startHttp() {
    return start(
        {RZ_PYTHON3, RZ_SOURCE_DIR "/tests/rates/peers/rate_server.py", "--folder", fixtures},
        "PORT ");
}

std::string tlsUrl(const std::string& host, int port, const std::string& path) {
    return "https://" + host + ":" + std::to_string(port) + path;
}
std::string httpUrl(const std::string& host, int port, const std::string& path) {
    return "http://" + host + ":" + std::to_string(port) + path;
}

// What Python's decimal computes for the feed's window brought into `base`.
std::vector<std::string> oracle(const std::string& feed, LocalDate first, LocalDate last,
                                const std::string& base) {
    PeerProcess python({RZ_PYTHON3, RZ_SOURCE_DIR "/tests/rates/peers/cross_oracle.py", feed,
                        first.iso(), last.iso(), base});
    // The END line shows that the calculator has finished; collecting the rates earlier could
    // return only some of them.
    EXPECT_TRUE(python.waitForLine("END", std::chrono::seconds(30)));
    return python.linesStartingWith("RATE ");
}

// Lets exceptions of other types through, and throws one itself if the action succeeds, so a call
// that wrongly works can't pass.
Failure failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure;
    }
    throw std::logic_error("expected a rate failure");
}

// Each case fetches the week up to the wanted day and compares it, order included, with what
// Python computes from the same fixture file. The feed named in the case is thus also a check on
// which address was chosen.
TEST(EuroFeedOverTls, rates_of_the_window_match_pythons_decimal) {
    Server server = startTlsFiles("good");
    auto gate = loopbackGate();
    RateFetcher::Addresses at;
    at.ecbRecent = tlsUrl(ecbHost, server.port, "/eurofxref-hist-90d.xml");
    at.ecbHistory = tlsUrl(ecbHost, server.port, "/eurofxref-hist.xml");
    const LocalDate today = day("2024-05-13");
    struct Case {
        LocalDate wanted;
        const char* base;
        const char* feed;
    };
    const Case cases[] = {
        {today, "USD", "eurofxref-hist-90d.xml"},
        {today, "EUR", "eurofxref-hist-90d.xml"},
        {day("2024-05-10"), "JPY", "eurofxref-hist-90d.xml"},
        // 84 days back still reads the recent feed, 85 the history.
        {day("2024-02-19"), "GBP", "eurofxref-hist-90d.xml"},
        {day("2024-02-18"), "GBP", "eurofxref-hist.xml"},
        {day("2024-02-18"), "EUR", "eurofxref-hist.xml"},
    };
    for (const Case& c : cases) {
        const Currency base = *Currency::fromCode(c.base);
        const auto got = RateFetcher::ecb(c.wanted, base, today, *gate, now, at);
        // The window includes both ends: a wanted day of 2024-05-13 starts it on 2024-05-06.
        const LocalDate first = LocalDate::fromDayNumber(c.wanted.dayNumber() - 7);
        const auto expected = oracle(fixtures + "/" + c.feed, first, c.wanted, c.base);
        // Two empty lists would compare as equal, so the calculator must have found something.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(lines(got), expected) << c.wanted.iso() << " " << c.base;
    }
    // A currency the feed does not list is no failure.
    EXPECT_TRUE(RateFetcher::ecb(today, Currency::mad(), today, *gate, now, at).empty());
}

TEST(EuroFeedOverTls, hosts_that_cannot_be_trusted_are_unreachable) {
    // The certificates differ from the good one, while the server and the files stay the same, so
    // the handshake alone decides the outcome. The caller sees the same failure as for a host that
    // is down.
    for (const char* certificate : {"wrong-name", "untrusted"}) {
        Server server = startTlsFiles(certificate);
        auto gate = loopbackGate();
        RateFetcher::Addresses at;
        // Only the recent address is replaced, because a wanted day of today doesn't read the
        // history.
        at.ecbRecent = tlsUrl(ecbHost, server.port, "/eurofxref-hist-90d.xml");
        const LocalDate today = day("2024-05-13");
        EXPECT_EQ(
            failureOf([&] { RateFetcher::ecb(today, Currency::usd(), today, *gate, now, at); }),
            Failure::unreachable(ecbHost))
            << certificate;
    }
}

TEST(DirhamPageOverTls, reads_the_latest_rates) {
    Server server = startTlsFiles("good");
    auto gate = loopbackGate();
    RateFetcher::Addresses at;
    at.bam = tlsUrl(bamHost, server.port, "/cours-de-reference.html");
    const auto rates = RateFetcher::bamLatest(*gate, now, at);
    // Must stop the test on a wrong size, since the next check indexes the first two rates.
    ASSERT_EQ(rates.size(), 44u);
    // Rates come row by row and, within a row, day by day, so the euro's two days lead the list.
    EXPECT_EQ(lines({rates[0], rates[1]}),
              (std::vector<std::string>{"EUR>MAD 10.8345 2024-05-10 bam",
                                        "EUR>MAD 10.8412 2024-05-13 bam"}));
    const auto yen = std::find_if(rates.begin(), rates.end(), [](const ExchangeRate& rate) {
        return rate.from.code() == "JPY";
    });
    ASSERT_NE(yen, rates.end());
    EXPECT_EQ(yen->valueText(), "0.064512");
    EXPECT_TRUE(std::any_of(rates.begin(), rates.end(),
                            [](const ExchangeRate& rate) { return rate.from.code() == "AED"; }));
}

// A bad status, a refused redirect or a closed port is unreachable; a successful answer whose body
// holds no feed, an empty one included, is unreadable. The failure names the host first asked,
// even when the redirect led elsewhere.
TEST(RateDownload, every_way_a_download_goes_wrong_has_its_failure) {
    Server server = startHttp();
    auto gate = loopbackGate();
    const auto url = [&](const std::string& host, const std::string& path) {
        return httpUrl(host, server.port, path);
    };
    struct Case {
        const char* name;
        std::string address;
        // Empty where the download has to succeed, and then it must also yield at least one rate.
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {"feed", url(ecbHost, "/files/eurofxref-hist-90d.xml"), std::nullopt},
        {"moved to a listed host",
         url(ecbHost, "/moved?to=" + url(bamHost, "/files/eurofxref-hist-90d.xml")), std::nullopt},
        {"moved to an unlisted host",
         url(ecbHost, "/moved?to=" + url("elsewhere.test", "/files/eurofxref-hist-90d.xml")),
         Failure::unreachable(ecbHost)},
        {"not found", url(ecbHost, "/status/404"), Failure::unreachable(ecbHost)},
        {"server error", url(ecbHost, "/status/500"), Failure::unreachable(ecbHost)},
        {"error page", url(ecbHost, "/error-page"), Failure::unreadable(ecbHost)},
        {"empty body", url(ecbHost, "/big?bytes=0"), Failure::unreadable(ecbHost)},
        {"nobody listening", httpUrl(ecbHost, 1, "/files/eurofxref-hist-90d.xml"),
         Failure::unreachable(ecbHost)},
    };
    const LocalDate today = day("2024-05-13");
    for (const Case& c : cases) {
        RateFetcher::Addresses at;
        at.ecbRecent = c.address;
        std::optional<Failure> failure;
        try {
            EXPECT_FALSE(RateFetcher::ecb(today, Currency::usd(), today, *gate, now, at).empty())
                << c.name;
        } catch (const Failure& caught) {
            failure = caught;
        }
        EXPECT_EQ(failure, c.failure) << c.name;
    }
    // Every request named the program.
    const auto hits = server.process->linesStartingWith("HIT ");
    // With no lines at all the loop below would check nothing and pass.
    ASSERT_FALSE(hits.empty());
    for (const std::string& hit : hits) {
        EXPECT_TRUE(hit.ends_with(" Rizozazez Zudur")) << hit;
    }
}

// The cap is inclusive: with a limit of 1000, a body of 1000 bytes arrives complete and one of
// 1001 fails as unreachable. No shortened body is handed back, so a cut-off page can't be read as
// a complete one.
TEST(RateDownload, a_body_over_its_cap_is_refused_whole) {
    Server server = startHttp();
    auto gate = loopbackGate();
    RateFetcher::Addresses at;
    at.bam = httpUrl(bamHost, server.port,
                     "/big?bytes=" + std::to_string(RateFetcher::pageBodyLimit + 1));
    EXPECT_EQ(failureOf([&] { RateFetcher::bamLatest(*gate, now, at); }),
              Failure::unreachable(bamHost));
    EXPECT_EQ(
        RateFetcher::get(httpUrl(bamHost, server.port, "/big?bytes=1000"), *gate, now, 1000).size(),
        1000u);
    EXPECT_EQ(failureOf([&] {
                  RateFetcher::get(httpUrl(bamHost, server.port, "/big?bytes=1001"), *gate, now,
                                   1000);
              }),
              Failure::unreachable(bamHost));
}

// The refusal must arrive as NetworkRefused with its reason, because a Failure would blame the
// host for what the user's own setting did.
TEST(RateDownload, a_refusal_of_the_policy_reaches_the_caller_and_nothing_leaves) {
    Server server = startHttp();
    NetworkPolicy policy;
    policy.set(NetworkPurpose::exchangeRates, false);
    auto gate = loopbackGate(policy);
    RateFetcher::Addresses at;
    at.bam = httpUrl(bamHost, server.port, "/files/cours-de-reference.html");
    try {
        RateFetcher::bamLatest(*gate, now, at);
        ADD_FAILURE() << "the gate let it through";
    } catch (const NetworkRefused& refused) {
        EXPECT_EQ(refused.reason(), NetworkRefused::Reason::off);
    }
    // Allows 300 milliseconds for a request to show up in the server's output before the absence
    // of one is believed.
    EXPECT_TRUE(
        server.process->linesStartingWith("HIT ", 1, std::chrono::milliseconds(300)).empty());
}

// Takes about twenty seconds to run, as it waits for the real time-out.
TEST(RateDownload, a_stalled_answer_ends_after_the_time_out) {
    Server server = startHttp();
    auto gate = loopbackGate();
    // The steady clock isn't moved by changes to the system time, which could otherwise distort
    // the measured wait.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(
        failureOf([&] { RateFetcher::get(httpUrl(ecbHost, server.port, "/slow"), *gate, now); }),
        Failure::unreachable(ecbHost));
    const auto waited = std::chrono::steady_clock::now() - started;
    // The lower bound rules out a failure that came at once for another reason, and the upper one
    // leaves room for a slow machine.
    EXPECT_GE(waited, std::chrono::seconds(19));
    EXPECT_LT(waited, std::chrono::seconds(29));
}

TEST(RateFailure, sentences_name_the_host) {
    EXPECT_EQ(Failure::unreachable(ecbHost).description(),
              "www.ecb.europa.eu couldn't be reached. Check the connection, or enter the rate "
              "yourself.");
    EXPECT_EQ(Failure::unreadable(bamHost).description(),
              "www.bkam.ma answered with something Rizozazez Zudur couldn't read. Enter the rate "
              "yourself for now.");
}

// Feeds of random awkward numbers, read and brought into several currencies,
// against Python's decimal.
TEST(EuroFeedArithmetic, cross_rates_of_random_feeds_match_pythons_decimal) {
    // The fixed seed gives the same feeds on every run, so a mismatch can be repeated. Adding,
    // removing or reordering draws changes all the numbers that follow.
    std::mt19937 random(28);
    const std::vector<std::string> codes = {"USD", "JPY", "GBP", "CHF", "IDR", "KRW", "ISK", "MAD"};
    // Builds one to twenty digits and puts a point anywhere, ends included: 123 can become ".123",
    // "12.3" or "123.". Half of those that start with the point get a zero in front, giving
    // "0.123". A number may also be zero throughout, and both sides have to treat it alike.
    const auto randomNumber = [&] {
        std::string digits;
        const int length = 1 + static_cast<int>(random() % 20);
        for (int i = 0; i < length; ++i) {
            digits += static_cast<char>('0' + random() % 10);
        }
        const std::size_t point = random() % (digits.size() + 1);
        digits.insert(point, ".");
        if (digits.front() == '.' && random() % 2 == 0) {
            digits.insert(0, "0");
        }
        return digits;
    };
    std::string feed = "<Cube>";
    for (int d = 1; d <= 20; ++d) {
        feed +=
            "<Cube time=\"2024-04-" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "\">";
        for (const std::string& code : codes) {
            feed += "<Cube currency=\"" + code + "\" rate=\"" + randomNumber() + "\"/>";
        }
        feed += "</Cube>";
    }
    feed += "</Cube>";
    ScratchFolder folder;
    const std::string file = folder.file("feed.xml");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it. The scratch folder is declared earlier and lasts through all the
    // comparisons.
    std::ofstream(file) << feed;
    // Without bounds all twenty days are kept, and the calculator's window of 1 to 30 April covers
    // them as well.
    const auto parsed = RateFetcher::parseECB(feed, std::nullopt, std::nullopt);
    // The euro is the feed's own base and needs no division, while the other three must be found
    // among each day's entries.
    for (const std::string base : {"EUR", "USD", "IDR", "MAD"}) {
        EXPECT_EQ(lines(RateFetcher::toBase(parsed, *Currency::fromCode(base))),
                  oracle(file, day("2024-04-01"), day("2024-04-30"), base))
            << base;
    }
}

TEST(RateFixtures, feeds_and_page_are_well_formed) {
    EXPECT_EQ(runCommand({"xmllint", "--noout", fixtures + "/eurofxref-hist-90d.xml",
                          fixtures + "/eurofxref-hist.xml"},
                         false),
              0);
    EXPECT_EQ(
        runCommand({"xmllint", "--html", "--noout", fixtures + "/cours-de-reference.html"}, false),
        0);
}

} // namespace rate_download_peer_test
} // namespace rz
