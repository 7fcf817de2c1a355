#pragma once

#include "bundle/HelperThread.h"
#include "export/ZipOutput.h"
#include "store/Hashing.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace rz {

// An output that takes the SHA-256 of the bytes it passes on, so that a
// written archive's digest needs no second read of it. The bytes are gathered
// in buffers of a quarter megabyte; each full one goes to the output while a
// helper thread digests it, so that the writer waits for neither the digest
// nor, most of the time, the helper.
class DigestedOutput : public ZipOutput {
public:
    explicit DigestedOutput(ZipOutput& output);
    // Waits for the helper; what is gathered and not yet passed on is dropped.
    ~DigestedOutput() override;
    DigestedOutput(const DigestedOutput&) = delete;
    DigestedOutput& operator=(const DigestedOutput&) = delete;

    std::uint64_t offset() const override;
    // Throws what the output throws; the output then may have taken some of
    // the bytes, and the digest is of no use.
    void write(std::span<const std::uint8_t> bytes) override;
    // Passes the rest on; the digest, as lower-case hexadecimal, of
    // everything written. Once; the output stays open.
    std::string finish();

    static constexpr std::size_t bufferSize = 256 * 1024;

private:
    std::size_t takeFree();
    void flush();
    void digest();
    void stop();

    ZipOutput& output_;
    Hashing::Sha256 digest_;
    std::array<std::vector<std::uint8_t>, 3> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::size_t> free_{0, 1, 2};
    std::deque<std::size_t> ready_;
    std::size_t filling_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
    HelperThread digesting_;
};

} // namespace rz
