#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <unicode/ubidi.h>
#include <vector>

namespace rz::drawn_text {

// The characters that set a run's direction and draw nothing.
inline bool directionMark(char16_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The characters of `text` in the order Qt draws them on one line laid out
// in `direction`, read left to right off the glyphs' positions: what a
// reader of the screen sees. Direction marks, which draw nothing, are left
// out; two characters drawn as one glyph (a lam-alef) keep the order of
// their run.
inline QString drawnLeftToRight(const QString& text, Qt::LayoutDirection direction,
                                const QFont& font = QFont(QStringLiteral("Inter"), 13)) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1.0e6);
    layout.endLayout();
    struct Drawn {
        qreal x;
        int order; // within one glyph, left to right
        QChar c;
    };
    std::vector<Drawn> drawn;
    for (int at = 0; at < text.size(); ++at) {
        if (directionMark(text.at(at).unicode())) {
            continue;
        }
        const QList<QGlyphRun> runs = layout.glyphRuns(at, 1);
        if (runs.isEmpty() || runs.front().positions().isEmpty()) {
            continue;
        }
        const QGlyphRun& run = runs.front();
        drawn.push_back({run.positions().front().x(), run.isRightToLeft() ? -at : at, text.at(at)});
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
        return a.x != b.x ? a.x < b.x : a.order < b.order;
    });
    QString out;
    for (const Drawn& each : drawn) {
        out += each.c;
    }
    return out;
}

// The same order as ICU's implementation of the bidirectional algorithm
// gives it, the marks left out: an independent reading of the same line.
inline QString bidiLeftToRight(const QString& text, Qt::LayoutDirection direction) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.utf16()),
                  static_cast<int32_t>(text.size()),
                  direction == Qt::RightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    std::vector<UChar> visual(static_cast<std::size_t>(text.size()) + 8);
    const int32_t length =
        ubidi_writeReordered(bidi.get(), visual.data(), static_cast<int32_t>(visual.size()),
                             UBIDI_REMOVE_BIDI_CONTROLS, &status);
    if (U_FAILURE(status)) {
        return QStringLiteral("(ICU: %1)").arg(QString::fromLatin1(u_errorName(status)));
    }
    QString out;
    for (int32_t at = 0; at < length; ++at) {
        if (!directionMark(visual[static_cast<std::size_t>(at)])) {
            out += QChar(visual[static_cast<std::size_t>(at)]);
        }
    }
    return out;
}

// `text` without its direction marks: how a value reads once drawn.
inline QString withoutMarks(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!directionMark(c.unicode())) {
            out += c;
        }
    }
    return out;
}

} // namespace rz::drawn_text
