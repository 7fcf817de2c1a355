/*
 * Places items side by side and wraps them into lines. placeFlow does the arithmetic without
 * touching any item; FlowLayout feeds it the children's implicit sizes and applies the result.
 * Changes only call polish, so several of them are met by one updatePolish before the next frame.
 */
#include "Sources/FlowLayout.h"

#include <algorithm>

namespace rz {

FlowPlacement placeFlow(const std::vector<QSizeF>& sizes, std::optional<qreal> width,
                        qreal spacing, qreal lineSpacing) {
    FlowPlacement placement;
    qreal cursor = 0;
    qreal lineTop = 0;
    qreal lineHeight = 0;
    qreal widest = 0;
    for (const QSizeF& size : sizes) {
        // The cursor already includes the gap. With width 100, spacing 10, line spacing 5 and
        // three items of 40 by 20, the second ends at 90 and stays; the third would end at 140 and
        // goes to (0, 25). The size is 90 by 45.
        if (cursor > 0 && width && cursor + size.width() > *width) {
            lineTop += lineHeight + lineSpacing;
            cursor = 0;
            lineHeight = 0;
        }
        placement.origins.emplace_back(cursor, lineTop);
        widest = std::max(widest, cursor + size.width());
        cursor += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    const qreal reported = width ? std::min(widest, std::max<qreal>(*width, 0)) : widest;
    placement.size = QSizeF(reported, sizes.empty() ? 0 : lineTop + lineHeight);
    return placement;
}

FlowLayout::FlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void FlowLayout::setSpacing(qreal spacing) {
    if (spacing_ != spacing) {
        spacing_ = spacing;
        Q_EMIT spacingChanged();
        polish();
    }
}

void FlowLayout::setLineSpacing(qreal spacing) {
    if (lineSpacing_ != spacing) {
        lineSpacing_ = spacing;
        Q_EMIT lineSpacingChanged();
        polish();
    }
}

void FlowLayout::setMirrored(bool mirrored) {
    if (mirrored_ != mirrored) {
        mirrored_ = mirrored;
        Q_EMIT mirroredChanged();
        polish();
    }
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange && data.item) {
        // A child whose wanted size or visibility changes moves the others.
        QQuickItem* child = data.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange && data.item) {
        // Without this, a child moved elsewhere would go on triggering this layout, and one added
        // again would be connected twice.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void FlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height has no part in wrapping, and updatePolish itself can change it through the implicit
    // height.
    if (newGeometry.width() != oldGeometry.width()) {
        polish();
    }
}

std::vector<QQuickItem*> FlowLayout::placed() const {
    std::vector<QQuickItem*> items;
    for (QQuickItem* child : childItems()) {
        // A Repeater is a child without a picture; hidden children take no room.
        if (child->isVisible() && !child->inherits("QQuickRepeater")) {
            items.push_back(child);
        }
    }
    return items;
}

void FlowLayout::updatePolish() {
    const std::vector<QQuickItem*> items = placed();
    std::vector<QSizeF> sizes;
    sizes.reserve(items.size());
    for (QQuickItem* item : items) {
        sizes.emplace_back(item->implicitWidth(), item->implicitHeight());
    }
    const FlowPlacement line = placeFlow(sizes, std::nullopt, spacing_, lineSpacing_);
    // A width given, even 0, is the width to wrap in; without one the flow
    // is as wide as one line.
    const std::optional<qreal> offered =
        widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    const FlowPlacement placement = placeFlow(sizes, offered, spacing_, lineSpacing_);
    for (std::size_t i = 0; i < items.size(); ++i) {
        QPointF origin = placement.origins[i];
        if (mirrored_) {
            // In a width of 100, an item 40 wide at 0 moves to 60, and one at 50 moves to 10.
            origin.setX(width() - origin.x() - sizes[i].width());
        }
        items[i]->setPosition(origin);
        items[i]->setSize(sizes[i]);
    }
    // Taken from the unwrapped pass, so it does not depend on the current width.
    setImplicitWidth(line.size.width());
    setImplicitHeight(placement.size.height());
}

} // namespace rz
