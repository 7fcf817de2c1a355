/*
 * Checks the mail server lookup against real peers on loopback: a dnsmasq process that serves a
 * small zone, and a Python process that serves configuration files over HTTPS and HTTP. NameServer
 * and FileServer each start their process in the constructor and wait until it is usable, so a
 * test builds them first and then points SystemDNS and a NetworkGate at them. Files may be added
 * while the server runs, since put() just writes into the folder it was given. The tests take DNS
 * alone, then files alone, then both together, where the order of precedence shows.
 */
#include "PeerProcess.h"
#include "core/NetworkGate.h"
#include "sources/MailServerLookup.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz {
namespace mail_server_lookup_peer_test {

using testing::PeerProcess;
using testing::ScratchFolder;
using Origin = MailServerSettings::Origin;
using namespace std::chrono_literals;

const Instant now{std::chrono::seconds(1'790'000'000)};

// A free port on loopback for UDP and TCP alike, as dnsmasq listens on both.
std::uint16_t freePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        // sin_port stays 0, so the UDP bind gets a port from the kernel. getsockname then stores
        // that number here, and the TCP bind below tries the very same one. The UDP socket stays
        // open until TCP has been tried; if TCP is taken, the next round starts with a fresh port.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length);
        const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        const bool tcpFree =
            ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(tcp);
        ::close(udp);
        if (tcpFree) {
            return ntohs(address.sin_port);
        }
    }
    throw std::runtime_error("no free port");
}

// dnsmasq on loopback answering only from the records given, authoritative
// for ".test" (any other name there does not exist).
class NameServer {
public:
    explicit NameServer(const std::vector<std::string>& records) : port_(freePort()) {
        std::vector<std::string> arguments = {"/usr/sbin/dnsmasq",
                                              "--keep-in-foreground",
                                              "--no-resolv",
                                              "--no-hosts",
                                              "--conf-file=/dev/null",
                                              "--listen-address=127.0.0.1",
                                              "--bind-interfaces",
                                              "--port=" + std::to_string(port_),
                                              "--pid-file=" + folder_.file("dnsmasq.pid"),
                                              "--local=/test/"};
        // Started as root, dnsmasq switches to an unprivileged user unless told otherwise; this
        // keeps it as root.
        if (::geteuid() == 0) {
            arguments.push_back("--user=root");
        }
        arguments.insert(arguments.end(), records.begin(), records.end());
        process_ = std::make_unique<PeerProcess>(arguments);
        // Ready once it answers.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // An empty answer counts as not ready, so the records passed in must hold an MX record
            // for ready.test, or all 100 attempts run out. ADD_FAILURE is used because the fatal
            // ASSERT macros return from the function and cannot be used in a constructor.
            if (!SystemDNS::records("ready.test", SystemDNS::typeMX, 1s, server()).empty()) {
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "dnsmasq did not answer";
    }

    SystemDNS::NameServer server() const { return {"127.0.0.1", port_}; }

private:
    // The order of these fields matters: the folder and the port must exist before the constructor
    // body builds the arguments from them, and process_, declared last, is destroyed before the
    // folder that holds its pid file.
    ScratchFolder folder_;
    std::uint16_t port_;
    std::unique_ptr<PeerProcess> process_;
};

// ready.test is there for NameServer's own probe. MX lines end in the preference, where lower
// comes first; SRV lines give target, port, priority and weight, so backup.srv.test with priority
// 10 comes after imap.srv.test with priority 0, despite its larger weight. srv.test, away.test and
// none.test have no MX record, which leaves their outcome to files and service records.
const std::vector<std::string> zone = {
    "--mx-host=ready.test,mx.ready.test,1",
    "--mx-host=pref.test,ten-a.pref.test,10",
    "--mx-host=pref.test,five.pref.test,5",
    "--mx-host=pref.test,ten-b.pref.test,10",
    "--cname=alias.test,pref.test",
    "--mx-host=google.test,aspmx.l.google.com,1",
    "--mx-host=google.test,mx.google.test,5",
    "--srv-host=_imaps._tcp.srv.test,imap.srv.test,1993,0,5",
    "--srv-host=_imaps._tcp.srv.test,backup.srv.test,993,10,50",
    "--srv-host=_imaps._tcp.away.test,imap.elsewhere.test,993,0,0",
    "--srv-host=_imaps._tcp.none.test",
};

TEST(SystemDNSAgainstDnsmasq, exchangers_and_service_targets_are_read_from_real_answers) {
    NameServer dns(zone);
    SystemDNS system(2s, dns.server());
    const std::vector<std::string> preferred = system.mx("pref.test");
    ASSERT_EQ(preferred.size(), 3u);
    EXPECT_EQ(preferred[0], "five.pref.test");
    // Both remaining exchangers have preference 10, so their order is open and they are compared
    // as a set.
    EXPECT_EQ(std::set<std::string>(preferred.begin() + 1, preferred.end()),
              (std::set<std::string>{"ten-a.pref.test", "ten-b.pref.test"}));

    EXPECT_EQ(
        system.srv("_imaps._tcp.srv.test"),
        (std::vector<MailDNS::ServiceTarget>{{"imap.srv.test", 1993}, {"backup.srv.test", 993}}));
    // A service record without target says the service is not offered: ".".
    const std::vector<MailDNS::ServiceTarget> none = system.srv("_imaps._tcp.none.test");
    // One target with an empty host is a different result from an empty list, which is what a
    // missing name gives below.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].host, "");

    // A name that does not exist is answered at once, long before a patient
    // lookup would give up on an answer that never came.
    SystemDNS patient(60s, dns.server());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(patient.mx("missing.test").empty());
    EXPECT_TRUE(patient.srv("_imaps._tcp.missing.test").empty());
    // The two lookups together must take less than one timeout, which shows that neither of them
    // waited its time out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

// The socket is bound but never read, so questions simply pile up in its buffer. Binding it
// matters: a port that nobody holds could refuse the question at once, and the timeout would not
// be tested.
TEST(SystemDNSAgainstDnsmasq, a_silent_server_gives_nothing_after_the_timeout) {
    // A socket that takes questions and never answers.
    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    SystemDNS system(1s, SystemDNS::NameServer{"127.0.0.1", ntohs(address.sin_port)});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(system.mx("pref.test").empty());
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(silent);
    // The timeout is 1 s, so a lookup that gives up at once fails the lower bound, and one that
    // hangs on fails the upper.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 4s);
}

// Files on loopback over HTTPS with a test authority, and over plain HTTP.
class FileServer {
public:
    // This list is used twice: the test certificates are made from it, and gate() reads the host
    // names out of it to map them to loopback. A new test host therefore needs an entry only here.
    // Entries must start with the four characters "DNS:" and be parted by a bare comma, as gate()
    // cuts them by position.
    static constexpr const char* names =
        "DNS:autoconfig.own.test,DNS:own.test,DNS:autoconfig.hop.test,DNS:hop.test,"
        "DNS:autoconfig.other.test,DNS:autoconfig.srv.test,DNS:srv.test,DNS:db.test,"
        "DNS:attacker.test,DNS:autoconfig.google.test,DNS:google.test,DNS:autoconfig.away.test,"
        "DNS:away.test,DNS:autoconfig.none.test,DNS:none.test,DNS:autoconfig.fallback.test,"
        "DNS:fallback.test";

    FileServer() : certificates_(names) {
        process_ = std::make_unique<PeerProcess>(std::vector<std::string>{
            RZ_PYTHON3, RZ_SOURCE_DIR "/tests/sources/peer/autoconfig_server.py", "--folder",
            files_.path(), "--cert", certificates_.certificate("good"), "--key",
            certificates_.key("good")});
        // The process reports the ports it listens on in these two lines, and std::stoi needs the
        // returned text to start with the number. If either is missing, the test is marked as
        // failed and both ports stay 0.
        const std::optional<std::string> http = process_->waitForLine("HTTP ");
        const std::optional<std::string> tls = process_->waitForLine("TLS ");
        if (!http || !tls) {
            ADD_FAILURE() << "the file server did not start";
            return;
        }
        httpPort = static_cast<std::uint16_t>(std::stoi(*http));
        tlsPort = static_cast<std::uint16_t>(std::stoi(*tls));
    }

    // The first part of hostAndPath is the host's folder: "hop.test/moved.xml" becomes moved.xml
    // in the folder hop.test. It must not start with a slash, because joining an absolute path
    // would replace the served folder instead of extending it.
    void put(const std::string& hostAndPath, const std::string& content) {
        const std::filesystem::path file = std::filesystem::path(files_.path()) / hostAndPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // A gate that sends every test host to loopback, trusts the test
    // authority, and lets mail lookups reach the test database.
    std::unique_ptr<NetworkGate> gate() const {
        TransportSettings transport;
        std::string_view list = names;
        while (!list.empty()) {
            // For "DNS:own.test,DNS:..." the comma is at 12, so 8 characters from position 4 give
            // "own.test". At the last entry find returns npos; the length is then huge, substr
            // stops at the end of the text, and the list becomes empty, which ends the loop.
            const std::size_t comma = list.find(',');
            transport.addresses[std::string(list.substr(4, comma - 4))] = "127.0.0.1";
            list = comma == std::string_view::npos ? "" : list.substr(comma + 1);
        }
        transport.extraTrustAnchorsPem = certificates_.anchorPem();
        NetworkPolicy policy;
        policy.allowing[NetworkPurpose::mailLookup] = {"db.test"};
        return std::make_unique<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);
    }

    // Carries the port the server reported, as it does not listen on the standard HTTPS port;
    // valid only once the constructor has read it.
    AutoconfigPlaces places() const { return AutoconfigPlaces{"db.test", tlsPort}; }

    std::vector<std::string> hits() { return process_->linesStartingWith("HIT "); }
    std::vector<std::string> streamed(std::size_t count) {
        return process_->linesStartingWith("STREAMED ", count);
    }

    std::uint16_t httpPort = 0;
    std::uint16_t tlsPort = 0;

private:
    // The folder and the certificates come before process_, since the process is started with
    // their paths and must be destroyed before they are.
    ScratchFolder files_;
    testing::TestCertificates certificates_;
    std::unique_ptr<PeerProcess> process_;
};

std::string imapFile(const std::string& host) {
    return "<clientConfig version=\"1.1\"><emailProvider id=\"x\"><incomingServer type=\"imap\">"
           "<hostname>" +
           host +
           "</hostname><port>993</port><socketType>SSL</socketType></incomingServer>"
           "</emailProvider></clientConfig>";
}

// Both paths start with a slash so that they can be appended directly to a host name. The tests
// put the first under the "autoconfig." host and the second under the bare domain.
const std::string ownPath = "/mail/config-v1.1.xml";
const std::string wellKnownPath = "/.well-known/autoconfig/mail/config-v1.1.xml";

TEST(AutoconfigOverHttps, files_answer_in_rank_order_and_hostile_ones_do_not_pass) {
    FileServer files;
    files.put("autoconfig.own.test" + ownPath, imapFile("imap.own.test"));
    // 404 from the domain's own hosts; the database answers.
    files.put("db.test/v1.1/fallback.test", imapFile("imap.fallback.test"));
    // A file naming another domain's server.
    files.put("autoconfig.other.test" + ownPath, imapFile("imap.attacker.test"));
    // Redirects: down to plain HTTP, to a host outside the domain, and within it.
    const std::string port = ":" + std::to_string(files.tlsPort);
    // Each redirect that must be refused leads to a file that would give imap.hop.test, a host
    // inside the domain. Only the permitted one ends at mail.hop.test, so the host in the answer
    // tells which redirect was followed. The HTTPS targets name the port because the test server
    // is not on the default one.
    files.put("autoconfig.hop.test" + ownPath + ".location",
              "http://autoconfig.hop.test:" + std::to_string(files.httpPort) + "/plain.xml");
    files.put("autoconfig.hop.test/plain.xml", imapFile("imap.hop.test"));
    files.put("hop.test" + wellKnownPath + ".location",
              "https://attacker.test" + port + wellKnownPath);
    files.put("attacker.test" + wellKnownPath, imapFile("imap.hop.test"));
    files.put("db.test/v1.1/hop.test.location", "https://hop.test" + port + "/moved.xml");
    files.put("hop.test/moved.xml", imapFile("mail.hop.test"));

    auto gate = files.gate();
    // Loopback port 9 stands in for a name server that gives no answer, so the files alone are to
    // decide these cases.
    SystemDNS noDNS(1s, SystemDNS::NameServer{"127.0.0.1", 9});
    const MailServerLookup lookup(true, *gate, noDNS, files.places());

    MailServerSettings own = lookup.settings("jo@own.test", now);
    EXPECT_EQ(own.host, "imap.own.test");
    EXPECT_EQ(own.origin, Origin::autoconfig("autoconfig.own.test"));
    EXPECT_FALSE(own.needsConfirmation);

    MailServerSettings fallback = lookup.settings("jo@fallback.test", now);
    EXPECT_EQ(fallback.host, "imap.fallback.test");
    EXPECT_EQ(fallback.origin, Origin::autoconfig("db.test"));

    MailServerSettings other = lookup.settings("jo@other.test", now);
    // A host outside the address's domain is still returned, but flagged for confirmation, unlike
    // the host within own.test above.
    EXPECT_EQ(other.host, "imap.attacker.test");
    EXPECT_TRUE(other.needsConfirmation);

    // Only the database's redirect to the domain's own HTTPS host is followed.
    MailServerSettings hop = lookup.settings("jo@hop.test", now);
    EXPECT_EQ(hop.host, "mail.hop.test");
    EXPECT_EQ(hop.origin, Origin::autoconfig("db.test"));
    // The server's log is checked besides the answer: a refused redirect must not even lead to a
    // request to its target, whether at the other domain or over plain HTTP.
    for (const std::string& hit : files.hits()) {
        EXPECT_EQ(hit.find("attacker.test"), std::string::npos) << hit;
        EXPECT_NE(hit.substr(0, 5), "http ") << hit;
    }
}

TEST(AutoconfigOverHttps, a_file_of_the_size_limit_or_more_is_cut_off_unread) {
    FileServer files;
    const std::string body = imapFile("imap.own.test");
    const std::string url = "https://autoconfig.own.test:" + std::to_string(files.tlsPort);
    struct Case {
        const char* name;
        std::size_t size;
        bool streamed; // without a declared length
        bool answers;
    };
    // The limit is exclusive: 199,999 bytes are still read and 200,000 are not. Each side of it is
    // tried with and without a declared length, as a streamed body can only be measured while it
    // arrives.
    const Case cases[] = {
        {"199,999 bytes", 199'999, false, true},
        {"200,000 bytes", 200'000, false, false},
        {"199,999 bytes streamed", 199'999, true, true},
        {"200,000 bytes streamed", 200'000, true, false},
        {"64 MB streamed", 64'000'000, true, false},
    };
    std::size_t streams = 0;
    for (const Case& c : cases) {
        const std::string path = "/" + std::to_string(c.size) + (c.streamed ? "s" : "") + ".xml";
        if (c.streamed) {
            // A streamed case is described by two files: the total size in ".stream" and the real
            // content in ".body". For 200,000 bytes the path is "/200000s.xml"; the "s" keeps it
            // apart from the plain file of the same size.
            files.put("autoconfig.own.test" + path + ".stream", std::to_string(c.size));
            files.put("autoconfig.own.test" + path + ".body", body);
            ++streams;
        } else {
            // Trailing spaces bring the file to the exact size and leave the XML readable, so size
            // alone decides the outcome. The subtraction is unsigned, so a size given here must
            // not be below the length of the body.
            files.put("autoconfig.own.test" + path, body + std::string(c.size - body.size(), ' '));
        }
        auto gate = files.gate();
        SystemDNS noDNS(1s);
        const MailServerLookup lookup(true, *gate, noDNS, files.places());
        const auto started = std::chrono::steady_clock::now();
        // autoconfig() is called directly with the URL, so no other source can supply an answer in
        // place of the file.
        EXPECT_EQ(lookup.autoconfig(url + path, "jo@own.test", "own.test", now).has_value(),
                  c.answers)
            << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.name;
    }
    // A server that keeps the transfer alive with a byte now and then is left
    // when the request's time is up.
    files.put("autoconfig.own.test/slow.xml.trickle", "");
    auto gate = files.gate();
    SystemDNS noDNS(1s);
    const MailServerLookup lookup(true, *gate, noDNS, files.places());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(lookup.autoconfig(url + "/slow.xml", "jo@own.test", "own.test", now));
    const auto waited = std::chrono::steady_clock::now() - started;
    // The bounds are taken from the lookup's own timeout and move with it: up to 500 ms early and
    // less than 3 s late is accepted.
    EXPECT_GE(waited, MailServerLookup::autoconfigTimeout - 500ms);
    EXPECT_LT(waited, MailServerLookup::autoconfigTimeout + 3s);

    // The huge stream ended early: the client left long before its end.
    const std::vector<std::string> sent = files.streamed(streams);
    // Three cases stream, so three byte counts are expected. The bound of 32,000,000 matters for
    // the 64 MB case: it is half the full size, which leaves room for bytes the server had already
    // handed to the network when the client left.
    ASSERT_EQ(sent.size(), streams);
    for (const std::string& bytes : sent) {
        EXPECT_LT(std::stoull(bytes), 32'000'000u);
    }
}

// Follows the precedence from the top down, one domain for each step: google.test is settled by
// its MX record although a file exists, srv.test and away.test by their service records as they
// have no file, and none.test by the final guess.
TEST(MailServerLookupAgainstPeers, dns_and_files_together_settle_the_server) {
    NameServer dns(zone);
    FileServer files;
    auto gate = files.gate();
    SystemDNS system(2s, dns.server());
    const MailServerLookup lookup(true, *gate, system, files.places());

    // The first exchanger is Google's, whatever the files would say.
    files.put("autoconfig.google.test" + ownPath, imapFile("imap.google.test"));
    MailServerSettings google = lookup.settings("jo@google.test", now);
    EXPECT_EQ(google.provider, "gmail");
    EXPECT_EQ(google.origin, Origin::mx("aspmx.l.google.com"));

    // No file: the service record answers, in the domain.
    MailServerSettings service = lookup.settings("jo@srv.test", now);
    EXPECT_EQ(service.host, "imap.srv.test");
    EXPECT_EQ(service.port, 1993);
    EXPECT_EQ(service.origin, Origin::srv());
    EXPECT_FALSE(service.needsConfirmation);

    // A service record pointing into another domain must be confirmed.
    MailServerSettings away = lookup.settings("jo@away.test", now);
    EXPECT_EQ(away.host, "imap.elsewhere.test");
    EXPECT_TRUE(away.needsConfirmation);

    // The service record of none.test has no target, so it counts as no offer and the lookup falls
    // through to the guess.
    EXPECT_EQ(lookup.settings("jo@none.test", now).origin, Origin::guess());
}

} // namespace mail_server_lookup_peer_test
} // namespace rz
