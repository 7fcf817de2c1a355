// Sealed-file throughput on a 256 MiB plaintext (sealing, opening into memory,
// opening chunk by chunk, and both through the streaming reader and writer),
// each beside OpenSSL's own AES-256-GCM on the same bytes in the same 64 KiB
// messages, then one scrypt derivation at N = 2^17, r = 8, p = 1 by our code
// and by OpenSSL's. Prints the best of five runs of each, timed in the
// thread's CPU time so that other work on the computer weighs less; MB are
// 10^6 bytes.
// The goals: at least 1,000 MB/s on one core, whole-file sealing and opening
// in memory at OpenSSL's speed into a fresh buffer, and scrypt within 1.1 ×
// OpenSSL.

#include "core/Preferences.h"
#include "kdf/Scrypt.h"
#include "store/Store.h"
#include "store/crypto/FileCipher.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

constexpr std::size_t fileSize = std::size_t{256} << 20;
constexpr int runs = 5;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double start = threadSeconds();
        work();
        best = std::min(best, threadSeconds() - start);
    }
    return best;
}

void report(const char* what, double seconds, double reference = 0) {
    std::printf("%-34s %8.0f MB/s  (%.3f s)", what, fileSize / seconds / 1e6, seconds);
    if (reference > 0) {
        std::printf("  %.2f of OpenSSL", reference / seconds);
    }
    std::printf("\n");
}

// OpenSSL's AES-256-GCM alone over the plaintext in the sealed format's 64 KiB
// messages, each with its nonce, 48 bytes of associated data and a tag: the
// cipher's own speed, with no key derivation, chain or file format around it.
// `fresh` writes into newly allocated memory each run, given the same 2 MiB
// page advice as the sealed-file code (what a whole-file seal or open must
// do: the kernel clears every fresh page), otherwise into one buffer reused
// across runs.
double opensslSeconds(std::span<const std::uint8_t> input, bool encrypt, bool fresh) {
    const std::array<std::uint8_t, 32> key{};
    std::array<std::uint8_t, 12> nonce{};
    std::array<std::uint8_t, 48> associated{};
    std::array<std::uint8_t, 16> tag{};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    std::unique_ptr<std::uint8_t[]> reused(new std::uint8_t[input.size()]);
    std::memset(reused.get(), 0, input.size());
    const double seconds = bestSeconds([&] {
        std::unique_ptr<std::uint8_t[]> made;
        std::uint8_t* out = reused.get();
        if (fresh) {
            made.reset(new std::uint8_t[input.size()]);
            out = made.get();
            constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
            const auto start =
                (reinterpret_cast<std::uintptr_t>(out) + hugePage - 1) & ~(hugePage - 1);
            const auto end =
                (reinterpret_cast<std::uintptr_t>(out) + input.size()) & ~(hugePage - 1);
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        }
        constexpr std::size_t message = rz::FileCipher::chunkSize;
        for (std::size_t at = 0; at < input.size(); at += message) {
            const int length = static_cast<int>(std::min(message, input.size() - at));
            int written = 0;
            nonce[11] = static_cast<std::uint8_t>(at / message);
            EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, nonce.data(), -1);
            EVP_CipherUpdate(context, nullptr, &written, associated.data(),
                             static_cast<int>(associated.size()));
            EVP_CipherUpdate(context, out + at, &written, input.data() + at, length);
            if (encrypt) {
                EVP_CipherFinal_ex(context, out + at + written, &written);
                EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
            }
        }
        if (out[input.size() / 2] == 0x42 && tag[0] == 0x42) {
            std::printf(" ");
        }
    });
    EVP_CIPHER_CTX_free(context);
    return seconds;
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

    const double encryptReused = opensslSeconds(plaintext, true, false);
    const double encryptFresh = opensslSeconds(plaintext, true, true);
    const double decryptReused = opensslSeconds(plaintext, false, false);
    const double decryptFresh = opensslSeconds(plaintext, false, true);
    report("OpenSSL encrypt (reused buffer)", encryptReused);
    report("OpenSSL encrypt (fresh buffer)", encryptFresh);
    report("OpenSSL decrypt (reused buffer)", decryptReused);
    report("OpenSSL decrypt (fresh buffer)", decryptFresh);

    std::vector<std::uint8_t> sealed;
    report("seal (in memory)", bestSeconds([&] {
               sealed.clear();
               sealed.shrink_to_fit();
               sealed = cipher.seal(plaintext);
           }),
           encryptFresh);

    std::vector<std::uint8_t> opened;
    report("open (in memory)", bestSeconds([&] {
               opened.clear();
               opened.shrink_to_fit();
               opened = cipher.open(sealed);
           }),
           decryptFresh);
    if (opened != plaintext) {
        std::fprintf(stderr, "opened bytes differ from the plaintext\n");
        return 1;
    }

    std::uint64_t checksum = 0;
    report("open (chunk by chunk)", bestSeconds([&] {
               cipher.open(sealed,
                           [&](std::span<const std::uint8_t> chunk) { checksum += chunk[0]; });
           }),
           decryptReused);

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

    {
        // Through an encrypted store on disk: the file is read from the
        // system's cache, so the figure is the store's own work.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rz-sealed-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        const std::filesystem::path folder = pattern;
        {
            const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                           rz::Scrypt::Params{1024, 8, 1}};
            const auto store = rz::Store::open(folder / "store", keyring,
                                               {"bench", std::make_shared<rz::MemoryPreferences>()},
                                               rz::Instant{});
            int written = 0;
            report("Store::writeFile", bestSeconds([&] {
                       store->writeFile(plaintext,
                                        "originals/2025/f" + std::to_string(written++) + ".pdf");
                   }));
            report("Store::readFile", bestSeconds([&] {
                       opened.clear();
                       opened.shrink_to_fit();
                       opened = store->readFile("originals/2025/f0.pdf");
                   }),
                   decryptFresh);
            if (opened != plaintext) {
                std::fprintf(stderr, "the store read back other bytes\n");
                return 1;
            }
        }
        std::filesystem::remove_all(folder);
    }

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
