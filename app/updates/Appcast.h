#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// An update feed: an RSS document whose items are releases. A release names
// its version in a "version" or "shortVersionString" element or attribute of
// the enclosure (in any namespace), and where to get it in its "link".
struct Appcast {
    struct Release {
        std::string version; // the version people read ("2.4.1")
        std::string link;    // the release's page, as the feed gives it
    };

    std::string link; // the channel's page
    std::vector<Release> releases;

    // The feed read from its bytes; none when they are no well-formed RSS
    // document. Nothing outside the bytes is ever loaded.
    static std::optional<Appcast> read(std::string_view bytes);

    // The release with the highest version; none without releases.
    std::optional<Release> newest() const;
};

// Orders two versions part by part ("2.10" after "2.9", "2.0" equal to "2"):
// parts are split at ".", "-" and "+" and between digits and letters; parts
// of digits compare as numbers, letters as text, and a release comes after
// its pre-releases ("2.0" after "2.0-beta"). Negative, zero or positive.
int compareVersions(std::string_view left, std::string_view right);

} // namespace rz
