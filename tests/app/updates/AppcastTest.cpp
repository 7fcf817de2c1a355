/*
 * Checks version ordering and feed reading on text built in the tests, with no network. Results of
 * compareVersions are matched by equality, so it has to return exactly 1, 0 or -1. What
 * Appcast::read returns tests false for a refused document, and otherwise holds the channel's link
 * and the releases in document order. The last test feeds it hostile entity declarations.
 */
#include "updates/Appcast.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace appcast_test {

TEST(VersionOrder, versions_compare_part_by_part_as_numbers) {
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    // Parts compare as numbers, so 2.10 beats 2.9 because 10 is more than 9. A missing part counts
    // as zero (2.0 equals 2), and a suffix such as -beta sorts before the plain version.
    const Case cases[] = {
        {"2.10", "2.9", 1},
        {"2.0", "2", 0},
        {"2.0.1", "2", 1},
        {"1.9.9", "2.0", -1},
        {"2.0-beta", "2.0", -1},
        {"2.0-beta2", "2.0-beta10", -1},
        {"2.0-rc1", "2.0-beta1", 1},
        {"010", "9", 1},
        {"0.1.0", "0.1.0", 0},
        {"18446744073709551617", "18446744073709551616", 1}, // beyond any integer type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(compareVersions(c.left, c.right), c.order);
        // Swapping the sides must flip the sign, and equal versions stay 0 both ways.
        EXPECT_EQ(compareVersions(c.right, c.left), -c.order);
    }
}

TEST(AppcastReading, releases_come_with_their_version_and_page) {
    // The first item also carries the version 240, but the short version string wins. The spaces
    // around its link are trimmed, and atom:link must not replace the channel's own link.
    const auto feed = Appcast::read(R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:release="https://updates.test/xml-namespaces/release"
     xmlns:atom="http://www.w3.org/2005/Atom">
<channel>
  <link>https://example.test/</link>
  <atom:link href="https://example.test/feed.xml" rel="self"/>
  <item>
    <link> https://example.test/2.4 </link>
    <enclosure url="https://example.test/2.4.tar" release:version="240"
               release:shortVersionString="2.4"/>
  </item>
  <item>
    <release:shortVersionString>2.10</release:shortVersionString>
    <link>https://example.test/2.10</link>
  </item>
  <item><title>No version: not a release</title></item>
</channel>
</rss>)");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->link, "https://example.test/");
    ASSERT_EQ(feed->releases.size(), 2u);
    EXPECT_EQ(feed->releases[0].version, "2.4");
    EXPECT_EQ(feed->releases[0].link, "https://example.test/2.4");
    ASSERT_TRUE(feed->newest());
    // As text, 2.4 would sort after 2.10.
    EXPECT_EQ(feed->newest()->version, "2.10");
}

TEST(AppcastReading, documents_that_are_no_rss_feed_are_refused) {
    const char* documents[] = {
        "<!doctype html><html><body>Sign in</body></html>",
        "<feed xmlns='http://www.w3.org/2005/Atom'></feed>",
        "<rss><channel><item>", // cut short
        "",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        EXPECT_FALSE(Appcast::read(document));
    }
}

TEST(AppcastReading, entities_neither_load_files_nor_multiply) {
    // The file exists and holds a plausible version, so an entity that was loaded would show up as
    // release 9.9.9.
    const auto secret = std::filesystem::temp_directory_path() / "rz-appcast-secret.txt";
    std::ofstream(secret) << "9.9.9";
    const std::string outside = "<?xml version='1.0'?><!DOCTYPE rss [<!ENTITY v SYSTEM 'file://" +
                                secret.string() +
                                "'>]><rss><channel><item><link>https://x.test/</link>"
                                "<version>&v;</version></item></channel></rss>";
    const auto read = Appcast::read(outside);
    // Either outcome passes: a refused document, or a feed without releases. The message calls
    // front() only when the expectation fails, so the list isn't empty then.
    if (read) {
        EXPECT_TRUE(read->releases.empty()) << read->releases.front().version;
    }
    std::filesystem::remove(secret);

    std::string laughs = "<?xml version='1.0'?><!DOCTYPE rss [<!ENTITY a0 'lol'>";
    // Each entity names the one before it ten times, so a11 would expand to 10^11 copies of "lol"
    // from a short document.
    for (int i = 1; i < 12; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j) {
            laughs += "&a" + std::to_string(i - 1) + ";";
        }
        laughs += "'>";
    }
    laughs += "]><rss><channel><item><version>&a11;</version></item></channel></rss>";
    EXPECT_FALSE(Appcast::read(laughs));
}

} // namespace appcast_test
} // namespace rz
