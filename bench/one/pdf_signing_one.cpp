// Signs one PDF without a timestamp and exits: the process a user starts per
// file, timed by pdf_signing_bench against `openssl cms -sign` on the same
// bytes with the same key. Linked with only what signing calls.
//
// `pdf_signing_one KEY CERTIFICATE IN OUT`: KEY is the P-256 key as PKCS #8
// DER and CERTIFICATE the certificate as DER. `pdf_signing_one - - IN OUT`
// first makes both beside IN, with their PEM copies for openssl.

#include "sign/Certificates.h"
#include "sign/PAdES.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::filesystem::file_size(file), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const std::filesystem::path& file, const rz::DER::Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command) {
    return std::system(command.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s KEY CERTIFICATE IN OUT\n", argv[0]);
        return 2;
    }
    const rz::Instant now{std::chrono::seconds(1'741'176'000)};
    const std::string keyFile = argv[1];
    const std::string certificateFile = argv[2];
    const std::filesystem::path in = argv[3];
    std::optional<rz::SigningKey> key;
    rz::DER::Bytes certificate;
    if (keyFile == "-") {
        key = rz::SigningKey::generateP256();
        certificate = rz::Certificates::selfSignedCertificate(*key, "Nadia Benali", "Atelier Lune",
                                                              "MA", now);
        const std::filesystem::path folder = in.parent_path();
        writeFile(folder / "key.der", key->pkcs8());
        writeFile(folder / "certificate.der", certificate);
        const std::string at = folder.empty() ? std::string() : folder.string() + "/";
        if (run("openssl x509 -inform DER -in " + at + "certificate.der -out " + at +
                "certificate.pem") != 0 ||
            run("openssl pkey -inform DER -in " + at + "key.der -out " + at + "key.pem") != 0) {
            std::fprintf(stderr, "openssl could not read the key or certificate\n");
            return 1;
        }
    } else {
        const std::string der = readFile(keyFile);
        key = rz::SigningKey::fromPkcs8(rz::DER::Bytes(der.begin(), der.end()));
        const std::string read = readFile(certificateFile);
        certificate.assign(read.begin(), read.end());
    }
    if (!key) {
        std::fprintf(stderr, "the key could not be read\n");
        return 1;
    }
    const rz::SoftwareIdentity identity(*key, certificate);
    const std::string pdf = readFile(in);
    const rz::PAdES::Signed made = rz::PAdES::sign(
        rz::DER::ByteView(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()), identity,
        {.signerName = "Nadia Benali", .now = now});
    writeFile(argv[4], made.bytes);
    return 0;
}
