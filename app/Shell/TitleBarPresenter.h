#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/LocalDate.h"
#endif
#include "Shell/TitleBarControls.h"
#include "look/Skin.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace rz {

class AppModel;

// Everything the main window's title bar shows and does, over the model:
// which pieces stand where for the current section and skin, their texts and
// enabling, and the model operations behind every button. QML binds `skin`
// to the theme's skin and `language` to the interface language so that the
// texts follow both.
class TitleBarPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString skin READ skin WRITE setSkin NOTIFY skinChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)

    // Names of the pieces (see TitleBarElement) before and after the space.
    Q_PROPERTY(QStringList leading READ leading NOTIFY changed)
    Q_PROPERTY(QStringList trailing READ trailing NOTIFY changed)
    Q_PROPERTY(bool trailingGrouped READ trailingGrouped NOTIFY changed)
    // height, margin, spacing, groupSpacing, leadingStrip, titleBlockWidth.
    Q_PROPERTY(QVariantMap frame READ frame NOTIFY changed)

    Q_PROPERTY(QString placeTitle READ placeTitle NOTIFY changed)
    // Empty when there is none.
    Q_PROPERTY(QString placeSubline READ placeSubline NOTIFY changed)
    Q_PROPERTY(QString accountantLine READ accountantLine NOTIFY changed)
    Q_PROPERTY(QString wordmarkLine READ wordmarkLine NOTIFY changed)
    Q_PROPERTY(QString signingTitle READ signingTitle NOTIFY changed)
    Q_PROPERTY(QString sentLine READ sentLine NOTIFY changed)
    Q_PROPERTY(QString signingCaption READ signingCaption NOTIFY changed)

    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY changed)
    Q_PROPERTY(bool closeEnabled READ closeEnabled NOTIFY changed)
    Q_PROPERTY(QString closeHelp READ closeHelp NOTIFY changed)
    Q_PROPERTY(QString syncTitle READ syncTitle NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(QString addDocumentTitle READ addDocumentTitle NOTIFY changed)
    Q_PROPERTY(bool addDocumentEnabled READ addDocumentEnabled CONSTANT)
    Q_PROPERTY(bool addFolderEnabled READ addFolderEnabled CONSTANT)
    Q_PROPERTY(QString addSourceKind READ addSourceKind NOTIFY changed)

    Q_PROPERTY(int ledgerSort READ ledgerSort WRITE setLedgerSort NOTIFY changed)
    Q_PROPERTY(int statisticsSpan READ statisticsSpan WRITE setStatisticsSpan NOTIFY changed)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY changed)
    Q_PROPERTY(QVariantList spanOptions READ spanOptions NOTIFY changed)

public:
    explicit TitleBarPresenter(QObject* parent = nullptr);

    QString skin() const { return QString::fromUtf8(rawValue(skin_)); }
    // Only "paper" and "glass" are skins; anything else is kept out.
    void setSkin(const QString& skin);
    QString language() const { return language_; }
    void setLanguage(const QString& language);

    QStringList leading() const { return leading_; }
    QStringList trailing() const { return trailing_; }
    bool trailingGrouped() const { return trailingGrouped_; }
    QVariantMap frame() const;

    QString placeTitle() const { return placeTitle_; }
    QString placeSubline() const { return placeSubline_; }
    QString accountantLine() const { return accountantLine_; }
    QString wordmarkLine() const { return wordmarkLine_; }
    QString signingTitle() const { return signingTitle_; }
    QString sentLine() const { return sentLine_; }
    QString signingCaption() const { return signingCaption_; }

    QString closeTitle() const { return close_ ? close_->title : QString(); }
    bool closeEnabled() const { return close_ && close_->enabled; }
    QString closeHelp() const { return close_ ? close_->help : QString(); }
    QString syncTitle() const { return sync_.title; }
    bool syncEnabled() const { return sync_.enabled; }
    QString addDocumentTitle() const { return addDocumentTitle_; }
    static constexpr bool canAddDocuments = true;
    static constexpr bool canWatchFolders = true;
    static constexpr bool canSync = true;
    bool addDocumentEnabled() const { return canAddDocuments; }
    bool addFolderEnabled() const { return canWatchFolders; }
    QString addSourceKind() const { return rz::addSourceKind(skin_); }

    int ledgerSort() const;
    void setLedgerSort(int sort);
    int statisticsSpan() const;
    void setStatisticsSpan(int span);
    QVariantList sortOptions() const { return ledgerSortOptions(); }
    QVariantList spanOptions() const { return statisticsSpanOptions(); }

    // "Hand to accountant…": the hand-over section.
    Q_INVOKABLE void handOver();
    // "Add document" / "Add statement": the model's document chooser.
    Q_INVOKABLE void addDocument();
    // "Record an issued invoice…": the record-invoice sheet.
    Q_INVOKABLE void recordInvoice();
    // The add-source menu: "Mailbox…" opens the add-mailbox sheet; "Folder…"
    // the folder chooser of watched folders.
    Q_INVOKABLE void addMailbox();
    Q_INVOKABLE void addFolder();
    // "Sync now": every watched folder and enabled mailbox.
    Q_INVOKABLE void sync();
    // Closes the selected period (a refusal becomes the model's prompt).
    Q_INVOKABLE void closePeriod();
    // The paper skin's "Documents": back to the review queue, search kept.
    Q_INVOKABLE void goBack();
    // Leaves the signing screen for the section it was opened from.
    Q_INVOKABLE void endSigning();

    // Reads the model's day and, when it moved on, everything again: a
    // period ends at midnight without any model field changing. Called
    // every minute while the bar lives.
    void checkDay();

Q_SIGNALS:
    void skinChanged();
    void languageChanged();

private:
    void modelUpdated() override;
    void showLayout(const TitleBarLayout& layout);

    QTimer dayTimer_;
    std::optional<LocalDate> day_;
    Skin skin_ = Skin::glass;
    QString language_;
    QStringList leading_;
    QStringList trailing_;
    bool trailingGrouped_ = true;
    QString placeTitle_;
    QString placeSubline_;
    QString accountantLine_;
    QString wordmarkLine_;
    QString signingTitle_;
    QString sentLine_;
    QString signingCaption_;
    std::optional<ClosePeriodButton> close_;
    SyncButton sync_;
    QString addDocumentTitle_;
};

} // namespace rz
