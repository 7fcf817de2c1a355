// Sealed-file throughput on a 256 MiB plaintext (sealing, opening into memory,
// opening chunk by chunk, and both through the streaming reader and writer),
// then one scrypt derivation at N = 2^17, r = 8, p = 1 by our code and by
// OpenSSL's. Prints the best of three runs of each; MB are 10^6 bytes. The
// goals: at least 1,000 MB/s on one core, and scrypt within 1.1 × OpenSSL.

#include "kdf/Scrypt.h"
#include "store/crypto/FileCipher.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t fileSize = std::size_t{256} << 20;
constexpr int runs = 3;

double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void report(const char* what, double seconds) {
    std::printf("%-34s %8.0f MB/s  (%.3f s)\n", what, fileSize / seconds / 1e6, seconds);
}

rz::SymmetricKey benchKey() {
    std::array<std::uint8_t, rz::SymmetricKey::size> bytes{};
    bytes.fill(0x5a);
    return rz::SymmetricKey(bytes);
}

} // namespace

int main() {
    const rz::FileCipher cipher(benchKey());
    std::vector<std::uint8_t> plaintext(fileSize);
    for (std::size_t i = 0; i < plaintext.size(); ++i) {
        plaintext[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    }

    std::vector<std::uint8_t> sealed;
    report("seal (in memory)", bestSeconds([&] { sealed = cipher.seal(plaintext); }));

    std::vector<std::uint8_t> opened;
    report("open (in memory)", bestSeconds([&] { opened = cipher.open(sealed); }));
    if (opened != plaintext) {
        std::fprintf(stderr, "opened bytes differ from the plaintext\n");
        return 1;
    }

    std::uint64_t checksum = 0;
    report("open (chunk by chunk)", bestSeconds([&] {
               cipher.open(sealed,
                           [&](std::span<const std::uint8_t> chunk) { checksum += chunk[0]; });
           }));

    std::vector<std::uint8_t> streamedOut(sealed.size());
    report("seal (reader and writer)", bestSeconds([&] {
               std::size_t in = 0;
               std::size_t out = 0;
               cipher.seal(
                   static_cast<std::int64_t>(plaintext.size()),
                   [&](std::span<std::uint8_t> buffer) {
                       std::memcpy(buffer.data(), plaintext.data() + in, buffer.size());
                       in += buffer.size();
                   },
                   [&](std::span<const std::uint8_t> bytes) {
                       std::memcpy(streamedOut.data() + out, bytes.data(), bytes.size());
                       out += bytes.size();
                   });
           }));
    report("open (reader)", bestSeconds([&] {
               std::size_t in = 0;
               cipher.open(
                   static_cast<std::int64_t>(streamedOut.size()),
                   [&](std::span<std::uint8_t> buffer) {
                       std::memcpy(buffer.data(), streamedOut.data() + in, buffer.size());
                       in += buffer.size();
                   },
                   [&](std::span<const std::uint8_t> chunk) { checksum += chunk[0]; });
           }));

    const std::string password =
        "legal winner thank year wave sausage worth useful legal winner thank year "
        "wave sausage worth useful legal winner thank year wave sausage worth title";
    const std::vector<std::uint8_t> passwordBytes(password.begin(), password.end());
    const std::vector<std::uint8_t> salt(32, 0x17);
    const rz::Scrypt::Params params = rz::Scrypt::Params::standard();

    std::vector<std::uint8_t> ours;
    const double oursSeconds =
        bestSeconds([&] { ours = rz::Scrypt::derive(passwordBytes, salt, params, 32); });
    std::vector<std::uint8_t> theirs(32);
    const double opensslSeconds = bestSeconds([&] {
        if (EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(),
                           static_cast<std::uint64_t>(params.n),
                           static_cast<std::uint64_t>(params.r),
                           static_cast<std::uint64_t>(params.p), std::uint64_t{1} << 30,
                           theirs.data(), theirs.size()) != 1) {
            std::fprintf(stderr, "OpenSSL refused the scrypt parameters\n");
            std::exit(1);
        }
    });
    if (ours != theirs) {
        std::fprintf(stderr, "our scrypt and OpenSSL's disagree\n");
        return 1;
    }
    std::printf("scrypt N=2^17 r=8 p=1: ours %.3f s, OpenSSL %.3f s, ratio %.2f\n", oursSeconds,
                opensslSeconds, oursSeconds / opensslSeconds);
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(checksum));
    return 0;
}
