/*
 * Maps the launch state and the current section to what the window shows, in plain functions that
 * keep no state.
 */
#include "Shell/LaunchChoice.h"

namespace rz {

RootContent rootContent(const Launch& launch, bool appLocked) {
    switch (launch.kind) {
    case Launch::Kind::locked:
        return RootContent::Unlock;
    case Launch::Kind::setup:
        return RootContent::Setup;
    case Launch::Kind::ready:
        break;
    }
    return appLocked ? RootContent::Lock : RootContent::Main;
}

SectionScreen sectionScreen(const std::optional<Section>& section,
                            const QString& signingDocumentID) {
    switch (section.value_or(Section::review)) {
    case Section::review:
    case Section::library:
        return SectionScreen::Documents;
    case Section::ledger:
        return SectionScreen::Ledger;
    case Section::statistics:
        return SectionScreen::Statistics;
    case Section::handOver:
        return SectionScreen::HandOver;
    case Section::sources:
        return SectionScreen::Sources;
    case Section::invoices:
    case Section::payouts:
        return SectionScreen::Income;
    case Section::sign:
        return signingDocumentID.isEmpty() ? SectionScreen::Documents : SectionScreen::Sign;
    }
    // Reached by a value that no case names; without a default label a compiler can warn about an
    // enumerator left out. NoStore is never returned here, as the arguments do not tell whether a
    // store is open.
    return SectionScreen::Documents;
}

} // namespace rz
