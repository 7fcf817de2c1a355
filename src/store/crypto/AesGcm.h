#pragma once

#include "store/crypto/SymmetricKey.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct evp_cipher_ctx_st;

namespace rz {

// AES-256-GCM under one key, in one direction, with a 12-byte nonce and a
// 16-byte tag. The key schedule is made once; each message only sets its
// nonce. Failures are returned, not thrown, so that each caller reports them
// as its own; the context is freed, which wipes the key schedule, when the
// object goes. One object is used by one thread at a time.
class AesGcm {
public:
    static constexpr std::size_t nonceSize = 12;
    static constexpr std::size_t tagSize = 16;

    enum class Direction { sealing, opening };

    AesGcm(std::span<const std::uint8_t, SymmetricKey::size> key, Direction direction);
    ~AesGcm();
    AesGcm(const AesGcm&) = delete;
    AesGcm& operator=(const AesGcm&) = delete;

    // False when OpenSSL refused the context or the key.
    explicit operator bool() const { return context_ != nullptr; }

    // Encrypts `plain` to `out` (as long as `plain`) and writes the tag to
    // `tag`; false when OpenSSL refuses. For an object made for sealing.
    bool seal(const std::uint8_t* nonce, std::span<const std::uint8_t> associated,
              std::span<const std::uint8_t> plain, std::uint8_t* out, std::uint8_t* tag);

    // Decrypts `sealed` to `plain` (as long as `sealed`); false when the tag
    // does not verify, and `plain` holds nothing to use then. For an object
    // made for opening.
    bool open(const std::uint8_t* nonce, std::span<const std::uint8_t> associated,
              std::span<const std::uint8_t> sealed, const std::uint8_t* tag, std::uint8_t* plain);

private:
    evp_cipher_ctx_st* context_ = nullptr;
};

} // namespace rz
