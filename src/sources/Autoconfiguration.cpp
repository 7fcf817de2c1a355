// Reading mail-client autoconfiguration files (format version 1.1): each
// incomingServer element describes one server through its hostname, port,
// socketType and username children. Only incoming IMAP servers are taken.

#include "core/NetworkDestination.h"
#include "sources/MailServerLookup.h"

#include <algorithm>
#include <expat.h>
#include <limits>
#include <map>
#include <memory>

namespace rz {
namespace {

using ServerFields = std::map<std::string, std::string>;

// The state of one parse: the completed servers, the one being read, and the
// character data since the last element boundary.
struct AutoconfigReader {
    // Filled in document order, each server when its element closes.
    std::vector<ServerFields> servers;
    // Engaged only while an incomingServer element is open, so a hostname or port outside one,
    // such as in an outgoingServer element, is ignored.
    std::optional<ServerFields> current;
    std::string text;

    // expat passes the attributes as name, value, name, value and then a null pointer, hence the
    // step of two. A server without a type attribute is kept with an empty type, and imapServer
    // drops it later.
    void start(std::string_view element, const XML_Char** attributes) {
        if (element == "incomingServer") {
            std::string type;
            for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
                if (std::string_view(attribute[0]) == "type") {
                    type = attribute[1];
                    break;
                }
            }
            // One that opens inside another replaces it.
            current = ServerFields{{"type", type}};
        }
        // Drops the blanks and text before this tag, so that a child's value begins with its own
        // characters.
        text.clear();
    }

    void end(std::string_view element) {
        if (element == "incomingServer") {
            if (current) {
                servers.push_back(std::move(*current));
            }
            // Moving the map out leaves the optional engaged, so it has to be reset. After a
            // nested server closes, the outer one's remaining children and its end tag find
            // nothing to add to.
            current.reset();
        } else if (current && (element == "hostname" || element == "port" ||
                               element == "socketType" || element == "username")) {
            // The first of each within one server counts.
            current->try_emplace(std::string(element), trimmedAutoconfigText(text));
        }
        text.clear();
    }

    static std::string trimmedAutoconfigText(std::string_view value) {
        constexpr std::string_view blanks = " \t\r\n\v\f";
        const std::size_t first = value.find_first_not_of(blanks);
        if (first == std::string_view::npos) {
            return {};
        }
        // For "  ab " the first non-blank is at 2 and the last at 3, which gives a length of 2.
        return std::string(value.substr(first, value.find_last_not_of(blanks) - first + 1));
    }
};

void XMLCALL startAutoconfigElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<AutoconfigReader*>(data)->start(name, attributes);
}

void XMLCALL endAutoconfigElement(void* data, const XML_Char* name) {
    static_cast<AutoconfigReader*>(data)->end(name);
}

// expat may hand over one run of text in several calls and without a terminating null, so the
// pieces are appended by length and read only at the end tag.
void XMLCALL autoconfigCharacters(void* data, const XML_Char* characters, int length) {
    static_cast<AutoconfigReader*>(data)->text.append(characters, static_cast<std::size_t>(length));
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// `placeholder` must not be empty: find would then match at every position and the loop would not
// end.
std::string replacedAll(std::string text, std::string_view placeholder, std::string_view value) {
    std::size_t at = 0;
    while ((at = text.find(placeholder, at)) != std::string::npos) {
        text.replace(at, placeholder.size(), value);
        // The search resumes behind the inserted value, so a value that contains the placeholder
        // itself is not expanded again.
        at += value.size();
    }
    return text;
}

// Refuses a colon with a port, an IPv6 literal, and a percent sign left over from a placeholder
// that `filled` does not know.
bool isAutoconfigHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
}

// A port written as a decimal number of 0 to 65535, with an optional "+".
std::optional<std::uint16_t> autoconfigPort(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // Five digits are enough for 65535 and keep the number below at 99999 or less, so it cannot
    // overflow. "+993" reads as 993, while "000993" is refused for its length.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// `address` is only a view, so the caller's text must outlive this value.
struct Placeholders {
    std::string_view address;
    std::string localPart;
    std::string domain;

    std::string filled(const std::string& text) const {
        std::string result = replacedAll(text, "%EMAILADDRESS%", address);
        result = replacedAll(std::move(result), "%EMAILLOCALPART%", localPart);
        result = replacedAll(std::move(result), "%EMAILDOMAIN%", domain);
        return AutoconfigReader::trimmedAutoconfigText(result);
    }
};

// Turns one server's raw fields into settings, or into nothing when it is not IMAP, has no usable
// host name or offers no encryption. A bad port or user name does not drop the server.
std::optional<MailServerSettings> imapServer(const ServerFields& fields,
                                             const Placeholders& placeholders) {
    const auto field = [&](const char* name) -> std::optional<std::string> {
        if (auto found = fields.find(name); found != fields.end()) {
            return found->second;
        }
        return std::nullopt;
    };
    if (lowercasedHost(field("type").value_or("")) != "imap") {
        return std::nullopt;
    }
    const std::optional<std::string> hostname = field("hostname");
    if (!hostname) {
        return std::nullopt;
    }
    // Filled before the check, because "imap.%EMAILDOMAIN%" would fail it for its percent signs.
    const std::string host = placeholders.filled(*hostname);
    if (!isAutoconfigHostName(host)) {
        return std::nullopt;
    }
    MailServerSettings settings;
    const std::string socketType = upperAscii(field("socketType").value_or(""));
    if (socketType == "SSL" || socketType == "TLS") {
        settings.security = ServerAddress::Security::tls;
        settings.port = 993;
    } else if (socketType == "STARTTLS") {
        settings.security = ServerAddress::Security::startTLS;
        settings.port = 143;
    } else {
        // Plain IMAP, or no socket type at all, would send the password in the clear.
        return std::nullopt;
    }
    // A missing or unreadable port, such as "70000", keeps the default set above: 993 for TLS, 143
    // for STARTTLS.
    if (std::optional<std::uint16_t> port = autoconfigPort(field("port").value_or(""))) {
        settings.port = *port;
    }
    if (std::optional<std::string> username = field("username")) {
        std::string filled = placeholders.filled(*username);
        // The user name stays unset when it is empty or just the address, so a set one means that
        // the login differs from the address.
        if (!filled.empty() && filled != placeholders.address) {
            settings.username = std::move(filled);
        }
    }
    settings.provider = MailServerLookup::providerForHost(host).value_or("generic");
    settings.host = lowercasedHost(host);
    settings.origin = MailServerSettings::Origin::autoconfig("");
    return settings;
}

} // namespace

// Works in two stages: expat fills the reader with raw fields, then each server is converted with
// the address's parts put in. Results keep document order and duplicates.
std::vector<MailServerSettings> MailServerLookup::parseAutoconfig(std::string_view bytes,
                                                                  std::string_view address) {
    // Declared outside the block because the parser holds a pointer to it and must be gone first.
    AutoconfigReader reader;
    {
        // No namespace processing: element names are compared as written.
        // expat resolves no external entity and bounds entity expansion.
        std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
        if (!parser) {
            return {};
        }
        XML_SetUserData(parser.get(), &reader);
        XML_SetElementHandler(parser.get(), startAutoconfigElement, endAutoconfigElement);
        XML_SetCharacterDataHandler(parser.get(), autoconfigCharacters);
        // XML_Parse takes its length as an int, so the size is tested before the cast. XML_TRUE
        // marks the input as complete, which makes a truncated or empty document an error.
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
            XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) !=
                XML_STATUS_OK) {
            // Servers completed before the error are dropped too: a malformed document yields
            // none.
            return {};
        }
    }

    Placeholders placeholders{address, {}, domain(address)};
    // The first non-empty piece between at signs, or the whole address.
    std::string_view rest = address;
    placeholders.localPart = std::string(address);
    while (!rest.empty()) {
        const std::size_t at = rest.find('@');
        if (at != 0) {
            placeholders.localPart = std::string(rest.substr(0, at));
            break;
        }
        rest.remove_prefix(1);
    }

    std::vector<MailServerSettings> found;
    for (const ServerFields& fields : reader.servers) {
        if (std::optional<MailServerSettings> settings = imapServer(fields, placeholders)) {
            found.push_back(std::move(*settings));
        }
    }
    return found;
}

} // namespace rz
