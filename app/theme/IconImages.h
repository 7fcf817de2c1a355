#pragma once

#include <QQuickImageProvider>
#include <QString>

namespace rz {

// The program's own icons (app/icons: simple strokes in "currentColor"),
// drawn in any colour for QML as "image://icons/<name>?color=<#rrggbb or
// #aarrggbb>". Add one to each QML engine under the name "icons".
class IconImages : public QQuickImageProvider {
public:
    explicit IconImages(QString folder);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QString folder_;
};

} // namespace rz
