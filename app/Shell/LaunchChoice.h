#pragma once

#include "model/ModelTypes.h"

#include <QObject>
#include <QString>
#include <optional>

namespace rz {

namespace RootEnums {
Q_NAMESPACE
// What fills the main window.
enum class RootContent { Unlock, Setup, Lock, Main };
Q_ENUM_NS(RootContent)
// The screen that shows the current section. Review and library share the
// documents screen, invoices and payouts the income screen. Without an open
// store no section shows: the window says how to open one.
enum class SectionScreen { Documents, Ledger, Statistics, HandOver, Sources, Income, Sign, NoStore };
Q_ENUM_NS(SectionScreen)
} // namespace RootEnums

using RootContent = RootEnums::RootContent;
using SectionScreen = RootEnums::SectionScreen;

// The main window's content for the model's launch state and the app lock.
// The lock only matters once a store is ready: a store still to unlock or to
// set up is shown even while the application is locked.
RootContent rootContent(const Launch& launch, bool appLocked);

// The screen of `section` (none counts as review). The signing screen needs a
// document to sign; without one the documents screen stands in.
SectionScreen sectionScreen(const std::optional<Section>& section,
                            const QString& signingDocumentID);

} // namespace rz
