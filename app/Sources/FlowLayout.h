#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <optional>
#include <vector>

namespace rz {

// Where a flow of items goes: side by side in reading order, wrapping onto a
// new line when the next item and the gap before it no longer fit.
struct FlowPlacement {
    // The top-leading corner of each item, from the flow's own corner.
    std::vector<QPointF> origins;
    // The size the flow needs: the widest line (no larger than the width
    // offered) and the lines' heights with the gaps between them.
    QSizeF size;
};
// `width` absent: as wide as it takes (one line). The first item of a line
// never wraps, even when it is wider than the width; a line that exactly
// fills the width keeps its last item.
FlowPlacement placeFlow(const std::vector<QSizeF>& sizes, std::optional<qreal> width,
                        qreal spacing, qreal lineSpacing);

// A container that lays its visible children out with placeFlow at their
// implicit sizes, in the order they were added. Its implicit width is one
// line of them all; its implicit height follows the width it is given.
class FlowLayout : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    // Lines start at the right edge (right-to-left text): bind it to
    // LayoutMirroring.enabled.
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

public:
    explicit FlowLayout(QQuickItem* parent = nullptr);

    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);
    qreal lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(qreal spacing);
    bool mirrored() const { return mirrored_; }
    void setMirrored(bool mirrored);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();
    void mirroredChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    std::vector<QQuickItem*> placed() const;

    qreal spacing_ = 0;
    qreal lineSpacing_ = 0;
    bool mirrored_ = false;
};

} // namespace rz
