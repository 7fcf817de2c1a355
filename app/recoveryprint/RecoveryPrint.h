#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace rz {

// Sets `text` on the printer's pages in the system's monospaced face at
// `points`, regular weight; the margins and page breaks are the printer's.
void printMonospacedText(QPrinter& printer, const QString& text, qreal points);

// Shows the print dialog and prints `text` as above on the printer chosen
// there; false when the dialog was cancelled.
bool printMonospacedTextWithDialog(const QString& text, qreal points, QWidget* parent = nullptr);

} // namespace rz
