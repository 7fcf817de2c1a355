#pragma once

#include "records/EmailTemplateRecord.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace rz {

namespace email_template_settings {

// What a subject or text holds in braces that will not be filled: each kept
// once, in order of first appearance.
struct BraceCheck {
    // Brace pairs around something that is no placeholder, as typed
    // ("{client}", "{ period }", "{}").
    std::vector<QString> stray;
    // A "{" that no "}" closes, or a "}" that closes nothing, with the
    // word it stands against ("{period", "start}").
    std::vector<QString> unpaired;

    bool operator==(const BraceCheck&) const = default;
};

// Reads `text` the way the templates are filled: from each "{" to the
// next "}"; what lies between is a placeholder when it is one of the
// placeholder names.
BraceCheck braceCheck(const QString& text);
// Both checks together, each entry once.
BraceCheck merged(const BraceCheck& first, const BraceCheck& second);
// "Not a placeholder, left as typed: " followed by the stray pairs, each
// isolated left to right, joined by ", "; empty when there are none.
QString strayWarning(const BraceCheck& check);
// The same for the braces without a partner.
QString unpairedWarning(const BraceCheck& check);
// `filled` as escaped styled text, every occurrence of each of `marks`
// underlined in `colour`; line breaks and runs of spaces kept.
QString marked(const QString& filled, const std::vector<QString>& marks, const QString& colour);
// Whether the working copy differs from the stored template.
bool dirty(const EmailTemplateRecord& record, const QString& name, const QString& subject,
           const QString& text);
// Whether a shipped template no longer says the shipped wording.
bool edited(const EmailTemplateRecord& record);
// What the editor's first link offers: "reset" for an edited shipped
// template, "delete" for an own one, "" otherwise.
QString removal(const EmailTemplateRecord& record);
// The sections in their fixed order, only those holding a template, as
// [{key, title, rows: [{id, name, language, edited, subject, open}]}].
QVariantList sections(const std::vector<EmailTemplateRecord>& templates, const QString& openID);

} // namespace email_template_settings

// The settings window's e-mail templates pane: the business's templates by
// purpose, one open at a time in an editor holding a working copy of its
// name, subject and text, a live preview with sample values in the
// template's language, and the template operations.
class EmailTemplateSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantList sections READ sections NOTIFY listChanged)
    Q_PROPERTY(QStringList placeholders READ placeholders CONSTANT)
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY listChanged)
    // Whether the selected template is still there to be edited.
    Q_PROPERTY(bool open READ isOpen NOTIFY listChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY editsChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY editsChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY editsChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY editsChanged)
    Q_PROPERTY(bool dirty READ isDirty NOTIFY editsChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY listChanged)
    Q_PROPERTY(QString removal READ removal NOTIFY listChanged)
    Q_PROPERTY(QString strayWarning READ strayWarning NOTIFY editsChanged)
    Q_PROPERTY(QString unpairedWarning READ unpairedWarning NOTIFY editsChanged)
    // The colour the preview marks what is left as typed in.
    Q_PROPERTY(QString checkColor READ checkColor WRITE setCheckColor NOTIFY editsChanged)
    Q_PROPERTY(QString previewSubject READ previewSubject NOTIFY editsChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY editsChanged)

public:
    explicit EmailTemplateSettings(QObject* parent = nullptr);

    QVariantList sections() const;
    QStringList placeholders() const;
    QString selectedID() const { return selectedID_; }
    bool isOpen() const { return openRecord().has_value(); }
    QString name() const { return name_; }
    QString subject() const { return subject_; }
    QString text() const { return text_; }
    void setName(const QString& value);
    void setSubject(const QString& value);
    void setText(const QString& value);
    QString problem() const { return problem_; }
    bool isDirty() const;
    bool rightToLeft() const;
    QString removal() const;
    QString strayWarning() const;
    QString unpairedWarning() const;
    QString checkColor() const { return checkColor_; }
    void setCheckColor(const QString& value);
    QString previewSubject() const { return preview(subject_, true); }
    QString previewText() const { return preview(text_, false); }

    // A click on a row: closes the open template, opens any other one
    // (unsaved changes of the previous one are dropped).
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void select(const QString& id);
    // Appends the placeholder in braces to the end of the text.
    Q_INVOKABLE void addPlaceholder(const QString& placeholder);
    Q_INVOKABLE void newTemplate();
    Q_INVOKABLE void deleteTemplate();
    Q_INVOKABLE void resetTemplate();
    Q_INVOKABLE void duplicateTemplate();
    Q_INVOKABLE void undoChanges();
    Q_INVOKABLE void save();

Q_SIGNALS:
    // The sections or the open template changed: the list is drawn anew.
    void listChanged();
    // The working copy, its checks and preview, or the problem changed.
    void editsChanged();

protected:
    void modelUpdated() override;

private:
    void tell();
    std::optional<EmailTemplateRecord> openRecord() const;
    void take(const EmailTemplateRecord& record);
    QString preview(const QString& given, bool singleLine) const;

    QString selectedID_;
    QString name_;
    QString subject_;
    QString text_;
    QString problem_;
    QString checkColor_;
};

} // namespace rz
