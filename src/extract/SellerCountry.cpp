#include "extract/SellerCountry.h"

#include "ocr/Pattern.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace rz::Extractor {
namespace {

// How much each piece of evidence weighs for its country.
constexpr double taxIDWeight = 3.0;
constexpr double addressWeight = 2.5;
constexpr double nameWeight = 2.0;
constexpr double postcodeWeight = 1.5;
constexpr double phoneWeight = 1.5;
// "+1" is dialled for the United States and Canada alike.
constexpr double sharedPrefixWeight = 1.0;
constexpr double languageWeight = 1.0;
// The business's own address and number stand on what it receives.
constexpr double ownCountryShare = 0.5;

struct Named {
    std::string_view pattern;
    std::string_view country;
};

// Countries by their names in their own and the main European languages.
constexpr std::array<Named, 34> countryNames = {{
    {"united states(?: of america)?|[eé]tats[- ]unis|estados unidos|vereinigte staaten", "US"},
    {"deutschland|germany|allemagne|alemania|germania|duitsland", "DE"},
    {"france|frankreich|francia|frankrijk", "FR"},
    {"united kingdom|great britain|england|scotland|royaume[- ]uni|vereinigtes k[oö]nigreich",
     "GB"},
    {"espa[ñn]a|spain|espagne|spanien", "ES"},
    {"italia|italy|italie|italien", "IT"},
    {"nederland|netherlands|pays[- ]bas|niederlande|the holland", "NL"},
    {"belgique|belgi[eë]|belgium|belgien", "BE"},
    {"schweiz|suisse|svizzera|switzerland", "CH"},
    {"[oö]sterreich|austria|autriche", "AT"},
    {"portugal", "PT"},
    {"ireland|[eé]ire|irlande", "IE"},
    {"luxembourg|luxemburg", "LU"},
    {"canada|ontario|qu[eé]bec|british columbia|alberta|manitoba|nova scotia", "CA"},
    {"australia", "AU"},
    {"new zealand", "NZ"},
    {"singapore", "SG"},
    {"malaysia|selangor|darul ehsan|kuala lumpur|johor|darul takzim|pulau "
     "pinang|penang|perak|kedah|"
     "kelantan|melaka|negeri sembilan|pahang|terengganu|sabah|sarawak|putrajaya",
     "MY"},
    {"india|bengaluru|bangalore|mumbai|new delhi|maharashtra|karnataka|tamil nadu", "IN"},
    {"japan|nippon|日本", "JP"},
    {"vi[eệ]t ?nam", "VN"},
    {"south africa", "ZA"},
    {"colombia", "CO"},
    {"guatemala", "GT"},
    {"m[eé]xico", "MX"},
    {"maroc|morocco|marokko", "MA"},
    {"hong kong", "HK"},
    {"danmark|denmark", "DK"},
    {"sverige|sweden", "SE"},
    {"norge|norway", "NO"},
    {"polska|poland", "PL"},
    {"[cč]esk[aá] republika|czech republic|czechia", "CZ"},
    {"united arab emirates|dubai", "AE"},
    {"saudi arabia|riyadh|jeddah|المملكة العربية السعودية|السعودية|الرياض|جدة", "SA"},
}};

// International dialling codes.
const std::map<std::string, std::string, std::less<>>& callingCodes() {
    static const std::map<std::string, std::string, std::less<>> codes = {
        {"1", "US"},   {"20", "EG"},  {"27", "ZA"},  {"30", "GR"},  {"31", "NL"},  {"32", "BE"},
        {"33", "FR"},  {"34", "ES"},  {"36", "HU"},  {"39", "IT"},  {"40", "RO"},  {"41", "CH"},
        {"43", "AT"},  {"44", "GB"},  {"45", "DK"},  {"46", "SE"},  {"47", "NO"},  {"48", "PL"},
        {"49", "DE"},  {"52", "MX"},  {"54", "AR"},  {"55", "BR"},  {"56", "CL"},  {"57", "CO"},
        {"60", "MY"},  {"61", "AU"},  {"62", "ID"},  {"63", "PH"},  {"64", "NZ"},  {"65", "SG"},
        {"66", "TH"},  {"81", "JP"},  {"82", "KR"},  {"84", "VN"},  {"86", "CN"},  {"90", "TR"},
        {"91", "IN"},  {"212", "MA"}, {"213", "DZ"}, {"216", "TN"}, {"351", "PT"}, {"352", "LU"},
        {"353", "IE"}, {"358", "FI"}, {"420", "CZ"}, {"502", "GT"}, {"852", "HK"}, {"966", "SA"},
        {"971", "AE"},
    };
    return codes;
}

// The country a language is mostly written in, for a page that shows
// nothing else; English and Arabic are written in too many.
std::optional<std::string_view> countryOfLanguage(std::string_view language) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> table = {{
        {"de", "DE"},
        {"fr", "FR"},
        {"es", "ES"},
        {"it", "IT"},
        {"nl", "NL"},
        {"pt", "PT"},
        {"ja", "JP"},
        {"vi", "VN"},
    }};
    for (const auto& [code, country] : table) {
        if (code == language) {
            return country;
        }
    }
    return std::nullopt;
}

class Weights {
public:
    explicit Weights(std::string_view own) : own_(own) {}
    void add(std::string_view country, double weight) {
        weights_[std::string(country)] += country == own_ ? weight * ownCountryShare : weight;
    }
    std::optional<std::string> best() const {
        const std::pair<const std::string, double>* first = nullptr;
        double second = 0;
        for (const auto& entry : weights_) {
            if (!first || entry.second > first->second) {
                second = first ? first->second : 0;
                first = &entry;
            } else {
                second = std::max(second, entry.second);
            }
        }
        if (!first || first->second < languageWeight || first->second <= second) {
            return std::nullopt;
        }
        return first->first;
    }

private:
    std::string own_;
    std::map<std::string, double> weights_;
};

// Telephone numbers written with their international prefix ("+49 5251
// 12345", "+1 (650) 555-0100"): at least six figures follow the code.
void phoneEvidence(std::string_view text, Weights& weights) {
    static const Pattern prefix("(?<![\\p{L}\\d+])\\+\\s?\\(?(\\d{1,3})");
    for (const PatternMatch& match : prefix.ranges(text)) {
        const std::string_view digits = match.groupText(1, text);
        std::size_t figures = 0;
        for (std::size_t at = match.range.end; at < text.size(); ++at) {
            const char c = text[at];
            if (c >= '0' && c <= '9') {
                ++figures;
            } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') {
                break;
            }
        }
        for (std::size_t length = digits.size(); length > 0; --length) {
            const auto found = callingCodes().find(digits.substr(0, length));
            if (found == callingCodes().end()) {
                continue;
            }
            if (figures + (digits.size() - length) >= 6) {
                weights.add(found->second, length == 1 ? sharedPrefixWeight : phoneWeight);
            }
            break;
        }
    }
}

void addressEvidence(std::string_view text, Weights& weights) {
    // A state's two capitals before its ZIP code, a province's before its
    // postal code of letters and figures.
    static const Pattern usState(
        "(?<![\\p{L}\\d])(?:AL|AK|AZ|AR|CA|CO|CT|DE|DC|FL|GA|HI|ID|IL|IN|IA|KS|KY|LA|ME|MD|MA|MI|"
        "MN|MS|MO|MT|NE|NV|NH|NJ|NM|NY|NC|ND|OH|OK|OR|PA|RI|SC|SD|TN|TX|UT|VT|VA|WA|WV|WI|WY)"
        "\\.?,?\\s{1,3}\\d{5}(?:-\\d{4})?(?![\\p{L}\\d])",
        Pattern::Matching::caseSensitive);
    static const Pattern caProvince(
        "(?<![\\p{L}\\d])(?:AB|BC|MB|NB|NL|NS|NT|NU|ON|PE|QC|SK|YT)\\.?,?\\s{1,3}"
        "[ABCEGHJ-NPRSTVXY]\\d[A-Z]\\s?\\d[A-Z]\\d(?![\\p{L}\\d])",
        Pattern::Matching::caseSensitive);
    // An Australian state's letters before its four-figure postcode.
    static const Pattern auState(
        "(?<![\\p{L}\\d])(?:NSW|VIC|QLD|SA|WA|TAS|ACT|NT),?\\s{1,3}\\d{4}(?![\\p{L}\\d])",
        Pattern::Matching::caseSensitive);
    // A British postcode: its outward code, a space, its inward code.
    static const Pattern gbPostcode(
        "(?<![\\p{L}\\d])[A-Z]{1,2}\\d[A-Z\\d]?\\s\\d[ABD-HJLNP-UW-Z]{2}(?![\\p{L}\\d])",
        Pattern::Matching::caseSensitive);
    // A town's postcode written with its country's letter ("D-33100
    // Paderborn", "CH-8001 Zürich").
    static const Pattern lettered(
        "(?<![\\p{L}\\d])(D|F|A|CH|B|L|I|E|P|NL)-\\s?\\d{4,5}(?=\\s+\\p{Lu})",
        Pattern::Matching::caseSensitive);
    static const std::map<std::string, std::string, std::less<>> letters = {
        {"D", "DE"}, {"F", "FR"}, {"A", "AT"}, {"CH", "CH"}, {"B", "BE"},
        {"L", "LU"}, {"I", "IT"}, {"E", "ES"}, {"P", "PT"},  {"NL", "NL"}};
    // The country's name in capitals that are also words elsewhere.
    static const Pattern capitalsUS("(?<![\\p{L}])(?:USA|U\\.S\\.A\\.?)(?![\\p{L}])",
                                    Pattern::Matching::caseSensitive);
    static const Pattern capitalsGB("(?<![\\p{L}])U\\.?K\\.?(?![\\p{L}])",
                                    Pattern::Matching::caseSensitive);
    // Japan's postal mark before its postcode.
    static const Pattern japanPost("〒\\s?\\d{3}-?\\d{4}");
    // Germany's letters before a postcode and its town ("DE 50667 Köln",
    // "DE-33100 Paderborn") are no Delaware: an American ZIP code follows
    // its town and state, it does not stand before a town's name.
    static const Pattern germanPostcode("(?<![\\p{L}\\d])DE[- ]?\\d{5}(?=\\s+\\p{Lu}\\p{Ll})",
                                        Pattern::Matching::caseSensitive);
    const std::vector<PatternMatch> german = germanPostcode.ranges(text);
    const std::vector<PatternMatch> states = usState.ranges(text);
    if (std::any_of(states.begin(), states.end(), [&](const PatternMatch& match) {
            return std::none_of(german.begin(), german.end(), [&](const PatternMatch& postcode) {
                return postcode.range.start == match.range.start;
            });
        })) {
        weights.add("US", addressWeight);
    }
    if (!german.empty()) {
        weights.add("DE", postcodeWeight);
    }
    if (caProvince.foundIn(text)) {
        weights.add("CA", addressWeight);
    }
    if (auState.foundIn(text)) {
        weights.add("AU", addressWeight);
    }
    if (gbPostcode.foundIn(text)) {
        weights.add("GB", postcodeWeight);
    }
    for (const PatternMatch& match : lettered.ranges(text)) {
        weights.add(letters.at(std::string(match.groupText(1, text))), postcodeWeight);
    }
    if (capitalsUS.foundIn(text)) {
        weights.add("US", nameWeight);
    }
    if (capitalsGB.foundIn(text)) {
        weights.add("GB", nameWeight);
    }
    if (japanPost.foundIn(text)) {
        weights.add("JP", addressWeight);
    }
    for (const Named& named : countryNames) {
        const Pattern& pattern =
            Pattern::shared("(?<![\\p{L}])(?:" + std::string(named.pattern) + ")(?![\\p{L}])");
        if (pattern.foundIn(text)) {
            weights.add(named.country, nameWeight);
        }
    }
}

// A goods and services tax number of twelve figures is Malaysia's ("GST ID
// : 001234567890", "GST Reg No. 000987654321"): the other countries with a
// GST write theirs otherwise (Singapore's with letters, India's GSTIN of
// fifteen signs, Australia's ABN of eleven figures, Canada's nine figures
// and "RT"). Only India names its number a GSTIN and levies the tax in a
// central and a state or territory part (CGST, SGST, UTGST) or as one
// integrated tax between states (IGST): the label and the parts name India
// however a scan reads the number beside them.
void gstEvidence(std::string_view text, Weights& weights) {
    static const Pattern twelveFigures(
        "(?<![\\p{L}])gst(?![\\p{L}])[^\\d\\n]{0,24}(?<![\\d\\p{L}])\\d{12}(?![\\d\\p{L}])");
    if (twelveFigures.foundIn(text)) {
        weights.add("MY", taxIDWeight);
    }
    static const Pattern indiasNames("(?<![\\p{L}])(?:gstin|cgst|sgst|utgst|igst)(?![\\p{L}])");
    if (indiasNames.foundIn(text)) {
        weights.add("IN", taxIDWeight);
    }
}

// A date with slashes that reads only month first ("07/20/2020") is written
// in the United States' order. Canada writes dates so too, so it weighs as
// little as the "+1" both countries share: a Canadian address outweighs it,
// and another country's least evidence leaves the country open.
void dateOrderEvidence(std::string_view text, Weights& weights) {
    static const Pattern monthFirst("(?<![\\d/.\\-])(?:0?[1-9]|1[0-2])/(?:1[3-9]|2\\d|3[01])/"
                                    "(?:\\d{4}|\\d{2})(?![\\d/])");
    if (monthFirst.foundIn(text)) {
        weights.add("US", sharedPrefixWeight);
    }
}

} // namespace

std::optional<std::string> sellerCountry(const std::vector<ExLine>& lines,
                                         const std::vector<TaxID>& taxIDs,
                                         const std::optional<std::string>& language,
                                         std::string_view businessCountry) {
    Weights weights(businessCountry);
    std::vector<std::string> counted;
    for (const TaxID& id : taxIDs) {
        // Each country's numbers count once: an invoice prints its seller's
        // number in its header and again in its footer.
        if (id.country.size() == 2 &&
            std::find(counted.begin(), counted.end(), id.country) == counted.end()) {
            counted.push_back(id.country);
            weights.add(id.country == "EL" ? "GR" : id.country, taxIDWeight);
        }
    }
    // Every line is read once as a whole: evidence found on several lines
    // counts once.
    std::string text;
    for (const ExLine& line : lines) {
        text += line.text;
        text += '\n';
    }
    phoneEvidence(text, weights);
    addressEvidence(text, weights);
    gstEvidence(text, weights);
    dateOrderEvidence(text, weights);
    if (language) {
        if (const auto country = countryOfLanguage(*language)) {
            weights.add(*country, languageWeight);
        }
    }
    return weights.best();
}

std::optional<Currency> currencyOfCountry(std::string_view country) {
    static constexpr std::array<std::string_view, 20> euroArea = {
        "AT", "BE", "CY", "DE", "EE", "ES", "FI", "FR", "GR", "HR",
        "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PT", "SI", "SK"};
    if (std::find(euroArea.begin(), euroArea.end(), country) != euroArea.end()) {
        return Currency::fromCode("EUR");
    }
    static const std::map<std::string, std::string, std::less<>> own = {
        {"AE", "AED"}, {"AR", "ARS"}, {"AU", "AUD"}, {"BR", "BRL"}, {"CA", "CAD"}, {"CH", "CHF"},
        {"CL", "CLP"}, {"CN", "CNY"}, {"CO", "COP"}, {"CZ", "CZK"}, {"DK", "DKK"}, {"DZ", "DZD"},
        {"EG", "EGP"}, {"GB", "GBP"}, {"GT", "GTQ"}, {"HK", "HKD"}, {"HU", "HUF"}, {"ID", "IDR"},
        {"IN", "INR"}, {"JP", "JPY"}, {"KR", "KRW"}, {"MA", "MAD"}, {"MX", "MXN"}, {"MY", "MYR"},
        {"NO", "NOK"}, {"NZ", "NZD"}, {"PH", "PHP"}, {"PL", "PLN"}, {"RO", "RON"}, {"SA", "SAR"},
        {"SE", "SEK"}, {"SG", "SGD"}, {"TH", "THB"}, {"TN", "TND"}, {"TR", "TRY"}, {"US", "USD"},
        {"VN", "VND"}, {"ZA", "ZAR"}};
    const auto found = own.find(country);
    return found == own.end() ? std::nullopt : Currency::fromCode(found->second);
}

bool printedWithDollarSign(const Currency& currency) {
    static constexpr std::array<std::string_view, 12> codes = {
        "USD", "CAD", "AUD", "NZD", "SGD", "HKD", "MXN", "TWD", "COP", "CLP", "ARS", "UYU"};
    return std::find(codes.begin(), codes.end(), currency.code()) != codes.end();
}

} // namespace rz::Extractor
