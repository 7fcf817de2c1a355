/*
 * Sets up what the loopback authority needs, then starts it: two self-signed time-stamping
 * certificates, an openssl configuration and a serial file go into a workshop directory, whose
 * path the Python server is given. The server's PORT line supplies `port`, and tests reach the one
 * instance through `loopback()`.
 */
#pragma once

#include "OpenSslTool.h"
#include "sign/SignTestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A loopback RFC 3161 authority (timestamp_authority.py) whose every answer
// `openssl ts -reply` makes with a test key and certificate, started once
// for the whole test program.
namespace rz::loopback_authority {

class LoopbackAuthority {
public:
    LoopbackAuthority() {
        const auto makeSigner = [&](const std::string& name, const std::string& subject,
                                    const std::vector<std::string>& key) {
            std::vector<std::string> command = {
                "openssl", "req",
                "-x509",   "-nodes",
                "-keyout", work.file(name + ".key"),
                "-out",    work.file(name + ".pem"),
                "-subj",   subject,
                "-days",   "2",
                "-addext", "extendedKeyUsage=critical,timeStamping"};
            // Puts the key options at index 3, after `-x509`, so for "tsa" the command begins
            // openssl req -x509 -newkey rsa:2048.
            command.insert(command.begin() + 3, key.begin(), key.end());
            const openssl_tool::Result made = work.run(command);
            EXPECT_EQ(made.status, 0) << made.output;
        };
        makeSigner("tsa", "/O=Test Time Office/CN=Test TSA", {"-newkey", "rsa:2048"});
        makeSigner("rogue", "/CN=Rogue TSA",
                   {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"});
        work.run({"openssl", "x509", "-in", work.file("tsa.pem"), "-outform", "DER", "-out",
                  work.file("tsa.der")});
        const std::string configuration =
            "[ tsa ]\ndefault_tsa = tsa_config\n[ tsa_config ]\nserial = " + work.file("serial") +
            "\ncrypto_device = builtin\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
            "other_policies = 1.2.3.4.2\ndigests = sha256\naccuracy = secs:1\nordering = yes\n"
            "tsa_name = yes\ness_cert_id_chain = no\ness_cert_id_alg = sha256\n";
        work.write("tsa.cnf", sign_test_kit::textBytes(configuration));
        work.write("serial", sign_test_kit::textBytes("01\n"));
        server = std::make_unique<testing::PeerProcess>(std::vector<std::string>{
            RZ_PYTHON3, RZ_SOURCE_DIR "/tests/sign/peers/timestamp_authority.py", work.file("")});
        // Waits for the server to announce its port, so no test asks it too early. Without an
        // announcement the expectation fails and `port` becomes "0" instead of an empty optional
        // being read.
        const std::optional<std::string> announced = server->waitForLine("PORT ");
        EXPECT_TRUE(announced) << "the timestamp authority did not start";
        port = announced ? *announced : "0";
    }

    // Declared before `server`, so the process object is destroyed first and the workshop it works
    // in after it.
    openssl_tool::Workshop work;
    std::unique_ptr<testing::PeerProcess> server;
    std::string port;
};

// The first call starts the server; later calls get the same object, which lasts until the program
// exits.
inline LoopbackAuthority& loopback() {
    static LoopbackAuthority authority;
    return authority;
}

} // namespace rz::loopback_authority
