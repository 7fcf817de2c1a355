// The print module: Qt's print support, behind PrintModule's entry point.

#include "recoveryprint/RecoveryPrint.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

namespace rz {

void printMonospacedText(QPrinter& printer, const QString& text, qreal points) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    // The painter's origin is the top left of the printable area.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    qreal y = 0;
    // Each line of the text is its own paragraph: a line that fits the page
    // stays whole (the grid keeps its columns), a longer one wraps at words.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, &printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            lines.append(line);
        }
        layout.endLayout();
        for (QTextLine& line : lines) {
            if (y > 0 && y + line.height() > area.height()) {
                printer.newPage();
                y = 0;
            }
            line.draw(&painter, QPointF(0, y - line.y()));
            y += line.height();
        }
    }
    painter.end();
}

} // namespace rz

bool rz_print_text_with_dialog(const QString& text, qreal points, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rz::printMonospacedText(printer, text, points);
    return true;
}
