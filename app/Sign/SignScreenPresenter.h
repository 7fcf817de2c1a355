#pragma once

#include "Sign/PageImages.h"
#include "model/Worded.h"
#include "sign/Signing.h"
#include "theme/ModelPresenter.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

namespace rz {

// The signing screen's state and what it shows, for QML as
// `SignScreenPresenter { model; documentID }`: the pages of the document (or
// of the signed copy signed again), the page shown, the signature box in
// page points, the panel's choices, its texts, and the sign action. `load()`
// fills it each time the screen comes into view.
class SignScreenPresenter : public ModelPresenter, public PageImageSource {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(bool pageShown READ pageShown NOTIFY changed)
    Q_PROPERTY(qreal pageWidth READ pageWidth NOTIFY changed)
    Q_PROPERTY(qreal pageHeight READ pageHeight NOTIFY changed)
    Q_PROPERTY(QString pageLine READ pageLine NOTIFY changed)
    Q_PROPERTY(QRectF box READ box NOTIFY changed)
    Q_PROPERTY(bool signingOver READ signingOver NOTIFY changed)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString imageID READ imageID WRITE setImageID NOTIFY changed)
    Q_PROPERTY(QString initialsID READ initialsID WRITE setInitialsID NOTIFY changed)
    Q_PROPERTY(QString certificateID READ certificateID WRITE setCertificateID NOTIFY changed)
    Q_PROPERTY(bool withCaption READ withCaption WRITE setWithCaption NOTIFY changed)
    Q_PROPERTY(bool withInitials READ withInitials WRITE setWithInitials NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY changed)
    Q_PROPERTY(int lock READ lock WRITE setLock NOTIFY changed)
    Q_PROPERTY(QString drawing READ drawing WRITE setDrawing NOTIFY changed)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY changed)
    Q_PROPERTY(QVariantList previewLines READ previewLines NOTIFY changed)
    Q_PROPERTY(qreal captionDrop READ captionDrop NOTIFY changed)
    Q_PROPERTY(bool canSign READ canSign NOTIFY changed)
    Q_PROPERTY(QString footerSentence READ footerSentence NOTIFY changed)
    Q_PROPERTY(QString footerHint READ footerHint NOTIFY changed)
    Q_PROPERTY(QString initialsToggle READ initialsToggle NOTIFY changed)
    Q_PROPERTY(QVariantList signatureTiles READ signatureTiles NOTIFY changed)
    Q_PROPERTY(QVariantList initialsTiles READ initialsTiles NOTIFY changed)
    Q_PROPERTY(QVariantList certificateRows READ certificateRows NOTIFY changed)
    Q_PROPERTY(bool offersMakeCertificate READ offersMakeCertificate NOTIFY changed)
    Q_PROPERTY(QString makeCertificateTitle READ makeCertificateTitle NOTIFY changed)
    Q_PROPERTY(QString levelText READ levelText NOTIFY changed)
    Q_PROPERTY(QString levelNote READ levelNote NOTIFY changed)
    Q_PROPERTY(QVariantList lockOptions READ lockOptions CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)

public:
    explicit SignScreenPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int page() const { return page_; }
    void setPage(int page);
    bool pageShown() const { return page_ >= 0 && page_ < pageCount(); }
    qreal pageWidth() const;
    qreal pageHeight() const;
    QString pageLine() const;
    QRectF box() const { return box_; }
    bool signingOver() const;
    QString headerLine() const;
    QString title() const;
    QString imageID() const { return imageID_.value_or(QString()); }
    void setImageID(const QString& id);
    QString initialsID() const { return initialsID_.value_or(QString()); }
    void setInitialsID(const QString& id);
    QString certificateID() const { return certificateID_.value_or(QString()); }
    void setCertificateID(const QString& id);
    bool withCaption() const { return withCaption_; }
    void setWithCaption(bool on);
    bool withInitials() const { return withInitials_; }
    void setWithInitials(bool on);
    QString name() const { return name_; }
    void setName(const QString& text);
    QString role() const { return role_; }
    void setRole(const QString& text);
    QString place() const { return place_; }
    void setPlace(const QString& text);
    int lock() const { return static_cast<int>(PAdES::toRaw(lock_)); }
    void setLock(int raw);
    QString drawing() const { return drawing_; }
    void setDrawing(const QString& kind);
    bool importing() const { return importing_; }
    void setImporting(bool on);
    QVariantList previewLines() const;
    qreal captionDrop() const;
    bool canSign() const;
    QString footerSentence() const;
    QString footerHint() const;
    QString initialsToggle() const;
    QVariantList signatureTiles() const { return tiles(SignatureImageRecord::Kind::signature); }
    QVariantList initialsTiles() const { return tiles(SignatureImageRecord::Kind::initials); }
    QVariantList certificateRows() const;
    bool offersMakeCertificate() const { return certificates_.empty(); }
    QString makeCertificateTitle() const;
    QString levelText() const;
    QString levelNote() const;
    QVariantList lockOptions() const;
    QString problem() const { return QString::fromStdString(problem_.text()); }

    // Fills the screen from the model and this computer's preferences.
    Q_INVOKABLE void load();
    // The page's scale in a space of that size.
    Q_INVOKABLE qreal scaleFor(qreal availableWidth, qreal availableHeight) const;
    // The box on a page view drawn at `scale`.
    Q_INVOKABLE QRectF boxOnView(qreal scale) const;
    // A drag of the box, or of its corner handle, by (dx, dy) view points
    // from where it began; `endDrag` when the pointer is let go.
    Q_INVOKABLE void dragBox(qreal dx, qreal dy, qreal scale);
    Q_INVOKABLE void dragCorner(qreal dx, qreal scale);
    Q_INVOKABLE void endDrag();
    // The sign buttons; nothing unless `canSign`.
    Q_INVOKABLE void sign(bool thenEmail);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void makeCertificate();
    Q_INVOKABLE void deleteImage(const QString& id);
    // A sheet closed: a picture or certificate that appeared meanwhile is
    // chosen (new initials also turn the initials on).
    Q_INVOKABLE void drawingClosed();
    Q_INVOKABLE void importClosed();

    // The page drawn at 2 pixels per point, made once per page.
    QImage pageImage(int page) override;
    void followPictures(QObject* receiver, std::function<void()> redraw) override;
    // A saved picture; null when it cannot be read.
    QImage picture(const QString& id) const;
    // How many times pages were drawn (each page once while the screen lives).
    int pagesDrawn() const { return pages_.drawn(); }

protected:
    void modelUpdated() override;

private:
    void refreshLists();
    QVariantList tiles(SignatureImageRecord::Kind kind) const;
    std::optional<CertificateRecord> chosenCertificate() const;
    // The timestamp service the settings choose, by name; none for none.
    std::optional<QString> timestampService() const;
    void edited();

    QString documentID_;
    // Pages are drawn at 2 pixels per point, whatever the view's scale.
    PageImages pages_{2};
    int page_ = 0;
    QRectF box_;
    std::optional<QRectF> dragStart_;
    std::optional<QString> imageID_;
    std::optional<QString> initialsID_;
    std::optional<QString> certificateID_;
    bool withCaption_ = true;
    bool withInitials_ = false;
    QString name_;
    QString role_;
    QString place_;
    PAdES::Lock lock_ = PAdES::Lock::signatures;
    QString drawing_;
    bool importing_ = false;
    // Worded when read: it stays on screen across a change of language.
    Worded problem_;
    std::vector<SignatureImageRecord> images_;
    std::vector<CertificateRecord> certificates_;
    std::vector<std::string> imagesBeforeSheet_;
    std::vector<std::string> certificatesBeforeSheet_;
};

// A saved signature picture fitted into the item, as
// `SignPicture { presenter; imageID; bottomLeft }`: kept in proportion, at
// the bottom-left corner or centred. `shown` tells whether there is one.
class SignPicture : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(SignScreenPresenter* presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)
    Q_PROPERTY(QString imageID READ imageID WRITE setImageID NOTIFY imageIDChanged)
    Q_PROPERTY(bool bottomLeft MEMBER bottomLeft_ NOTIFY imageIDChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit SignPicture(QQuickItem* parent = nullptr);
    SignScreenPresenter* presenter() const { return presenter_; }
    void setPresenter(SignScreenPresenter* presenter);
    QString imageID() const { return imageID_; }
    void setImageID(const QString& id);
    bool shown() const { return !image_.isNull(); }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void presenterChanged();
    void imageIDChanged();
    void shownChanged();

private:
    void refresh();

    QPointer<SignScreenPresenter> presenter_;
    QString imageID_;
    bool bottomLeft_ = false;
    QImage image_;
};

} // namespace rz
