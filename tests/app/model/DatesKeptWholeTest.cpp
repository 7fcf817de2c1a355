#include "core/Localized.h"
#include "model/Format.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace rz {
namespace dates_kept_whole_test {

// The first width, from narrow to wide, at which a line of `sentence` laid
// out in `direction` ends strictly inside the characters [from, to); zero
// when no width breaks it there.
int widthBreakingInside(const QString& sentence, qsizetype from, qsizetype to,
                        Qt::LayoutDirection direction) {
    for (int width = 30; width <= 600; width += 3) {
        QTextLayout layout(sentence, QFont(QStringLiteral("Inter"), 13));
        QTextOption option;
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int index = 0; index + 1 < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            const qsizetype end = line.textStart() + line.textLength();
            if (end > from && end < to) {
                return width;
            }
        }
    }
    return 0;
}

// A long date filled into a sentence stays on one line however narrow the
// pane: "1 janvier" above "2027", or an Arabic day apart from its month,
// reads as two values.
TEST(DatesKeptWhole, a_date_in_a_sentence_is_never_split_over_two_lines) {
    const struct {
        const char* locale;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"en", Qt::LeftToRight},
        {"fr_FR", Qt::LeftToRight},
        {"ar_MA@numbers=latn", Qt::RightToLeft},
        {"ar_MA@numbers=arab", Qt::RightToLeft},
    };
    for (const auto& c : cases) {
        Interface::setLocale([&c] { return std::string(c.locale); });
        const std::string day = Format::longDate(*LocalDate::make(2027, 1, 21));
        const QString date = QString::fromStdString(day);
        const QString sentence =
            QString::fromStdString(L("Skipped: same file you rejected on %@", {day}));
        const qsizetype from = sentence.indexOf(date);
        ASSERT_GE(from, 0) << c.locale << ": " << sentence.toStdString();
        EXPECT_EQ(widthBreakingInside(sentence, from, from + date.size(), c.direction), 0)
            << c.locale << ": " << sentence.toStdString();
    }
    Interface::setLocale(nullptr);
}

} // namespace dates_kept_whole_test
} // namespace rz
