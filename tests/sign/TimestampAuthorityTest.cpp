/*
 * Drives TimestampAuthority without a network: the fixture's NetworkGate hands a request that
 * passes its policy to a replaceable `answer` function, which by default lets an OpenSSL responder
 * sign a real token. Tests swap `answer` for altered statuses, bodies and tokens, then judge the
 * outcome by the exception and the number of requests counted. A failed reply is asked for twice,
 * so a replaced `answer` must stand up to a second call. Query bytes, permitted addresses, `read`
 * on unsigned tokens and the stored choice of service are checked directly.
 */
#include "sign/TimestampAuthority.h"

#include "SignTestKit.h"
#include "TimestampResponder.h"
#include "core/NetworkError.h"
#include "core/UrlParts.h"
#include "sign/Digest.h"
#include "store/Store.h"

#include <atomic>
#include <gtest/gtest.h>

namespace rz {
namespace timestamp_authority_test {

using namespace std::chrono_literals;
using sign_test_kit::fromHex;
using sign_test_kit::toHex;
using timestamp_responder::Authority;
using timestamp_responder::bytesOf;
using timestamp_responder::granted;
using timestamp_responder::reply;
using timestamp_responder::respond;
using timestamp_responder::signedToken;
using timestamp_responder::tstInfoFor;
using FailureCase = TimestampAuthority::Failure::Case;

const Instant now{std::chrono::seconds(1'750'000'000)};
const DER::Bytes digest = Digest::sha256(sign_test_kit::textBytes("a signature value"));
// The first byte is neither zero nor above 7F, so as a DER integer the nonce keeps exactly its
// eight bytes; the byte offset used in tokens_must_answer_this_request counts on that.
const DER::Bytes nonce = fromHex("12 34 56 78 9A BC DE F0");

// Built on first use and kept for the whole program, so the key and certificate are made once, and
// lambdas without captures can reach the authority.
const Authority& testAuthority() {
    static const Authority authority;
    return authority;
}

// `gate` must stay the last member. Its sender uses `answer`, `requests` and `sent` through
// `this`, and as members are destroyed in reverse order, those three outlive the gate.
class Timestamps : public ::testing::Test {
protected:
    Timestamps()
        : gate(policy(), [this](const HttpRequest& request) {
              // Counter and record are updated before `answer` runs, so an attempt counts even
              // when `answer` throws. `answer` is looked up at call time, which lets a test
              // replace it after the fixture is built.
              ++requests;
              sent.push_back(request);
              return answer(request);
          }) {}

    static NetworkPolicy policy() {
        NetworkPolicy made;
        made.allowing[NetworkPurpose::timestamp] = {"tsa.test"};
        return made;
    }

    TimestampAuthority authority() { return {"Test TSA", "https://tsa.test/stamp", &gate}; }

    // Turns a TimestampAuthority::Failure into its case, and a normal return into no value. Other
    // exceptions, such as DER::ParseError or NetworkRefused, pass through, so tests for those use
    // EXPECT_THROW instead.
    std::optional<FailureCase> failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const TimestampAuthority::Failure& failure) {
            return failure.errorCase();
        }
        return std::nullopt;
    }

    // Answers with the test authority's own response unless a test says otherwise.
    std::function<HttpReply(const HttpRequest&)> answer = [](const HttpRequest& request) {
        return reply(200, respond(testAuthority(), request.body));
    };
    std::atomic<int> requests = 0;
    std::vector<HttpRequest> sent;
    NetworkGate gate;
};

TEST_F(Timestamps, the_request_is_the_published_time_stamp_query) {
    // The lengths add up: version 3 bytes, imprint 21 (SHA-256 identifier with NULL, then AA BB),
    // nonce 4 and the certificate flag TRUE 3, together 31 or 1F. The nonce 00 12 34 goes out as
    // 12 34, since a DER integer drops needless leading zeros.
    EXPECT_EQ(toHex(TimestampAuthority::request(fromHex("AA BB"), fromHex("00 12 34"))),
              "30 1F 02 01 01 30 13 30 0D 06 09 60 86 48 01 65 03 04 02 01 05 00 04 02 AA BB 02 "
              "02 12 34 01 01 FF");
}

TEST_F(Timestamps, a_granted_reply_gives_the_token_exactly_as_sent) {
    DER::Bytes response;
    answer = [&](const HttpRequest& request) {
        response = respond(testAuthority(), request.body);
        return reply(200, response);
    };
    const DER::Bytes token = authority().token(digest, nonce, now);
    // The response holds the status first and the token second, so child 1 is the token. Comparing
    // its encoded bytes shows that the token is handed on without being written anew.
    EXPECT_EQ(token, DER::parse(response).children()[1].encoded);
    EXPECT_TRUE(TimestampAuthority::verifies(token));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, "https://tsa.test/stamp");
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].headers, (HttpHeaders{{"Content-Type", "application/timestamp-query"}}));
    EXPECT_EQ(sent[0].timeout, 5s);
    EXPECT_EQ(bytesOf(sent[0].body), TimestampAuthority::request(digest, nonce));

    const std::optional<TimestampAuthority::Stamp> stamp = TimestampAuthority::read(token);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->authority, "Test Time Office");
    // With a random nonce too.
    EXPECT_NO_THROW(authority().token(digest, now));
}

TEST_F(Timestamps, a_nonce_with_a_leading_zero_is_sent_and_compared_in_minimal_form) {
    // As an integer this nonce is 12 34 56 78 9A BC DE, seven bytes. The responder echoes that
    // short form, so comparing the reply with the eight raw bytes would refuse a correct token.
    const DER::Bytes shortNonce = fromHex("00 12 34 56 78 9A BC DE");
    EXPECT_NO_THROW(authority().token(digest, shortNonce, now));
    const std::vector<DER::Node> query = DER::parse(bytesOf(sent.at(0).body)).children();
    EXPECT_EQ(toHex(query[2].encoded), "02 07 12 34 56 78 9A BC DE");
}

TEST_F(Timestamps, replies_are_judged_by_status_with_one_retry) {
    // Without a `status` the granted response is left as it is, so in the last three rows only the
    // HTTP code can cause the refusal: even 201 with a valid token is refused. Status 1, granted
    // with changes, counts as success.
    const struct {
        long http;
        std::optional<std::int64_t> status;
        std::optional<FailureCase> expected;
    } examples[] = {
        {200, 1, std::nullopt},
        {200, 2, FailureCase::refused},
        {200, 3, FailureCase::refused},
        {201, std::nullopt, FailureCase::refused},
        {400, std::nullopt, FailureCase::refused},
        {500, std::nullopt, FailureCase::refused},
    };
    for (const auto& example : examples) {
        requests = 0;
        answer = [&](const HttpRequest& request) {
            DER::Bytes response = respond(testAuthority(), request.body);
            if (example.status) {
                response = timestamp_responder::withStatus(response, *example.status);
            }
            return reply(example.http, response);
        };
        EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), example.expected)
            << example.http << " " << example.status.value_or(-1);
        EXPECT_EQ(requests, example.expected ? 2 : 1);
    }
    // A rejection without a token, and a reply that is no DER.
    answer = [](const HttpRequest&) { return reply(200, fromHex("30 05 30 03 02 01 02")); };
    // The body is an outer sequence whose one child is a status sequence with the integer 2. The
    // token is simply absent, which must end as a refusal and not as a parse error.
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::refused);
    answer = [](const HttpRequest&) { return reply(200, sign_test_kit::textBytes("<html>")); };
    EXPECT_THROW(authority().token(digest, nonce, now), DER::ParseError);
    answer = [](const HttpRequest&) {
        return reply(200, DER::octetString(DER::Bytes(300'000, 0)));
    };
    EXPECT_THROW(authority().token(digest, nonce, now), DER::ParseError);
}

TEST_F(Timestamps, the_gate_refuses_before_anything_is_sent_and_time_outs_are_tried_twice) {
    gate.update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::timestamp, false); });
    // The gate refuses before calling the sender, so `requests` stays 0 although the attempt is
    // still recorded. A refusal is not retried either: one attempt is listed, not two.
    EXPECT_THROW(authority().token(digest, nonce, now), NetworkRefused);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(gate.attempts().size(), 1u);

    gate.update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::timestamp, true); });
    // Throwing from `answer` plays a sender that times out. The count was still 0, so 2 means one
    // retry, after which the NetworkError itself reaches the caller instead of a Failure.
    answer = [](const HttpRequest&) -> HttpReply {
        throw NetworkError(NetworkError::Case::timedOut, "no answer");
    };
    EXPECT_THROW(authority().token(digest, nonce, now), NetworkError);
    EXPECT_EQ(requests, 2);
    // The built-in services' hosts are the only ones the gate lets through.
    const TimestampAuthority elsewhere{"Elsewhere", "https://tsa.example.org/", &gate};
    EXPECT_THROW(elsewhere.token(digest, nonce, now), NetworkRefused);
}

// In this table plain http passes only for localhost, a 127.x.x.x address in four decimal parts,
// or the IPv6 loopback in short or long form; the case of letters does not matter. https may go to
// other hosts, but user information, spaces and broken ports are refused there too: an empty port,
// 443x and 99999 all fail.
TEST(TimestampAddresses, only_https_or_plain_http_to_this_computer_is_allowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://timestamp.digicert.com", true},
        {"https://freetsa.org/tsr", true},
        {"HTTPS://Time.Certum.PL:8443/tsa?x=1", true},
        {"https://[2001:db8::1]/tsr", true},
        {"http://127.0.0.1:8080/tsr", true},
        {"http://127.12.0.1/", true},
        {"http://[::1]:8080/tsr", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://localhost:3180/granted", true},
        {"http://LOCALHOST/", true},
        {"http://timestamp.digicert.com", false},
        {"http://freetsa.org/tsr", false},
        {"http://10.0.0.1/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        // Other spellings of 127.0.0.1 that some readers still take.
        {"http://127.1/", false},
        {"http://2130706433/", false},
        {"http://0x7f.0.0.1/", false},
        {"http://0177.0.0.1/", false},
        // Names that only begin or end like this computer.
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost.evil.example/", false},
        {"http://evil-localhost/", false},
        {"http://127.0.0.1./", false},
        // User information hides the real host, or pretends to be it.
        {"https://evil@127.0.0.1/", false},
        {"http://evil@127.0.0.1/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://localhost:80@evil.example/", false},
        {"http://127.0.0.1\\@evil.example/", false},
        {"http://127.0.0.1#@evil.example/", false},
        {"http://127.0.0.1%40evil.example/", false},
        // Garbage.
        {"", false},
        {"timestamp.digicert.com", false},
        {"//127.0.0.1/", false},
        {"https://", false},
        {"https:///tsr", false},
        {"https://:443/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://tsa.example:/", false},
        {"https://tsa.example:443x/", false},
        {"https://tsa.example:99999/", false},
        {"http://127.0.0.1:0/", false},
        {"https://tsa example/", false},
        {" https://tsa.example/", false},
        {"https://tsa.example/\n", false},
        {"https://ts\xc3\xa4.example/", false},
        {"http://[::1/", false},
        {"http://[not-an-address]/", false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(TimestampAuthority::addressAllowed(each.url), each.allowed) << each.url;
    }
}

TEST_F(Timestamps, nothing_is_sent_to_an_address_that_is_not_allowed) {
    // tsa.test is on the gate's list, so only the address rule can stop this. It acts before the
    // gate is asked: a refusal by the gate would have left one entry in attempts().
    const TimestampAuthority plain{"Plain", "http://tsa.test/stamp", &gate};
    EXPECT_EQ(failureOf([&] { plain.token(digest, nonce, now); }), FailureCase::insecure);
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(gate.attempts().empty());
}

TEST_F(Timestamps, tokens_must_answer_this_request) {
    // Another digest in the imprint.
    answer = [](const HttpRequest& request) {
        DER::Bytes query = bytesOf(request.body);
        // From the end, the flag takes 3 bytes and the nonce 10 (tag, length, eight bytes), so the
        // last digest byte sits at size - 14 and this is the one before it. A nonce of another
        // length would shift that. The token that comes back is properly signed, but for another
        // digest.
        query[query.size() - 15] ^= 0x01; // inside the hashed message
        return reply(200, respond(testAuthority(), timestamp_responder::stringOf(query)));
    };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::mismatch);

    // A reply made for another nonce, as a replayed answer would be.
    const std::string earlier =
        timestamp_responder::stringOf(TimestampAuthority::request(digest, fromHex("01 02 03")));
    // Made once outside the lambda, so the retry gets the same stale bytes. The digest matches;
    // only the nonce differs.
    const DER::Bytes replayed = respond(testAuthority(), earlier);
    answer = [&](const HttpRequest&) { return reply(200, replayed); };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::mismatch);

    // No nonce at all, only version and serial number.
    answer = [](const HttpRequest& request) {
        return reply(200, granted(signedToken(testAuthority(),
                                              tstInfoFor(request.body, "20250615120000Z", false))));
    };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::mismatch);

    // The nonce standing as the serial number instead of in its own place.
    answer = [](const HttpRequest& request) {
        // The nonce is put fourth, where the serial number belongs, and nothing follows genTime. A
        // search for just any integer equal to the nonce would accept this token; the place has to
        // count as well.
        const std::vector<DER::Node> query = DER::parse(bytesOf(request.body)).children();
        const DER::Bytes info = DER::sequence(
            {DER::integer(std::int64_t{1}), DER::oid("1.2.3.4.1"), query[1].encoded,
             query[2].encoded, DER::tlv(0x18, sign_test_kit::textBytes("20250615120000Z"))});
        return reply(200, granted(signedToken(testAuthority(), info)));
    };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::mismatch);

    // A hand-made token that answers properly is taken.
    answer = [](const HttpRequest& request) {
        return reply(200, granted(signedToken(testAuthority(),
                                              tstInfoFor(request.body, "20250615120000Z"))));
    };
    EXPECT_NO_THROW(authority().token(digest, nonce, now));
}

TEST_F(Timestamps, tokens_must_be_signed_by_the_time_stamping_certificate_they_carry) {
    // Signed by a certificate without the time-stamping purpose.
    static const Authority anyone(false);
    // Imprint and nonce are right here, so the certificate's missing purpose is what fails.
    // `anyone` needs no capture because it is static.
    answer = [](const HttpRequest& request) {
        return reply(200,
                     granted(signedToken(anyone, tstInfoFor(request.body, "20250615120000Z"))));
    };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::unverified);
    EXPECT_EQ(requests, 2);

    // A signed TSTInfo changed afterwards: the time moved by a year.
    answer = [](const HttpRequest& request) {
        DER::Bytes response = respond(testAuthority(), request.body);
        const DER::Node token = DER::parse(response).children()[1];
        const std::vector<DER::Node> fields =
            TimestampAuthority::tstInfo(token.encoded)->children();
        const auto genTime = std::find_if(fields.begin(), fields.end(),
                                          [](const DER::Node& field) { return field.tag == 0x18; });
        // Offset 5 skips tag, length and three year digits. Flipping the low bit of the fourth
        // digit turns 5 into 4 or 6 into 7, so the text stays a readable time of the same length
        // and only the signed digest no longer fits.
        const auto at = std::search(response.begin(), response.end(), genTime->encoded.begin(),
                                    genTime->encoded.end());
        *(at + 5) ^= 0x01;
        return reply(200, response);
    };
    EXPECT_EQ(failureOf([&] { authority().token(digest, nonce, now); }), FailureCase::unverified);

    // A token that carries no certificate cannot be checked, so it is not taken.
    const DER::Bytes stripped = [] {
        const std::string query =
            timestamp_responder::stringOf(TimestampAuthority::request(digest, nonce));
        const DER::Node token = DER::parse(respond(testAuthority(), query)).children()[1];
        const DER::Node signedData = *token.child(1)->child(0);
        std::vector<DER::Bytes> kept;
        for (const DER::Node& part : signedData.children()) {
            // Among the direct children of SignedData, tag 0xA0 marks the certificates. The rest
            // is kept byte for byte, and the outer sequences are built again so that their lengths
            // fit.
            if (part.tag != 0xA0) {
                kept.push_back(part.encoded);
            }
        }
        return DER::sequence({token.child(0)->encoded, DER::context(0, DER::sequence(kept), true)});
    }();
    EXPECT_TRUE(TimestampAuthority::tstInfo(stripped));
    EXPECT_FALSE(TimestampAuthority::verifies(stripped));
}

// A token holding a TSTInfo and certificates, its signature left out: what
// `read` looks at.
DER::Bytes readableToken(const std::string& genTime, const std::vector<DER::Bytes>& certificates) {
    // Imprint and serial number are left out, so `read` has to find genTime without them.
    const DER::Bytes info = DER::sequence({DER::integer(std::int64_t{1}), DER::oid("1.2.3.4.1"),
                                           DER::tlv(0x18, sign_test_kit::textBytes(genTime))});
    const DER::Bytes encapsulated = DER::sequence(
        {DER::oid("1.2.840.113549.1.9.16.1.4"), DER::context(0, DER::octetString(info), true)});
    // The two empty sets stand where the digest algorithms and the signers go, so these tokens
    // name no signer.
    const DER::Bytes signedData =
        DER::sequence({DER::integer(std::int64_t{3}), DER::set({}), encapsulated,
                       DER::context(0, DER::joined(certificates), true), DER::set({})});
    return DER::sequence({DER::oid("1.2.840.113549.1.7.2"), DER::context(0, signedData, true)});
}

TEST_F(Timestamps, reading_takes_the_first_fourteen_digits_and_the_signers_organisation) {
    using namespace std::chrono;
    const Instant expected(sys_days(2025y / 6 / 15) + 12h + 30min + 5s);
    // The fraction is dropped, 05.25 becoming 5 seconds. Without a certificate the stamp still has
    // a time, but no authority name.
    const std::optional<TimestampAuthority::Stamp> fractional =
        TimestampAuthority::read(readableToken("20250615123005.25Z", {}));
    ASSERT_TRUE(fractional);
    EXPECT_EQ(fractional->time, expected);
    EXPECT_FALSE(fractional->authority);
    EXPECT_FALSE(TimestampAuthority::read(readableToken("2025061512300Z", {})));
    EXPECT_FALSE(TimestampAuthority::read(readableToken("2025061512A005Z", {})));
    EXPECT_FALSE(TimestampAuthority::read(sign_test_kit::textBytes("not a token")));

    const sign_test_kit::TestKey key = sign_test_kit::makeKey("P-256");
    const DER::Bytes named =
        sign_test_kit::makeCertificate(key, sign_test_kit::named("Stamp Unit", "Time Office"));
    const DER::Bytes bare = sign_test_kit::makeCertificate(key, sign_test_kit::named("Bare Unit"));
    // The organisation is preferred, and the unit's own name serves when there is none. The first
    // readable certificate decides: `bare` before `named` gives Bare Unit, and the empty sequence
    // 30 00 is passed over.
    EXPECT_EQ(TimestampAuthority::read(readableToken("20250615123005Z", {named}))->authority,
              "Time Office");
    EXPECT_EQ(TimestampAuthority::read(readableToken("20250615123005Z", {bare, named}))->authority,
              "Bare Unit");
    EXPECT_EQ(TimestampAuthority::read(readableToken("20250615123005Z", {fromHex("30 00"), bare}))
                  ->authority,
              "Bare Unit");
}

TEST(TimestampChoices, the_built_in_services_and_the_stored_choice) {
    const std::vector<TimestampAuthority>& choices = TimestampAuthority::choices();
    std::vector<std::string> names;
    for (const TimestampAuthority& choice : choices) {
        names.push_back(choice.name);
        EXPECT_EQ(choice.gate, &NetworkGate::shared());
        const std::optional<UrlParts> url = parseUrl(choice.url);
        ASSERT_TRUE(url);
        EXPECT_TRUE(NetworkAllowList::hosts(NetworkPurpose::timestamp)->contains(url->host))
            << choice.url;
        EXPECT_EQ(url->scheme, "https");
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"DigiCert", "Sectigo", "GlobalSign", "Certum", "FreeTSA"}));
    // digicert() has to refer to the list's first element itself, not to a copy, so the order of
    // the names above matters.
    EXPECT_EQ(&TimestampAuthority::digicert(), &choices.front());

    const std::shared_ptr<Store> store = Store::inMemory();
    // With nothing stored the first service is the default. A stored name that is not in the list,
    // or text that is not JSON, gives no authority at all instead of falling back to it.
    EXPECT_EQ(TimestampAuthority::chosen(*store)->name, "DigiCert");
    const auto choose = [&](const std::string& json) {
        store->writer().write([&](Connection& connection) {
            Store::setSetting(TimestampAuthority::settingKey, json, std::nullopt, now, connection);
        });
        return TimestampAuthority::chosen(*store);
    };
    EXPECT_EQ(choose("\"FreeTSA\"")->name, "FreeTSA");
    EXPECT_FALSE(choose("\"\""));
    EXPECT_FALSE(choose("\"Nobody\""));
    EXPECT_FALSE(choose("not json"));
}

} // namespace timestamp_authority_test
} // namespace rz
