/*
 * Holds two pure choices to tables of expected results: which root content a launch state and the
 * app lock lead to, and which screen a section and a signing document lead to. No window or model
 * is built; a row goes straight into the function.
 */
#include "Shell/LaunchChoice.h"

#include <gtest/gtest.h>

namespace rz {
namespace launch_choice_test {

TEST(LaunchChoice, TheAppLockMattersOnlyOnceAStoreIsReady) {
    struct Case {
        Launch launch;
        bool appLocked;
        RootContent shown;
    };
    // Each kind of launch appears with the app lock off and on. The flag changes the result for
    // ready alone: Main becomes Lock, while a locked store asks for Unlock either way.
    const Case cases[] = {
        {Launch::locked(QStringLiteral("/home/a/Store")), false, RootContent::Unlock},
        {Launch::locked(QStringLiteral("/home/a/Store")), true, RootContent::Unlock},
        {Launch::setup(), false, RootContent::Setup},
        {Launch::setup(), true, RootContent::Setup},
        {Launch::ready(), false, RootContent::Main},
        {Launch::ready(), true, RootContent::Lock},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(rootContent(each.launch, each.appLocked), each.shown)
            << static_cast<int>(each.launch.kind) << " locked " << each.appLocked;
    }
}

TEST(LaunchChoice, SectionsShareTheirScreensAndSigningNeedsADocument) {
    const QString document = QStringLiteral("doc-1");
    struct Case {
        std::optional<Section> section;
        QString signing;
        SectionScreen screen;
    };
    // No section at all falls back to Documents, and so does signing with an empty document id.
    // Invoices and payouts lead to the same Income screen.
    const Case cases[] = {
        {std::nullopt, {}, SectionScreen::Documents},
        {Section::review, {}, SectionScreen::Documents},
        {Section::library, {}, SectionScreen::Documents},
        {Section::ledger, {}, SectionScreen::Ledger},
        {Section::statistics, {}, SectionScreen::Statistics},
        {Section::handOver, {}, SectionScreen::HandOver},
        {Section::sources, {}, SectionScreen::Sources},
        {Section::invoices, {}, SectionScreen::Income},
        {Section::payouts, {}, SectionScreen::Income},
        {Section::sign, document, SectionScreen::Sign},
        {Section::sign, {}, SectionScreen::Documents},
        // A document left from signing does not take over another section.
        {Section::ledger, document, SectionScreen::Ledger},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(sectionScreen(each.section, each.signing), each.screen)
            << (each.section ? static_cast<int>(*each.section) : -1) << " "
            << each.signing.toStdString();
    }
}

} // namespace launch_choice_test
} // namespace rz
