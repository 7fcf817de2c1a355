#include "theme/IconImages.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QUrlQuery>

namespace rz {

IconImages::IconImages(QString folder)
    : QQuickImageProvider(QQuickImageProvider::Image), folder_(std::move(folder)) {}

QImage IconImages::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype question = id.indexOf(u'?');
    const QString name = id.left(question < 0 ? id.size() : question);
    // Only plain icon names: a name never reaches outside the icon folder.
    for (const QChar character : name) {
        if (!character.isLetterOrNumber() && character != u'-') {
            return {};
        }
    }
    QFile file(folder_ + u'/' + name + QStringLiteral(".svg"));
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray svg = file.readAll();
    const QUrlQuery query(question < 0 ? QString() : id.mid(question + 1));
    const QColor colour(query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded));
    if (colour.isValid()) {
        // SVG wants the opacity apart from the colour.
        svg.replace("stroke-opacity=\"1\"",
                    "stroke-opacity=\"" + QByteArray::number(colour.alphaF()) + '"');
        svg.replace("fill-opacity=\"1\"",
                    "fill-opacity=\"" + QByteArray::number(colour.alphaF()) + '"');
        svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    }
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // An icon whose size is still being bound asks for 0 × 0 for a moment:
    // it is drawn at its own size until the real one comes, not refused.
    if (!requestedSize.isEmpty()) {
        reader.setScaledSize(requestedSize);
    }
    const QImage image = reader.read();
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

} // namespace rz
