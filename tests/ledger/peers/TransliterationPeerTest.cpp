#include "ledger/BundleNaming.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace transliteration_peer_test {

// The name as ICU's own command-line tool transliterates it.
std::string uconvLatin(const std::string& name) {
    testing::TemporaryFolder folder;
    const auto input = folder.file("name.txt");
    std::ofstream(input) << name;
    const std::string command = "uconv -f utf-8 -t utf-8 -x 'Any-Latin; Latin-ASCII' " + input;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    if (pipe != nullptr) {
        EXPECT_EQ(::pclose(pipe), 0);
    }
    return output;
}

// The slug of a transliterated name without parentheses or legal forms:
// ASCII letters and digits joined by "-", cut to 40 without a "-" at the end.
std::string slugOf(const std::string& latin) {
    std::string slug = std::regex_replace(latin, std::regex("[^A-Za-z0-9]+"), "-");
    slug = std::regex_replace(slug, std::regex("^-+|-+$"), "");
    if (slug.size() > 40) {
        slug = std::regex_replace(slug.substr(0, 40), std::regex("-+$"), "");
    }
    return slug.empty() ? "Unknown" : slug;
}

TEST(TransliterationPeer, vendor_slugs_agree_with_uconv) {
    const std::string names[] = {
        "Ωμέγα Ηλεκτρονική",                            // Greek
        "Москва Транспорт",                             // Cyrillic
        "Київ Енерго",                                  // Ukrainian
        "شركة الأطلس للتجارة",                          // Arabic
        "חברת החשמל",                                   // Hebrew
        "東京電力",                                     // Chinese characters
        "삼성전자",                                     // Hangul
        "บริษัท ไทย",                                     // Thai
        "टाटा मोटर्स",                                   // Devanagari
        "Công ty Điện lực Việt Nam",                    // Vietnamese
        "Łódź Żółć Spółka",                             // Polish
        "Ærøskøbing Bryggeri",                          // Danish
        "Straße & Söhne",                               // German
        "İstanbul Çay Şirketi",                         // Turkish
        "Ĳssel ﬁnance",                                 // ligatures
        "Ｆｕｌｌ Ｗｉｄｔｈ",                          // full width
        "Ελληνικά και English μαζί",                    // mixed
        "Ἀθῆναι Ἐμπόριον Πολυτελείας Διεθνής Ἑταιρεία", // long, polytonic Greek
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BundleNaming::vendorSlug(name), slugOf(uconvLatin(name)));
    }
}

TEST(TransliterationPeer, where_kana_meets_han_only_the_breaks_may_differ) {
    // uconv transliterates its input piece by piece and writes no break
    // where Katakana meets Han; the transform of the whole name does. The
    // letters must agree all the same.
    const auto letters = [](const std::string& slug) {
        return std::regex_replace(slug, std::regex("-"), "");
    };
    const std::string name = "ソニー株式会社";
    EXPECT_EQ(BundleNaming::vendorSlug(name), "soni-zhu-shi-hui-she");
    EXPECT_EQ(letters(BundleNaming::vendorSlug(name)), letters(slugOf(uconvLatin(name))));
}

} // namespace transliteration_peer_test
} // namespace rz
