/*
 * Checks the separately loaded module behind PdfPages: that the built one loads, that other files
 * are refused, that its absence is explained in each language, and that unreadable input yields no
 * pages.
 */
#include "sign/PdfPages.h"

#include "core/Localized.h"
#include "sign/SigningFailure.h"
#include "support/ModuleRefusals.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace pdf_pages_test {

namespace fs = std::filesystem;

TEST(PdfPagesModule, loads_the_built_module_and_refuses_what_is_not_one) {
    // The module has to be built and in its place for this to pass; a missing one is a failure
    // here, not a skipped test.
    ASSERT_NE(PdfPagesModule::get(), nullptr);
    EXPECT_TRUE(PdfPages::available());

    testing::expectRefusesWhatIsNotTheModule("rizozazez-pdf-pages.so", [](const fs::path& path) {
        return PdfPagesModule::load(path).has_value();
    });
}

TEST(PdfPagesModule, a_missing_module_is_named_in_every_language) {
    for (const char* locale : {"en", "fr", "ar"}) {
        // The locale is set for the whole process, so it must be reset below. The loop uses EXPECT
        // and not ASSERT, which would return at the first failure and leave the locale changed.
        Interface::setLocale([locale] { return std::string(locale); });
        const std::string message = SigningFailure::pagesUnavailable().description();
        EXPECT_EQ(message, PdfPages::unavailableMessage()) << locale;
        EXPECT_NE(message.find("rizozazez-pdf-pages.so"), std::string::npos) << locale;
        // The English word must not appear in the other languages, which shows that the message is
        // translated and not the English text used in its place.
        if (std::string(locale) != "en") {
            EXPECT_EQ(message.find("Reinstall"), std::string::npos) << locale;
        }
    }
    Interface::setLocale(nullptr);
}

TEST(PdfPagesModule, what_does_not_open_as_a_pdf_gives_nothing) {
    const PdfPagesModule* module = PdfPagesModule::get();
    ASSERT_NE(module, nullptr);
    // The header is valid but no object follows it, so the refusal must come from opening the
    // document.
    const std::string notAPDF = "%PDF-1.7\nnothing else";
    std::vector<DrawnPage> pages;
    EXPECT_FALSE(module->drawn(notAPDF, pages));
    EXPECT_TRUE(pages.empty());
    std::vector<std::vector<ShownLine>> words;
    EXPECT_FALSE(module->shownWords(
        {reinterpret_cast<const std::uint8_t*>(notAPDF.data()), notAPDF.size()}, words));
}

} // namespace pdf_pages_test
} // namespace rz
