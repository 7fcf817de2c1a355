#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace rz {

// Sets `text` on the printer's pages in the system's monospaced face at
// `points`, regular weight; the margins and page breaks are the printer's.
// In the print module, and in what links Qt's print support itself.
void printMonospacedText(QPrinter& printer, const QString& text, qreal points);

// Shows the print dialog and prints `text` as above on the printer chosen
// there; false when the dialog was cancelled. Loads the print module the
// first time; without it, says so in a message box and returns false.
bool printMonospacedTextWithDialog(const QString& text, qreal points, QWidget* parent = nullptr);

// The entry point of the print module (rizozazez-print.so), which holds every
// call into Qt's print support, with the print system's libraries it brings:
// the program loads it the first time it prints, so that it starts without
// binding them.
struct PrintModule {
    bool (*printWithDialog)(const QString& text, qreal points, QWidget* parent) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const PrintModule* get();
    // The module at `path`; nothing (and a line in the log) when it is
    // missing, is no library or lacks its entry point.
    static std::optional<PrintModule> load(const std::filesystem::path& path);
};

// The sentence shown when the print module is missing, naming it.
std::string printUnavailableMessage();

} // namespace rz

// The module's entry point, looked up by this name: printing with the dialog
// as printMonospacedTextWithDialog says.
extern "C" {
bool rz_print_text_with_dialog(const QString& text, qreal points, QWidget* parent);
}
