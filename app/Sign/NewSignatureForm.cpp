/*
 * Holds a signature in the making, either drawn strokes or a photo with its background removed,
 * and saves it as a PNG through the signing facet. The mode flag decides which of the two canSave
 * and save look at. SignatureInk paints the form's strokes or cleaned photo and repaints on
 * inkChanged, while changed makes QML read the form's properties again.
 */
#include "Sign/NewSignatureForm.h"

#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "sign/Signing.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <span>

namespace rz {

using namespace signature_drawing;

NewSignatureForm::NewSignatureForm(QObject* parent)
    : ModelPresenter({&AppModel::entityChanged, &AppModel::storeChanged}, parent) {}

QString NewSignatureForm::kind() const {
    return initials_ ? QStringLiteral("initials") : QStringLiteral("signature");
}

void NewSignatureForm::setKind(const QString& kind) {
    const bool initials = kind == QStringLiteral("initials");
    if (initials != initials_) {
        initials_ = initials;
        Q_EMIT changed();
    }
}

SignatureImageRecord::Kind NewSignatureForm::kindValue() const {
    return initials_ ? SignatureImageRecord::Kind::initials
                     : SignatureImageRecord::Kind::signature;
}

bool NewSignatureForm::hasStrokes() const {
    return !strokes_.empty();
}

bool NewSignatureForm::canSave() const {
    return photoMode_ ? cleaned_.has_value() : !strokes_.empty();
}

void NewSignatureForm::drag(double startX, double startY, double x, double y) {
    dragChanged(strokes_, QPointF(startX, startY), QPointF(x, y));
    Q_EMIT inkChanged();
    Q_EMIT changed();
}

void NewSignatureForm::clear() {
    strokes_.clear();
    Q_EMIT inkChanged();
    Q_EMIT changed();
}

void NewSignatureForm::drawMode() {
    // The photo and its cleaned picture are kept; only the mode changes, so saving goes by the
    // strokes again.
    photoMode_ = false;
    Q_EMIT inkChanged();
    Q_EMIT changed();
}

void NewSignatureForm::chooseImage() {
    if (!model_ || !model_->signing().chooseSignaturePhoto) {
        return;
    }
    if (const auto chosen = model_->signing().chooseSignaturePhoto()) {
        readPhoto(QString::fromStdString(chosen->string()));
    }
}

void NewSignatureForm::readPhoto(const QString& path) {
    QFile file(path);
    // A file that can't be opened, or that gives no picture below, leaves the earlier photo and
    // mode in place.
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray data = file.readAll();
    std::optional<Picture> picture = Signing::image(
        std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                  static_cast<std::size_t>(data.size())));
    if (!picture) {
        return;
    }
    imported_ = std::move(picture);
    photoMode_ = true;
    clean();
}

void NewSignatureForm::setThreshold(double threshold) {
    threshold = std::clamp(threshold, lowestThreshold, highestThreshold);
    // Compared after clamping, so pushing further past either end doesn't repeat the cleaning.
    if (threshold == threshold_) {
        return;
    }
    threshold_ = threshold;
    clean();
}

void NewSignatureForm::clean() {
    // Starts from the imported photo, not from the last result, so moving the threshold back can
    // bring back ink that was removed.
    cleaned_ = imported_ ? Signing::removingBackground(*imported_, threshold_) : std::nullopt;
    cleanedImage_ = cleaned_ ? signature_drawing::image(*cleaned_) : QImage();
    // Set only when there is a photo and cleaning left nothing of it; otherwise an earlier problem
    // is cleared.
    problem_ = imported_ && !cleaned_
                   ? Worded::of([] { return L("No ink found: move the slider toward Ink."); })
                   : Worded();
    Q_EMIT inkChanged();
    Q_EMIT changed();
}

bool NewSignatureForm::save() {
    std::optional<std::vector<std::uint8_t>> png;
    // In photo mode the strokes are not a fallback: without a cleaned picture there is no PNG,
    // even if something was drawn.
    if (photoMode_) {
        if (cleaned_) {
            png = Signing::png(*cleaned_);
        }
    } else if (!strokes_.empty()) {
        png = pngBytes(rendered(strokes_));
    }
    if (!png) {
        problem_ = Worded::of([] { return L("The signature couldn't be saved as an image."); });
        Q_EMIT changed();
        return false;
    }
    if (!model_) {
        problem_ = Worded::of([] { return L("No store is open."); });
        Q_EMIT changed();
        return false;
    }
    const std::optional<QString> business =
        model_->entity() ? std::optional(QString::fromStdString(model_->entity()->name))
                         : std::nullopt;
    // Read once, so the saved kind, the label and the lookup below agree.
    const SignatureImageRecord::Kind made = kindValue();
    if (const std::optional<Worded> refused =
            model_->signing().saveSignature(*png, made, signature_drawing::label(business, made))) {
        problem_ = *refused;
        Q_EMIT changed();
        return false;
    }
    // Reports the first listed image of the kind just saved, then stops, so the signal is sent at
    // most once.
    for (const SignatureImageRecord& image : model_->signing().signatureImages()) {
        if (image.kind == made) {
            Q_EMIT saved(QString::fromStdString(image.id));
            break;
        }
    }
    return true;
}

SignatureInk::SignatureInk(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SignatureInk::setForm(NewSignatureForm* form) {
    if (form == form_) {
        return;
    }
    if (form_) {
        // Cuts all connections from the old form to this item; otherwise its changes would go on
        // causing repaints here.
        disconnect(form_, nullptr, this, nullptr);
    }
    form_ = form;
    if (form_) {
        connect(form_, &NewSignatureForm::inkChanged, this, [this] { update(); });
    }
    Q_EMIT formChanged();
    update();
}

void SignatureInk::setColor(const QColor& color) {
    if (color != color_) {
        color_ = color;
        Q_EMIT colorChanged();
        update();
    }
}

void SignatureInk::setPhoto(bool photo) {
    if (photo != photo_) {
        photo_ = photo;
        Q_EMIT photoChanged();
        update();
    }
}

void SignatureInk::paint(QPainter* painter) {
    if (!form_) {
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    if (photo_) {
        const QImage& cleaned = form_->cleanedImage();
        if (cleaned.isNull()) {
            return;
        }
        // Leaves 12 units free on each side. In an item of 324 × 124 the room is 300 × 100; a
        // picture of 600 × 100 is scaled to 300 × 50 and, once centred, starts at (12, 37).
        const QRectF room = QRectF(0, 0, width(), height()).adjusted(12, 12, -12, -12);
        QSizeF fitted = QSizeF(cleaned.size()).scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF target(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, cleaned);
        return;
    }
    QPen pen(color_, inkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Strokes are drawn at their own coordinates, without the fitting and centring a photo gets.
    painter->drawPath(path(form_->strokes()));
}

} // namespace rz
