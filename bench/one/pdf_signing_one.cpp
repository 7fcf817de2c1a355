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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes mapped, not copied: a scanned document runs to megabytes,
// which a copy would first zero and then read.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file) {
        const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat facts {};
        if (descriptor < 0 || fstat(descriptor, &facts) != 0 || facts.st_size <= 0) {
            if (descriptor >= 0) {
                close(descriptor);
            }
            return;
        }
        void* mapped = mmap(nullptr, static_cast<std::size_t>(facts.st_size), PROT_READ,
                            MAP_PRIVATE, descriptor, 0);
        close(descriptor);
        if (mapped != MAP_FAILED) {
            data_ = static_cast<const std::uint8_t*>(mapped);
            size_ = static_cast<std::size_t>(facts.st_size);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (data_ != nullptr) {
            munmap(const_cast<std::uint8_t*>(data_), size_);
        }
    }
    bool mapped() const { return data_ != nullptr; }
    rz::DER::ByteView bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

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
    const MappedFile pdf(in);
    if (!pdf.mapped()) {
        std::fprintf(stderr, "%s could not be read\n", in.c_str());
        return 1;
    }
    const rz::PAdES::Signed made =
        rz::PAdES::sign(pdf.bytes(), identity, {.signerName = "Nadia Benali", .now = now});
    writeFile(argv[4], made.bytes);
    return 0;
}
