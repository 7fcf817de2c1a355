/*
 * Holds the signing screen's state between the app model and QML. `load()` reads the pages,
 * pictures, certificates and saved preferences and makes the first choices; the setters and drags
 * then change that state and emit `changed`, on which QML reads the texts, tiles and box again.
 * `sign()` turns the state into a placement, initials and a certificate, and hands them to the
 * model's signing facet. Without a model the lists are empty and the actions that need one do
 * nothing. `SignPicture` follows the same `changed` signal to keep a saved picture painted.
 */
#include "Sign/SignScreenPresenter.h"

#include "Documents/DocumentsFacet.h"
#include "Sign/SignScreenTexts.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QPainter>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace rz {
namespace {

QString signPresenterText(const std::string& text) { return QString::fromStdString(text); }

// QML has no optional strings, so an empty id stands for no choice. The getters in the header turn
// no choice back into an empty string.
std::optional<QString> signPresenterChoice(const QString& id) {
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

} // namespace

// The box keeps its initial rectangle until `load()` finds a page to place it on.
SignScreenPresenter::SignScreenPresenter(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged,
                      &AppModel::settingsChanged, &SigningFacet::signingOverChanged,
                      &AppModel::entityChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::reviewChanged},
                     parent),
      box_(SignBox::initial()) {}

// The lists are read before `changed` goes out, so the tiles and rows QML asks for in answer are
// already the new ones.
void SignScreenPresenter::modelUpdated() {
    afterBurst([this] {
        refreshLists();
        Q_EMIT changed();
    });
}

// The records are copies: a change in the store shows here only after the next call. The chosen
// ids are left as they are.
void SignScreenPresenter::refreshLists() {
    images_ = model_ ? model_->signing().signatureImages() : std::vector<SignatureImageRecord>();
    certificates_ = model_ ? model_->signing().certificates() : std::vector<CertificateRecord>();
}

void SignScreenPresenter::edited() { Q_EMIT changed(); }

// Only the id changes here. The pages shown stay those of the last `load()`, which has to run
// again to bring the new document's.
void SignScreenPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    edited();
}

// Keeps the page inside the document: with 5 pages, 9 becomes 4 and -1 becomes 0. With no pages
// the upper bound is held at 0, since `std::clamp` needs a range that is not reversed.
void SignScreenPresenter::setPage(int page) {
    const int bounded = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    if (bounded == page_) {
        return;
    }
    page_ = bounded;
    edited();
}

qreal SignScreenPresenter::pageWidth() const {
    return pages_.width(page_);
}

qreal SignScreenPresenter::pageHeight() const {
    return pages_.height(page_);
}

QString SignScreenPresenter::pageLine() const {
    return SignScreenTexts::pageLine(static_cast<std::size_t>(std::max(page_, 0)), pages_.size());
}

bool SignScreenPresenter::signingOver() const {
    return model_ && model_->signing().signingOver().has_value();
}

// A document that is not in the model's list gives no kind, and the line is then worded from the
// page count.
QString SignScreenPresenter::headerLine() const {
    const ReviewItem* item = model_ ? model_->listedItem(documentID_) : nullptr;
    return SignScreenTexts::headerLine(
        item ? std::optional<DocumentRecord::Kind>(item->document.kind) : std::nullopt,
        pages_.size());
}

QString SignScreenPresenter::title() const { return SignScreenTexts::title(signingOver()); }

void SignScreenPresenter::setImageID(const QString& id) {
    imageID_ = signPresenterChoice(id);
    edited();
}

void SignScreenPresenter::setInitialsID(const QString& id) {
    initialsID_ = signPresenterChoice(id);
    edited();
}

void SignScreenPresenter::setCertificateID(const QString& id) {
    certificateID_ = signPresenterChoice(id);
    edited();
}

void SignScreenPresenter::setWithCaption(bool on) {
    withCaption_ = on;
    edited();
}

void SignScreenPresenter::setWithInitials(bool on) {
    withInitials_ = on;
    edited();
}

void SignScreenPresenter::setName(const QString& text) {
    if (text != name_) {
        name_ = text;
        edited();
    }
}

void SignScreenPresenter::setRole(const QString& text) {
    if (text != role_) {
        role_ = text;
        edited();
    }
}

void SignScreenPresenter::setPlace(const QString& text) {
    if (text != place_) {
        place_ = text;
        edited();
    }
}

// A raw number that matches no lock is ignored: the former lock stays and no signal goes out.
void SignScreenPresenter::setLock(int raw) {
    if (const std::optional<PAdES::Lock> chosen = PAdES::lockFromRaw(raw)) {
        lock_ = *chosen;
        edited();
    }
}

// Opening the sheet (a kind that is not empty) notes the ids of the pictures there are, so that
// `drawingClosed` can tell a new one from the old.
void SignScreenPresenter::setDrawing(const QString& kind) {
    if (kind == drawing_) {
        return;
    }
    if (!kind.isEmpty()) {
        imagesBeforeSheet_.clear();
        for (const SignatureImageRecord& image : images_) {
            imagesBeforeSheet_.push_back(image.id);
        }
    }
    drawing_ = kind;
    edited();
}

// Turning the sheet on notes the certificates already there, for `importClosed` to compare with.
void SignScreenPresenter::setImporting(bool on) {
    if (on == importing_) {
        return;
    }
    if (on) {
        certificatesBeforeSheet_.clear();
        for (const CertificateRecord& certificate : certificates_) {
            certificatesBeforeSheet_.push_back(certificate.id);
        }
    }
    importing_ = on;
    edited();
}

// Closes the sheet and chooses what it added. It relies on `setDrawing` having noted the earlier
// ids and on `drawing_` still naming the kind, which is copied before it is cleared. When nothing
// new of that kind is found, the former choice stays.
void SignScreenPresenter::drawingClosed() {
    const QString kind = drawing_;
    drawing_.clear();
    refreshLists();
    for (const SignatureImageRecord& image : images_) {
        if (signPresenterText(std::string(toRaw(image.kind))) != kind ||
            std::find(imagesBeforeSheet_.begin(), imagesBeforeSheet_.end(), image.id) !=
                imagesBeforeSheet_.end()) {
            continue;
        }
        // The newest picture of the kind that was not there before.
        if (image.kind == SignatureImageRecord::Kind::initials) {
            initialsID_ = signPresenterText(image.id);
            withInitials_ = true;
        } else {
            imageID_ = signPresenterText(image.id);
        }
        // The search ends at the first match, so the order of the list decides when several
        // pictures are new.
        break;
    }
    edited();
}

// Chooses the first certificate in the list that was not there when the sheet opened. If the sheet
// was cancelled none is new, and the former choice stays.
void SignScreenPresenter::importClosed() {
    importing_ = false;
    refreshLists();
    for (const CertificateRecord& certificate : certificates_) {
        if (std::find(certificatesBeforeSheet_.begin(), certificatesBeforeSheet_.end(),
                      certificate.id) == certificatesBeforeSheet_.end()) {
            certificateID_ = signPresenterText(certificate.id);
            break;
        }
    }
    edited();
}

// Looks the chosen id up in the list last read, so an id whose certificate has left that list
// gives none.
std::optional<CertificateRecord> SignScreenPresenter::chosenCertificate() const {
    if (!certificateID_) {
        return std::nullopt;
    }
    for (const CertificateRecord& certificate : certificates_) {
        if (signPresenterText(certificate.id) == *certificateID_) {
            return certificate;
        }
    }
    return std::nullopt;
}

// Builds the lines under the signature for the preview: the caption when it is on, then what the
// chosen certificate and the present time add. The signer is the certificate's subject, or its
// label when it has no subject.
QVariantList SignScreenPresenter::previewLines() const {
    if (!model_) {
        return {};
    }
    const QStringList caption =
        withCaption_ ? SignScreenTexts::captionLines(name_, role_, model_->today(), place_)
                     : QStringList();
    std::optional<QString> signer;
    if (const std::optional<CertificateRecord> certificate = chosenCertificate()) {
        signer = signPresenterText(certificate->subject.value_or(certificate->label));
    }
    QVariantList lines;
    for (const SignPreviewLine& line :
         SignScreenTexts::previewLines(caption, signer, model_->signing().signingNow())) {
        lines.append(QVariantMap{{QStringLiteral("text"), line.text},
                                 {QStringLiteral("size"), line.size}});
    }
    return lines;
}

// Depends on the number of preview lines, so switching the caption or choosing another certificate
// can change the room the box needs below it.
qreal SignScreenPresenter::captionDrop() const {
    return SignBox::captionDrop(static_cast<std::size_t>(previewLines().size()));
}

bool SignScreenPresenter::canSign() const {
    return SignScreenTexts::canSign(pages_.size(), signingOver(), imageID_.has_value(),
                                    certificateID_.has_value(), withInitials_,
                                    initialsID_.has_value());
}

QString SignScreenPresenter::footerSentence() const {
    const QString stamp =
        model_ ? SignScreenTexts::previewStamp(model_->signing().signingNow()) : QString();
    return SignScreenTexts::footerSentence(signingOver(), certificateID_.has_value(), stamp);
}

QString SignScreenPresenter::footerHint() const {
    return SignScreenTexts::footerHint(signingOver(), imageID_.has_value(),
                                       certificateID_.has_value());
}

QString SignScreenPresenter::initialsToggle() const {
    return SignScreenTexts::initialsToggle(pages_.size());
}

// Lists the saved pictures of one kind in the store's order and marks the chosen one. Signatures
// are compared with `imageID_`, initials with `initialsID_`, so each kind has its own selection.
QVariantList SignScreenPresenter::tiles(SignatureImageRecord::Kind kind) const {
    const std::optional<QString>& selection =
        kind == SignatureImageRecord::Kind::signature ? imageID_ : initialsID_;
    QVariantList list;
    for (const SignatureImageRecord& image : images_) {
        if (image.kind != kind) {
            continue;
        }
        const QString id = signPresenterText(image.id);
        list.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("label"), signPresenterText(image.label)},
                                {QStringLiteral("selected"), selection && *selection == id}});
    }
    return list;
}

QVariantList SignScreenPresenter::certificateRows() const {
    QVariantList rows;
    for (const CertificateRecord& certificate : certificates_) {
        const QString id = signPresenterText(certificate.id);
        rows.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("title"), signPresenterText(certificate.label)},
                                {QStringLiteral("note"), SignScreenTexts::certificateNote(certificate)},
                                {QStringLiteral("selected"), certificateID_ && *certificateID_ == id}});
    }
    return rows;
}

QString SignScreenPresenter::makeCertificateTitle() const {
    std::optional<QString> business;
    if (model_ && model_->entity()) {
        business = signPresenterText(model_->entity()->name);
    }
    return SignScreenTexts::makeCertificateTitle(business);
}

// Both level texts are worded from this name, so they always speak of the same service.
std::optional<QString> SignScreenPresenter::timestampService() const {
    if (model_) {
        if (const std::optional<TimestampAuthority> chosen =
                model_->signing().chosenTimestampAuthority()) {
            return signPresenterText(chosen->name);
        }
    }
    return std::nullopt;
}

QString SignScreenPresenter::levelText() const {
    return SignScreenTexts::levelText(timestampService());
}

QString SignScreenPresenter::levelNote() const {
    return SignScreenTexts::levelNote(timestampService());
}

// The values are the raw numbers that `setLock` takes back.
QVariantList SignScreenPresenter::lockOptions() const {
    QVariantList options;
    for (const PAdES::Lock lock : {PAdES::Lock::final, PAdES::Lock::signatures,
                                   PAdES::Lock::annotations}) {
        options.append(QVariantMap{{QStringLiteral("value"), static_cast<int>(PAdES::toRaw(lock))},
                                   {QStringLiteral("title"), signPresenterText(PAdES::title(lock))}});
    }
    return options;
}

// Starts the screen afresh. The order matters: the page must be set before its size is read, and
// the certificate and caption texts before the box is placed, because `captionDrop()` counts the
// lines they produce. `changed` goes out once at the end, when everything fits together.
void SignScreenPresenter::load() {
    burstAnswered();
    std::optional<std::vector<Signing::Page>> found;
    if (model_) {
        if (const std::optional<SignatureEventRecord> over = model_->signing().signingOver()) {
            found = model_->signing().signedPages(*over);
        }
        // When a signed copy is being signed again its pages come first; the document's own pages
        // are used if there is no such copy or its pages were not found.
        if (!found) {
            found = model_->signing().signingPages(documentID_);
        }
    }
    // No pages found leaves an empty list, which also drops the pictures of the former document.
    pages_.show(std::move(found).value_or(std::vector<Signing::Page>()));
    // Opens on the last page: with 5 pages that is index 4. With none it is 0, and `pageShown()`
    // is then false.
    page_ = std::max(pageCount() - 1, 0);
    refreshLists();
    imageID_.reset();
    initialsID_.reset();
    // The first picture of each kind in the list becomes the choice; later ones find it already
    // made.
    for (const SignatureImageRecord& image : images_) {
        std::optional<QString>& choice =
            image.kind == SignatureImageRecord::Kind::signature ? imageID_ : initialsID_;
        if (!choice) {
            choice = signPresenterText(image.id);
        }
    }
    certificateID_.reset();
    if (model_) {
        if (const std::optional<CertificateRecord> chosen =
                model_->signing().defaultCertificate()) {
            certificateID_ = signPresenterText(chosen->id);
        }
        const std::int64_t startingLock = model_->settings().defaultLock;
        // A stored 1 gives `final` and 3 gives `annotations`; every other number falls back to
        // `signatures`.
        lock_ = startingLock == 1   ? PAdES::Lock::final
                : startingLock == 3 ? PAdES::Lock::annotations
                                    : PAdES::Lock::signatures;
        // Only empty fields are filled from the kept texts, so what the user has typed survives
        // another `load()`.
        for (auto [field, key] : {std::pair{&name_, SigningFacet::signNameKey},
                                  std::pair{&role_, SigningFacet::signRoleKey},
                                  std::pair{&place_, SigningFacet::signPlaceKey}}) {
            if (field->isEmpty()) {
                *field = model_->signing().signCaptionText(key);
            }
        }
    }
    // Placing needs a real page size; without a page the box stays where it was.
    if (pageShown()) {
        box_ = SignBox::placed(pageWidth(), pageHeight(), captionDrop());
    }
    Q_EMIT changed();
}

qreal SignScreenPresenter::scaleFor(qreal availableWidth, qreal availableHeight) const {
    return SignBox::scale(availableWidth, availableHeight, pageWidth(), pageHeight());
}

QRectF SignScreenPresenter::boxOnView(qreal scale) const {
    return SignBox::onView(box_, pageWidth(), pageHeight(), scale);
}

// `dx` and `dy` count from where the drag began, so every step is worked out from the box kept at
// the start. Steps of 5 and then 8 move it 8 view points in all; adding them to the moving box
// would give 13.
void SignScreenPresenter::dragBox(qreal dx, qreal dy, qreal scale) {
    if (!dragStart_) {
        dragStart_ = box_;
    }
    box_ = SignBox::moved(*dragStart_, dx, dy, scale, pageWidth(), pageHeight(), captionDrop());
    edited();
}

// Uses the same kept start as `dragBox`, so one drag must end before another begins.
void SignScreenPresenter::dragCorner(qreal dx, qreal scale) {
    if (!dragStart_) {
        dragStart_ = box_;
    }
    box_ = SignBox::resized(*dragStart_, dx, scale, pageWidth());
    edited();
}

// Without this the next drag would start from the box of the last one and make it jump back.
void SignScreenPresenter::endDrag() { dragStart_.reset(); }

// Signs in one of two ways. With a certificate found, the signature is certified and the picture
// is optional; without one, only a visible signature is made, which needs a picture, an open store
// and a document that is not a signed copy.
void SignScreenPresenter::sign(bool thenEmail) {
    if (!model_ || !canSign()) {
        return;
    }
    // Keeps the caption texts first, so `load()` can offer them again whatever becomes of the
    // signing.
    model_->signing().keepSignCaption(name_, role_, place_);
    const std::optional<SignatureEventRecord> over = model_->signing().signingOver();
    // Initials go only with a first signature that has a picture. Signing a signed copy again
    // leaves them out, even when they are switched on.
    std::optional<Signing::Initials> initials;
    if (!over && withInitials_ && imageID_ && initialsID_) {
        initials = Signing::Initials{initialsID_->toStdString(),
                                     Signing::Initials::Corner::bottomRight, 64, 32};
    }
    std::optional<Signing::Placement> placement;
    // The placement holds the page index and the box in page points, so the scale of the view
    // plays no part. The caption stays empty when it is switched off.
    if (imageID_) {
        std::vector<std::string> caption;
        if (withCaption_) {
            for (const QString& line :
                 SignScreenTexts::captionLines(name_, role_, model_->today(), place_)) {
                caption.push_back(line.toStdString());
            }
        }
        placement = Signing::Placement{
            page_, PageRect{box_.x(), box_.y(), box_.width(), box_.height()},
            imageID_->toStdString(), std::move(caption)};
    }
    const std::optional<QString> location =
        place_.isEmpty() ? std::nullopt : std::optional<QString>(place_);
    if (const std::optional<CertificateRecord> certificate = chosenCertificate()) {
        model_->signing().signCertified(documentID_, placement, initials, *certificate, lock_,
                                        location, over, thenEmail);
        // Returning here keeps a certified signing from being followed by a visible one.
        return;
    }
    if (placement && !over && model_->store()) {
        model_->signing().signVisible(documentID_, *placement, initials, location, thenEmail);
    }
}

void SignScreenPresenter::cancel() {
    if (model_) {
        model_->signing().endSigning();
    }
}

// Creates a certificate and chooses the model's default afterwards. A problem without text counts
// as success, and success clears an earlier problem line. On failure the former choice stays; the
// list is read again in both cases.
void SignScreenPresenter::makeCertificate() {
    if (!model_) {
        return;
    }
    const std::optional<Worded> problem = model_->signing().createCertificate();
    if (problem && !problem->text().empty()) {
        problem_ = *problem;
    } else {
        problem_ = {};
        const std::optional<CertificateRecord> chosen = model_->signing().defaultCertificate();
        certificateID_ = chosen ? std::optional<QString>(signPresenterText(chosen->id))
                                : std::nullopt;
    }
    refreshLists();
    edited();
}

void SignScreenPresenter::deleteImage(const QString& id) {
    if (!model_ || !model_->store()) {
        return;
    }
    try {
        Signing(*model_->store()).deleteImage(id.toStdString());
    } catch (const std::exception&) {
        // The list is read again below either way.
    }
    model_->reload();
}

QImage SignScreenPresenter::pageImage(int page) {
    return pages_.image(page);
}

// `receiver` is the connection's context, so Qt drops the connection when it is destroyed.
// `changed` also goes out for edits that leave the pages alone; the redraw then takes the kept
// pictures from `pages_`.
void SignScreenPresenter::followPictures(QObject* receiver, std::function<void()> redraw) {
    connect(this, &SignScreenPresenter::changed, receiver, std::move(redraw));
}

// An empty id means no choice and gives a null image without asking the model.
QImage SignScreenPresenter::picture(const QString& id) const {
    if (!model_ || id.isEmpty()) {
        return {};
    }
    return model_->signing().signatureImage(id).value_or(QImage());
}

SignPicture::SignPicture(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void SignPicture::setPresenter(SignScreenPresenter* presenter) {
    if (presenter_ == presenter) {
        return;
    }
    // The former presenter is let go first, or its changes would go on refreshing this item.
    if (presenter_) {
        disconnect(presenter_, nullptr, this, nullptr);
    }
    presenter_ = presenter;
    if (presenter_) {
        connect(presenter_, &SignScreenPresenter::changed, this, &SignPicture::refresh);
    }
    Q_EMIT presenterChanged();
    refresh();
}

void SignPicture::setImageID(const QString& id) {
    if (imageID_ == id) {
        return;
    }
    imageID_ = id;
    Q_EMIT imageIDChanged();
    refresh();
}

// Reads the picture again on every change, as the one behind an unchanged id may have come or
// gone. `wasShown` must be taken before the image is replaced, so that `shownChanged` goes out
// only when the answer flips.
void SignPicture::refresh() {
    const bool wasShown = shown();
    image_ = presenter_ ? presenter_->picture(imageID_) : QImage();
    if (wasShown != shown()) {
        Q_EMIT shownChanged();
    }
    update();
}

void SignPicture::paint(QPainter* painter) {
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    // Scaled to fit in proportion: a 200 by 100 picture in a 100 by 100 item becomes 100 by 50. It
    // is painted at y = 25 when centred and at y = 50 when `bottomLeft_` is set, since y grows
    // downward here.
    const QSizeF fitted =
        QSizeF(image_.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const double x = bottomLeft_ ? 0 : (width() - fitted.width()) / 2;
    const double y = bottomLeft_ ? height() - fitted.height() : (height() - fitted.height()) / 2;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(x, y), fitted), image_);
}

} // namespace rz
