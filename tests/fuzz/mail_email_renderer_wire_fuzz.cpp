// Any bytes read as the e-mail renderer process's answer, or as a request:
// the renderer lays out e-mails from outside, so what it sends back is read
// as untrusted. Lengths and counts beyond the bytes at hand must be refused
// before anything is made of them.
#include "mail/EmailRendererWire.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)rz::EmailRendererWire::readAnswer(bytes);
    (void)rz::EmailRendererWire::readRequest(bytes);
    (void)rz::EmailRendererWire::announcedLength(bytes);
    return 0;
}
