/*
 * Reads an update feed into releases and puts their versions in order. Appcast::read runs expat
 * over the bytes, and its callbacks pass each tag and piece of text to one AppcastReader, which
 * tracks its place by depth: the root is 1, the channel 2, an item 3 and the item's children 4. A
 * release is added when its item closes. newest then picks among the releases with
 * compareVersions, which splits both versions into parts and compares them pair by pair.
 */
#include "updates/Appcast.h"

#include "extract/ExpatParser.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace rz {

namespace {

// The local part of a name as expat gives it with namespaces on.
std::string_view appcastLocalName(const XML_Char* name) {
    // Expat joins the namespace, the local name and possibly a prefix with the separator. Writing
    // it as "|", both "uri|version" and "uri|version|p" give "version", and a name without a
    // separator is returned whole. The result points into `name`.
    std::string_view text(name);
    const auto first = text.find(ExpatParser::namespaceSeparator);
    if (first == std::string_view::npos) {
        return text;
    }
    text.remove_prefix(first + 1);
    return text.substr(0, text.find(ExpatParser::namespaceSeparator));
}

bool isVersionName(std::string_view local) {
    return local == "shortVersionString" || local == "version";
}

// Text of nothing but whitespace comes back empty, which callers treat as not given.
std::string trimmedText(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Reads the feed as expat reports it. Elements are counted by depth so that
// only the channel's and the items' own children are taken.
struct AppcastReader {
    Appcast feed;
    bool sawRss = false;
    // Raised first thing in `start` and lowered last in `end`, so an element sees the same depth
    // in both.
    int depth = 0;
    bool inChannel = false;
    bool inItem = false;
    int itemDepth = 0;
    // The characters since the last tag, opening or closing. Text before a nested element is
    // therefore dropped: "a<b>c</b>d" leaves only "d" for the outer element.
    std::string text;
    // The item being read: its link and its versions by where they came from.
    std::string itemLink;
    std::string shortVersion;
    std::string version;

    void start(const XML_Char* name, const XML_Char** attributes) {
        ++depth;
        text.clear();
        const std::string_view local = appcastLocalName(name);
        if (depth == 1) {
            // Only the root element decides this; read refuses a document with any other root,
            // even a well-formed one.
            sawRss = local == "rss";
            return;
        }
        if (depth == 2 && local == "channel") {
            inChannel = true;
            return;
        }
        if (inChannel && depth == 3 && local == "item") {
            inItem = true;
            itemDepth = depth;
            // Emptied for each item, or one without a version would take over that of the item
            // before it.
            itemLink.clear();
            shortVersion.clear();
            version.clear();
            return;
        }
        if (inItem && depth == itemDepth + 1 && local == "enclosure") {
            // Expat passes attributes as names and values in turn, ended by a null, hence the step
            // of two.
            for (const XML_Char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
                const std::string_view attributeName = appcastLocalName(attribute[0]);
                // An attribute only fills a version that is still empty, while an element in `end`
                // replaces it. So an element with text wins over the enclosure whichever comes
                // first.
                if (attributeName == "shortVersionString" && shortVersion.empty()) {
                    shortVersion = trimmedText(attribute[1]);
                } else if (attributeName == "version" && version.empty()) {
                    version = trimmedText(attribute[1]);
                }
            }
        }
    }

    void end(const XML_Char* name) {
        const std::string_view local = appcastLocalName(name);
        if (inItem && depth == itemDepth + 1) {
            // An empty "link" (such as Atom's, which has its address in an
            // attribute) leaves what the feed said before.
            if (local == "link" && !trimmedText(text).empty()) {
                itemLink = trimmedText(text);
            } else if (isVersionName(local)) {
                std::string& target = local == "version" ? version : shortVersion;
                target = trimmedText(text);
            }
        } else if (inItem && depth == itemDepth) {
            inItem = false;
            // The short version is preferred: with "2.4.1" and "2041" the release is named
            // "2.4.1". An item with neither adds no release.
            std::string named = !shortVersion.empty() ? shortVersion : version;
            if (!named.empty()) {
                feed.releases.push_back({std::move(named), itemLink});
            }
        } else if (inChannel && depth == 3 && local == "link" && !trimmedText(text).empty()) {
            feed.link = trimmedText(text);
        } else if (depth == 2 && local == "channel") {
            inChannel = false;
        }
        text.clear();
        --depth;
    }
};

void XMLCALL startAppcastElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<AppcastReader*>(data)->start(name, attributes);
}

void XMLCALL endAppcastElement(void* data, const XML_Char* name) {
    static_cast<AppcastReader*>(data)->end(name);
}

void XMLCALL appcastCharacters(void* data, const XML_Char* characters, int length) {
    auto* reader = static_cast<AppcastReader*>(data);
    // No element of a feed that is read holds more than a line or two.
    if (reader->text.size() < 4096) {
        reader->text.append(characters, static_cast<std::size_t>(length));
    }
}

bool isVersionDigit(char c) {
    return c >= '0' && c <= '9';
}

// A version's parts, split at ".", "-" and "+" and where digits meet letters
// ("beta10" is "beta" and "10").
std::vector<std::string_view> versionParts(std::string_view version) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character to close the final part; the end is tested first, so
    // nothing is read beyond it.
    for (std::size_t i = 0; i <= version.size(); ++i) {
        if (i == version.size() || version[i] == '.' || version[i] == '-' || version[i] == '+') {
            parts.push_back(version.substr(start, i - start));
            start = i + 1;
        } else if (i > start && isVersionDigit(version[i]) != isVersionDigit(version[i - 1])) {
            parts.push_back(version.substr(start, i - start));
            start = i;
        }
    }
    return parts;
}

bool allDigits(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), isVersionDigit);
}

// Compares digits without converting them, so a number of any length cannot overflow. Leading
// zeros go first, then the longer number is the greater: "010" becomes "10" and beats "9". "0" and
// "000" both become empty and are equal.
int compareNumbers(std::string_view left, std::string_view right) {
    left.remove_prefix(std::min(left.find_first_not_of('0'), left.size()));
    right.remove_prefix(std::min(right.find_first_not_of('0'), right.size()));
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

int compareParts(std::string_view left, std::string_view right) {
    const bool leftNumber = allDigits(left);
    const bool rightNumber = allDigits(right);
    if (leftNumber && rightNumber) {
        return compareNumbers(left, right);
    }
    if (leftNumber != rightNumber) {
        // A number comes after text in the same place, so "2.1" is later than "2.beta". An empty
        // part counts as text here.
        return leftNumber ? 1 : -1;
    }
    const int order = left.compare(right);
    return order < 0 ? -1 : (order == 0 ? 0 : 1);
}

} // namespace

std::optional<Appcast> Appcast::read(std::string_view bytes) {
    ExpatParser parser(true);
    AppcastReader reader;
    XML_SetUserData(parser.handle(), &reader);
    XML_SetElementHandler(parser.handle(), startAppcastElement, endAppcastElement);
    XML_SetCharacterDataHandler(parser.handle(), appcastCharacters);
    const bool parsed = parser.parseAll(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // A parse error discards the releases gathered up to then, so a feed cut off halfway gives
    // none rather than a partial list.
    if (!parsed || !reader.sawRss) {
        return std::nullopt;
    }
    return std::move(reader.feed);
}

std::optional<Appcast::Release> Appcast::newest() const {
    const auto found =
        std::max_element(releases.begin(), releases.end(), [](const auto& a, const auto& b) {
            return compareVersions(a.version, b.version) < 0;
        });
    if (found == releases.end()) {
        return std::nullopt;
    }
    return *found;
}

int compareVersions(std::string_view left, std::string_view right) {
    const auto leftParts = versionParts(left);
    const auto rightParts = versionParts(right);
    const std::size_t count = std::max(leftParts.size(), rightParts.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasLeft = i < leftParts.size();
        const bool hasRight = i < rightParts.size();
        if (hasLeft && hasRight) {
            if (const int order = compareParts(leftParts[i], rightParts[i]); order != 0) {
                return order;
            }
            continue;
        }
        // A part the other version lacks: numbers against an absent 0, and a
        // part with letters (a pre-release) before the release itself.
        const std::string_view extra = hasLeft ? leftParts[i] : rightParts[i];
        // The sign favours the side with the extra part. "2.0.1" against "2.0" has the extra "1"
        // on the left and gives 1. "2.0" against "2.0-beta" has "beta" on the right, so the sign
        // is -1 and its negation below gives 1: the release is later.
        const int sign = hasLeft ? 1 : -1;
        if (allDigits(extra)) {
            if (compareNumbers(extra, "0") != 0) {
                return sign;
            }
            // An extra zero decides nothing and the next part is looked at, so "2.0.0" equals "2"
            // but "2.0.1" is still later.
            continue;
        }
        return -sign;
    }
    return 0;
}

} // namespace rz
