#include "ledger/BundleNaming.h"

#include <gtest/gtest.h>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace rz {
namespace bundle_naming_test {

TEST(VendorSlug, names_become_short_ascii_slugs) {
    const struct {
        std::string name;
        std::string slug;
    } cases[] = {
        {"Acme Cloud GmbH", "Acme-Cloud"},
        {"Acme Cloud gmbh", "Acme-Cloud"},
        {"Acme Holding S.A.R.L.", "Acme-Holding-S-A-R-L"}, // not a listed spelling
        {"Acme SARL", "Acme"},
        {"Acme GmbH & Co KG", "Acme-GmbH-Co"},
        {"Acme AG KG", "Acme"},                   // two trailing forms, one after the other
        {"Acme AG Services", "Acme-AG-Services"}, // a form not at the end stays
        {"Acme Ltd.", "Acme"},
        {"Acme Ltd,", "Acme-Ltd"}, // the comma makes it another word
        {"GmbH", "GmbH"},          // the first word always stays
        {"SA SA", "SA"},
        {"Café (Paris 11e) Crème", "Cafe-Creme"},
        {"Café (Paris", "Cafe-Paris"},
        {"Société Générale S.p.A.", "Societe-Generale"},
        {"O'Neill & Sons", "O-Neill-Sons"},
        {"  \t  ", "Unknown"},
        {"", "Unknown"},
        {"...---!!!", "Unknown"},
        {"(only this)", "Unknown"},
        {"Ünïcödé—Dash", "Unicode-Dash"},
        {"Internationale Transport und Logistik Gesellschaft",
         "Internationale-Transport-und-Logistik-Ge"},
        // Cut right after a separator: the "-" goes too, leaving 39 characters.
        {std::string(39, 'a') + " BC", std::string(39, 'a')},
        {"Ωμέγα Α.Ε.", "Omega-A-E"},
        {"Москва ООО", "Moskva-OOO"},
        {"東京", "dong-jing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slug = BundleNaming::vendorSlug(c.name);
        EXPECT_EQ(slug, c.slug);
        EXPECT_LE(slug.size(), 40u);
        EXPECT_FALSE(slug.ends_with("-"));
    }
}

// Names in plain ASCII are not run through the transliteration: it must
// leave every ASCII character as it is.
TEST(VendorSlug, the_transliteration_leaves_ascii_as_it_is) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) {
        ascii += static_cast<char>(c);
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(ascii + " Acme Cloud GmbH (Paris)");
    transform->transliterate(text);
    std::string out;
    text.toUTF8String(out);
    EXPECT_EQ(out, ascii + " Acme Cloud GmbH (Paris)");
}

TEST(OriginalFileName, joins_number_vendor_and_day) {
    const LocalDate day = *LocalDate::fromIso("2026-10-03");
    const struct {
        std::string extension;
        bool isVoid;
        std::string name;
    } cases[] = {
        {"pdf", false, "2026-10-007_Acme-Cloud_2026-10-03.pdf"},
        {".PDF", false, "2026-10-007_Acme-Cloud_2026-10-03.pdf"},
        {"Jpeg.", false, "2026-10-007_Acme-Cloud_2026-10-03.jpeg"},
        {"..tar.gz..", false, "2026-10-007_Acme-Cloud_2026-10-03.tar.gz"},
        {"pdf", true, "VOID_2026-10-007_Acme-Cloud_2026-10-03.pdf"},
        {"", false, "2026-10-007_Acme-Cloud_2026-10-03."},
        // What an outside file name may carry never leaves the folder or breaks a line.
        {"/../../etc/passwd", false, "2026-10-007_Acme-Cloud_2026-10-03.etcpasswd"},
        {"p\\d\nf\x7f", false, "2026-10-007_Acme-Cloud_2026-10-03.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(BundleNaming::originalFileName("2026-10-007", "Acme Cloud GmbH", day, c.extension,
                                                 c.isVoid),
                  c.name);
    }
}

} // namespace bundle_naming_test
} // namespace rz
