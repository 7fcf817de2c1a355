// The program's side of printing: the print module, loaded the first time
// the program prints.

#include "recoveryprint/RecoveryPrint.h"

#include "core/DynamicSymbol.h"
#include "core/Localized.h"
#include "core/WorkerSocket.h"

#include <QMessageBox>

namespace rz {

std::optional<PrintModule> PrintModule::load(const std::filesystem::path& path) {
    return loadModule<PrintModule>(path, "print", [](void* library, PrintModule& module) {
        return bindDynamicSymbol(library, "rz_print_text_with_dialog", module.printWithDialog);
    });
}

const PrintModule* PrintModule::get() {
    // The first call's outcome is kept, failure included, so a module put in place later is found
    // only after a restart. The returned pointer refers to this static and is not the caller's to
    // delete.
    static const std::optional<PrintModule> loaded =
        load(WorkerSocket::besideThisProgram(RZ_PRINT_MODULE_NAME, RZ_PRINT_MODULE));
    return loaded ? &*loaded : nullptr;
}

std::string printUnavailableMessage() {
    return L("Printing isn't possible: a part of the program (%@) is missing or damaged. "
             "Reinstall the program to restore it.",
             {RZ_PRINT_MODULE_NAME},
             "Shown when printing is asked for and the program's print module is missing; %@ is "
             "the module's file name");
}

// False covers both a cancelled dialog and a missing module, and the latter has already been
// reported to the user here, so a caller need not show a message of its own.
bool printMonospacedTextWithDialog(const QString& text, qreal points, QWidget* parent) {
    const PrintModule* module = PrintModule::get();
    if (module == nullptr) {
        QMessageBox::warning(parent, QString(), QString::fromStdString(printUnavailableMessage()));
        return false;
    }
    return module->printWithDialog(text, points, parent);
}

} // namespace rz
