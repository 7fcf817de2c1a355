#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/EmailDraft.h"
#include "model/Worded.h"
#include "records/EmailTemplateRecord.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

namespace rz {

class AppModel;

// What the size line under an e-mail's attachments says: the total, the
// state of the largest message (a palette role: "good", "check",
// "danger"), at most one note with its colour role, and the size actions.
struct EmailSizeLine {
    QString total;
    QString dotRole;
    QString note;
    QString noteRole;
    // The compress and split links are offered at all.
    bool actions = false;
    bool compress = false;
    // "Send as one message", "Send as 3 messages", or empty for no link.
    QString splitLink;

    bool operator==(const EmailSizeLine&) const = default;
};

// The line under the attachments for the draft as it stands.
EmailSizeLine emailSizeLine(const EmailDraft& draft);

// The small heading of the sheet: what is being e-mailed. `periodLabel` is
// the bundle's period as the interface names it, when it has one.
QString emailKicker(const EmailDraft& draft, const std::optional<QString>& periodLabel);

// A template as the pickers list it: its name, " · ", its language in
// upper case.
QString emailTemplateLabel(const EmailTemplateRecord& record);

// The e-mail sheet's own copy of the model's draft, what it shows, and
// the sheet's controls. The copy changes only through these calls; the model
// gets it when the person acts. A new draft of the model (another id)
// replaces the copy; the model emptying its draft closes the sheet.
class EmailSheetForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString to READ to NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(bool edited READ edited NOTIFY changed)
    // Subject and text run right to left for an Arabic template.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY changed)
    // [{name, email, label}] in the draft's order.
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY changed)
    // [{value, label}]: the key's templates and the custom ones.
    Q_PROPERTY(QVariantList templateOptions READ templateOptions NOTIFY changed)
    Q_PROPERTY(QString templateID READ templateID NOTIFY changed)
    // [{name, size, zip, copies: [labels], copyIndex}]; `copies` is empty
    // where no other copy can be chosen.
    Q_PROPERTY(QVariantList attachments READ attachments NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString dotRole READ dotRole NOTIFY changed)
    Q_PROPERTY(QString sizeNote READ sizeNote NOTIFY changed)
    Q_PROPERTY(QString sizeNoteRole READ sizeNoteRole NOTIFY changed)
    Q_PROPERTY(QString compressNote READ compressNote NOTIFY changed)
    Q_PROPERTY(bool sizeActions READ sizeActions NOTIFY changed)
    Q_PROPERTY(bool canCompress READ canCompress NOTIFY changed)
    Q_PROPERTY(QString splitLink READ splitLink NOTIFY changed)
    // A sentence from the last action that did not go through.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // While the mail program takes the messages: the sheet hands over once.
    Q_PROPERTY(bool handing READ handing NOTIFY changed)

public:
    explicit EmailSheetForm(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    bool present() const { return draft_.has_value(); }
    const std::optional<EmailDraft>& draft() const { return draft_; }

    QString kicker() const;
    QString to() const;
    QString subject() const;
    QString body() const;
    bool edited() const { return draft_ && draft_->edited; }
    bool rightToLeft() const;
    QVariantList contacts() const;
    QVariantList templateOptions() const;
    QString templateID() const;
    QVariantList attachments() const;
    QString totalText() const { return sizeLine().total; }
    QString dotRole() const { return sizeLine().dotRole; }
    QString sizeNote() const { return sizeLine().note; }
    QString sizeNoteRole() const { return sizeLine().noteRole; }
    QString compressNote() const;
    bool sizeActions() const { return sizeLine().actions; }
    bool canCompress() const { return sizeLine().compress; }
    QString splitLink() const { return sizeLine().splitLink; }
    QString error() const { return QString::fromStdString(error_.text()); }
    bool handing() const { return handing_; }

    // The "To" field changed: the contact follows the first address, and
    // the template with it while the text is the template's own.
    Q_INVOKABLE void changeRecipient(const QString& text);
    Q_INVOKABLE void chooseContact(int index);
    Q_INVOKABLE void chooseTemplate(const QString& templateID);
    Q_INVOKABLE void setSubject(const QString& text);
    Q_INVOKABLE void setBody(const QString& text);
    // Attachment `row` takes copy `index` of its document.
    Q_INVOKABLE void chooseCopy(int row, int index);
    Q_INVOKABLE void compress();
    // The split link: one message, or as many as the sizes need.
    Q_INVOKABLE void toggleSplit();
    Q_INVOKABLE void saveInstead();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openInMail();

Q_SIGNALS:
    void changed();

private:
    AppModel* appModel() const;
    EmailSizeLine sizeLine() const;
    void takeModelDraft();
    void touched();

    QPointer<QObject> model_;
    std::optional<EmailDraft> draft_;
    // Worded when read: the sheet stays open across a change of language.
    Worded error_;
    bool handing_ = false;
};

} // namespace rz
