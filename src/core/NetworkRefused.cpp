/*
 * Builds the two texts of a refused contact: an English diagnostic, made once in the constructor,
 * and a sentence for the user, made anew on each description() call from the stored destination
 * and reason.
 */
#include "core/NetworkRefused.h"

#include "core/Localized.h"

namespace rz {
namespace {

using Reason = NetworkRefused::Reason;

constexpr auto reasons = rawTextCases<Reason>({
    {Reason::off, "off"},
    {Reason::paused, "paused"},
    {Reason::notListed, "not-listed"},
});

// A paused mailbox gives, for example, "network contact refused (paused): mail-server
// imap.example.org:993".
std::string diagnostic(const NetworkDestination& destination, NetworkRefused::Reason reason) {
    return "network contact refused (" + std::string(toRaw(reason)) +
           "): " + destination.description();
}

} // namespace

// The base is initialised first, so the diagnostic reads `destination` before it is moved into the
// member.
NetworkRefused::NetworkRefused(NetworkDestination destination, Reason reason)
    : Error(diagnostic(destination, reason)), destination_(std::move(destination)),
      reason_(reason) {}

std::string NetworkRefused::description() const {
    const std::string host =
        destination_.host.empty()
            ? L("an unnamed server", {}, "Stands for a server's name in a refusal when it has none")
            : destination_.host;
    switch (reason_) {
    case Reason::off:
        return L("Rizozazez Zudur didn't contact %@: %@ is off in Settings › Network.",
                 {host, title(destination_.purpose)},
                 "A network contact was refused; the first value is a server's name, the second "
                 "the name of the switched-off kind of contact");
    case Reason::paused:
        return L("Rizozazez Zudur didn't contact %@: this mailbox is paused. Resume it on the "
                 "Sources screen.",
                 {host}, "A network contact was refused; the value is a mail server's name");
    case Reason::notListed:
        break;
    }
    // notListed breaks out of the switch to here, so every path returns a sentence. The policy
    // also gives this reason for a destination without a host, which then appears as "an unnamed
    // server".
    return L("Rizozazez Zudur didn't contact %@: it isn't on the list in Settings › Network.",
             {host}, "A network contact was refused; the value is a server's name");
}

RZ_RAW_TEXT_CASES(Reason, reasons);

} // namespace rz
