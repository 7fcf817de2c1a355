// DNS answers and autoconfiguration files come from outside: reading them
// must never crash or read past the data, a record's host must be a plain
// host name, and a file's server must carry a host of the allowed characters,
// lower-cased.
#include "sources/MailDNS.h"
#include "sources/MailServerLookup.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isPlainHost(std::string_view host, bool upperCaseAllowed) {
    for (char c : host) {
        const bool letter = (c >= 'a' && c <= 'z') || (upperCaseAllowed && c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '.' &&
            !(upperCaseAllowed && c == '_')) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        const auto message =
            std::make_shared<const std::vector<std::uint8_t>>(data + 1, data + size);
        for (std::uint16_t type : {rz::SystemDNS::typeMX, rz::SystemDNS::typeSRV}) {
            for (const rz::SystemDNS::Record& record :
                 rz::SystemDNS::answerRecords(message, type)) {
                require(record.offset + record.length <= message->size());
                if (auto mx = rz::SystemDNS::parseMX(record)) {
                    require(isPlainHost(mx->host, true));
                }
                if (auto srv = rz::SystemDNS::parseSRV(record)) {
                    require(isPlainHost(srv->host, true));
                }
            }
        }
    } else {
        for (const rz::MailServerSettings& settings :
             rz::MailServerLookup::parseAutoconfig(rest, "jo@example.test")) {
            require(!settings.host.empty() && isPlainHost(settings.host, false));
            require(settings.origin == rz::MailServerSettings::Origin::autoconfig(""));
        }
    }
    return 0;
}
