/*
 * Downloads published rates through the network gate and reports trouble as an error that carries
 * the host, except a refusal of the asked address itself, which passes through unchanged. get
 * makes the request, checks status and size, and repairs the text. ecb and bamLatest pick the
 * address, hand that text to a parser and treat an empty result as unreadable. ecb then converts
 * the parsed euro rates into the wanted currency.
 */
#include "core/Localized.h"
#include "core/NetworkDestination.h"
#include "core/NetworkRefused.h"
#include "rates/RateFetcher.h"

namespace rz {
namespace {

// The bytes as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string replacingIllFormedUtf8(std::string_view bytes) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrower second-byte ranges shut out overlong forms (E0, F0), surrogates (ED)
            // and values above U+10FFFF (F4).
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A stray continuation byte, C0, C1, or F5 and above can't start a sequence, so this
            // one byte is replaced and reading resumes at the next.
            out += replacement;
            ++i;
            continue;
        }
        // The longest valid start of the sequence is replaced as one.
        std::size_t good = 1;
        // good counts the bytes that fit, the lead included. For E2 82 41 it stops at 2, so those
        // two bytes become one U+FFFD and 41 is then read as the letter A. Input that ends
        // mid-sequence stops it the same way.
        while (good < length && i + good < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + good]);
            const bool fits = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!fits) {
                break;
            }
            ++good;
        }
        if (good == length) {
            out.append(bytes.substr(i, length));
        } else {
            out += replacement;
        }
        i += good;
    }
    return out;
}

std::string hostOf(std::string_view address) {
    return NetworkDestination::fromUrl(NetworkPurpose::exchangeRates, address).host;
}

} // namespace

// The base class is initialised first, so the message is built from host before host is moved into
// host_.
RateFetcher::Failure::Failure(Case errorCase, std::string host)
    : Error(std::string(errorCase == Case::unreachable ? "RateFetcher.Failure.unreachable: "
                                                       : "RateFetcher.Failure.unreadable: ") +
            host),
      case_(errorCase), host_(std::move(host)) {}

RateFetcher::Failure RateFetcher::Failure::unreachable(std::string host) {
    return Failure(Case::unreachable, std::move(host));
}

RateFetcher::Failure RateFetcher::Failure::unreadable(std::string host) {
    return Failure(Case::unreadable, std::move(host));
}

std::optional<std::string> RateFetcher::Failure::errorCaseName() const {
    return case_ == Case::unreachable ? "unreachable" : "unreadable";
}

std::string RateFetcher::Failure::description() const {
    if (case_ == Case::unreachable) {
        return L("%@ couldn't be reached. Check the connection, or enter the rate yourself.",
                 {host_}, "The inserted value is a website's host name.");
    }
    return L("%@ answered with something Rizozazez Zudur couldn't read. Enter the rate yourself "
             "for now.",
             {host_}, "The inserted value is a website's host name.");
}

std::string RateFetcher::get(std::string_view address, NetworkGate& gate, Instant now,
                             std::size_t bodyLimit) {
    HttpRequest request;
    request.url = std::string(address);
    request.headers = {{"User-Agent", "Rizozazez Zudur"}};
    request.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(requestTimeout);
    const NetworkDestination asked =
        NetworkDestination::fromUrl(NetworkPurpose::exchangeRates, address);
    HttpReply reply;
    try {
        reply = gate.data(request, NetworkPurpose::exchangeRates, std::nullopt, false, now);
    } catch (const NetworkRefused& refused) {
        // The user's policy refusing the bank itself is theirs to see; a
        // redirect elsewhere that the policy refuses means the bank could
        // not be reached where it should be.
        if (refused.destination() == asked) {
            throw;
        }
        throw Failure::unreachable(asked.host);
    } catch (const std::exception&) {
        throw Failure::unreachable(asked.host);
    }
    // A body of exactly bodyLimit bytes passes. The limit counts raw bytes; replacement can turn
    // one ill-formed byte into three, so the returned text may be longer.
    if (reply.response.statusCode != 200 || reply.body.size() > bodyLimit) {
        throw Failure::unreachable(asked.host);
    }
    return replacingIllFormedUtf8(reply.body);
}

std::vector<ExchangeRate> RateFetcher::ecb(LocalDate day, const Currency& base, LocalDate today,
                                           NetworkGate& gate, Instant now, const Addresses& at) {
    // A day exactly 84 days before today still uses the recent feed and 85 takes the history; a
    // day after today gives a negative difference, hence the recent feed.
    const bool history = today.dayNumber() - day.dayNumber() > recentFeedDays;
    const std::string& address = history ? at.ecbHistory : at.ecbRecent;
    const std::string text = get(address, gate, now, feedBodyLimit);
    // Held at firstDayNumber, so a day less than a week after it doesn't ask for an earlier one.
    const LocalDate first =
        LocalDate::fromDayNumber(std::max(LocalDate::firstDayNumber, day.dayNumber() - windowDays));
    const auto rates = parseECB(text, first, day);
    // Tested before toBase: a feed that was read but doesn't list base gives an empty result, not
    // a failure.
    if (rates.empty()) {
        throw Failure::unreadable(hostOf(address));
    }
    return toBase(rates, base);
}

std::vector<ExchangeRate> RateFetcher::bamLatest(NetworkGate& gate, Instant now,
                                                 const Addresses& at) {
    const std::string page = get(at.bam, gate, now, pageBodyLimit);
    auto rates = parseBAM(page);
    if (rates.empty()) {
        throw Failure::unreadable(hostOf(at.bam));
    }
    return rates;
}

} // namespace rz
