// A hostile IMAP server can answer anything: the client reading a session from
// it must never crash, never hang, and fail only with its own error.
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "mail/TransferDecoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Hands out the fuzz input as what the server sends, in small chunks, then
// the end of the stream; whatever the client writes is dropped.
class StreamTransport : public rz::IMAPTransport {
public:
    explicit StreamTransport(std::string_view stream) : stream_(stream) {}
    void open() override {}
    void send(std::string_view) override {}
    std::optional<std::string> receive(std::chrono::milliseconds) override {
        const std::size_t count = std::min<std::size_t>(stream_.size(), 7 + stream_.size() % 13);
        std::string chunk(stream_.substr(0, count));
        stream_.remove_prefix(count);
        return chunk;
    }
    void close() noexcept override {}
    void startTLS() override {}

private:
    std::string_view stream_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool startTLS = (data[0] & 1) != 0;
    rz::IMAPClient::Timing timing;
    timing.idleRenewal = std::chrono::milliseconds(0);
    rz::IMAPClient client(std::make_unique<StreamTransport>(std::string_view(
                              reinterpret_cast<const char*>(data) + 1, size - 1)),
                          startTLS, timing);
    try {
        client.connect();
        client.login("user", "password");
        client.enableQResync();
        client.folders();
        client.status("INBOX");
        client.examine("INBOX", true, rz::ResumePoint{1, 2});
        const auto uids = client.uids(std::nullopt, "1:*");
        client.summaries(uids);
        client.part(1, "1", "base64");
        client.idle();
    } catch (const rz::IMAPError&) {
    } catch (const rz::TransferDecodingError&) {
    }
    client.logout();
    return 0;
}
