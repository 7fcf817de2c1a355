#pragma once

#include "Sign/SignatureDrawing.h"
#include "model/Worded.h"
#include "theme/ModelPresenter.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <optional>

namespace rz {

// The new-signature sheet for QML, as `NewSignatureForm { model; kind }`:
// what is drawn on the pad or read from a photo, the ink threshold, the
// problem line and saving the result as the store's new picture. The sheet
// keeps nothing once it closes.
class NewSignatureForm : public ModelPresenter {
    Q_OBJECT
    // "signature" or "initials".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // "draw" or "image".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool hasStrokes READ hasStrokes NOTIFY changed)
    // A photo was read (whatever its ink).
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    // The photo's ink at the current threshold was found.
    Q_PROPERTY(bool hasCleaned READ hasCleaned NOTIFY changed)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    explicit NewSignatureForm(QObject* parent = nullptr);

    QString kind() const;
    void setKind(const QString& kind);
    QString mode() const { return photoMode_ ? QStringLiteral("image") : QStringLiteral("draw"); }
    bool hasStrokes() const;
    bool hasPhoto() const { return imported_.has_value(); }
    bool hasCleaned() const { return cleaned_.has_value(); }
    double threshold() const { return threshold_; }
    void setThreshold(double threshold);
    QString problem() const { return QString::fromStdString(problem_.text()); }
    bool canSave() const;

    const signature_drawing::Strokes& strokes() const { return strokes_; }
    // The cleaned photo as shown on the pad; null without one.
    const QImage& cleanedImage() const { return cleanedImage_; }

    // One change of a drag on the pad, in pad points.
    Q_INVOKABLE void drag(double startX, double startY, double x, double y);
    Q_INVOKABLE void clear();
    // Back to the drawing pad, the strokes as they were.
    Q_INVOKABLE void drawMode();
    // Asks for a photo (through the model's chooser) and reads it.
    Q_INVOKABLE void chooseImage();
    // Reads the photo at `path`: a file that cannot be read, or is no
    // picture, changes nothing.
    Q_INVOKABLE void readPhoto(const QString& path);
    // Saves the drawing or the cleaned photo. True when the sheet closes
    // (`saved` told first when the new picture is found); false keeps it
    // open with the problem line.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void saved(const QString& imageID);
    // The drawing or the photo changed: the pad redraws.
    void inkChanged();

private:
    void clean();
    SignatureImageRecord::Kind kindValue() const;

    bool initials_ = false;
    bool photoMode_ = false;
    signature_drawing::Strokes strokes_;
    std::optional<Picture> imported_;
    std::optional<Picture> cleaned_;
    QImage cleanedImage_;
    double threshold_ = signature_drawing::startThreshold;
    // Worded when read: the sheet stays open across a change of language.
    Worded problem_;
};

// The ink of a new-signature sheet's pad, as `SignatureInk { form; color;
// photo }`: the strokes, or with `photo` the cleaned photo fitted inside the
// pad 12 points in from every edge.
class SignatureInk : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(NewSignatureForm* form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool photo READ photo WRITE setPhoto NOTIFY photoChanged)

public:
    explicit SignatureInk(QQuickItem* parent = nullptr);

    NewSignatureForm* form() const { return form_; }
    void setForm(NewSignatureForm* form);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool photo() const { return photo_; }
    void setPhoto(bool photo);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void formChanged();
    void colorChanged();
    void photoChanged();

private:
    QPointer<NewSignatureForm> form_;
    QColor color_;
    bool photo_ = false;
};

} // namespace rz
