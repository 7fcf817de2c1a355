#pragma once

namespace rz {

// Registers every C++ type and singleton the shell's QML reaches. Call it
// once, after registerQmlTypes() and registerAppModel(), before the first QML
// engine loads a file. Each part of the shell registers its own types in one
// of the functions below.
void registerShellQmlTypes();

void registerEntryTypes();
void registerRootTypes();
void registerOverlayTypes();
void registerTitleBarTypes();
void registerUpdateTypes();
void registerTrayTypes();
void registerAppLockTypes();
void registerNotifierTypes();

} // namespace rz
