#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

struct evp_md_ctx_st;
struct evp_md_st;

namespace rz {

// Lower-case hexadecimal SHA-256 digests.
namespace Hashing {

// A digest of bytes that arrive in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything given so far; once only.
    std::string hexDigest();

private:
    evp_md_ctx_st* context_;
};

// OpenSSL's SHA-256, fetched once for the process rather than looked up again
// for every digest: a bundle takes thousands of them. Never changed, so
// threads share it.
const evp_md_st* sha256Algorithm();

std::string sha256Hex(std::span<const std::uint8_t> bytes);
// The file's bytes as they are on disk, read in 1 MiB pieces. Throws
// std::filesystem::filesystem_error when it cannot be opened or read.
std::string sha256Hex(const std::filesystem::path& file);

} // namespace Hashing

} // namespace rz
