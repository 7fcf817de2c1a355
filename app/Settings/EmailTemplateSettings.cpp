/*
 * Edits e-mail templates through a working copy, and checks and previews what is typed before it
 * is saved. The free functions hold the logic that needs no model: finding braces that will not be
 * filled, marking them in the preview, comparing with the stored record and grouping the list. The
 * class keeps only the selected id, the typed strings, the last problem and the marking colour;
 * the stored record is looked up anew through openRecord() each time. Opening a template runs
 * through take(), which overwrites the working copy and clears the problem, so operations set
 * their own problem after it.
 */
#include "Settings/EmailTemplateSettings.h"

#include "Email/EmailFacet.h"
#include "bundle/EmailTemplates.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/SpeakingLanguage.h"

#include <QVariantMap>
#include <algorithm>
#include <utility>

namespace rz {

namespace email_template_settings {
namespace {

// The longest word shown beside a brace without its partner.
constexpr qsizetype fragmentLength = 20;

// The name comes without braces and has to match exactly, including case and spaces.
bool isPlaceholder(const QString& name) {
    const std::string wanted = name.toStdString();
    return std::find(EmailTemplates::placeholders.begin(), EmailTemplates::placeholders.end(),
                     wanted) != EmailTemplates::placeholders.end();
}

bool holdsWhiteSpace(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Braces end a fragment as white space does, so that a fragment never runs into a neighbouring
// pair.
bool endsFragment(QChar c) {
    return c.isSpace() || c == u'{' || c == u'}';
}

// A "{" and the word after it.
QString openingAt(const QString& text, qsizetype open) {
    // Starts behind the brace, so the result holds at least "{". The limit counts the brace: at
    // most 20 characters in all. "{period to" gives "{period".
    qsizetype end = open + 1;
    while (end < text.size() && end - open < fragmentLength && !endsFragment(text[end])) {
        ++end;
    }
    return text.mid(open, end - open);
}

// A "}" and the word before it.
QString closingAt(const QString& text, qsizetype close) {
    // Walks backwards from the brace. Here the limit counts only the characters before it, so the
    // result has at most 21. A "}" after a space gives just "}".
    qsizetype start = close;
    while (start > 0 && close - start < fragmentLength && !endsFragment(text[start - 1])) {
        --start;
    }
    return text.mid(start, close - start + 1);
}

// A linear search instead of a set, because the warnings list entries in the order they were
// found.
void addOnce(std::vector<QString>& list, const QString& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) {
        list.push_back(entry);
    }
}

// Each entry is isolated left to right, so that its braces and words keep
// their order inside a right-to-left sentence.
QString joinedAfter(const std::string& lead, const std::vector<QString>& entries) {
    QStringList shown;
    for (const QString& entry : entries) {
        // U+2066 opens a left-to-right isolate and U+2069 closes it. They have to stay paired
        // around the entry, or the direction would carry on into the separator and the entries
        // after it.
        shown.append(QChar(0x2066) + entry + QChar(0x2069));
    }
    return QString::fromStdString(lead) + shown.join(QStringLiteral(", "));
}

// Escaped, with every line break and every run of spaces kept.
QString escapedKeepingSpaces(const QString& piece, bool& lineStart) {
    // lineStart belongs to the caller and carries over from piece to piece: a piece that follows a
    // mark in mid-line must not have its first space treated as indentation.
    QString out;
    const QString escaped = piece.toHtmlEscaped();
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        if (c == u'\n') {
            out += QStringLiteral("<br>");
            lineStart = true;
            continue;
        }
        if (c == u' ') {
            const bool nextIsSpace = i + 1 < escaped.size() && escaped[i + 1] == u' ';
            // HTML folds runs of spaces and drops leading ones. At a line start every space
            // becomes "&nbsp;"; elsewhere all but the last of a run do, so "a", three spaces, "b"
            // gives "a&nbsp;&nbsp; b" and the line can still wrap at the plain space.
            out += lineStart || nextIsSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            continue;
        }
        lineStart = false;
        out += c;
    }
    return out;
}

} // namespace

// Walks the text once, with `from` just past the last "}" dealt with. In "a} {x {y}" the first "}"
// lies before any "{" and gives "a}". The "{" at 3 then meets the "}" at 8 with "x {y" between
// them, which gives "{x", and the scan goes on at 9 without looking at "{y}" by itself.
BraceCheck braceCheck(const QString& text) {
    BraceCheck check;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        const qsizetype before = open < 0 ? text.size() : open;
        // Earlier pairs are already behind `from`, so a "}" found before the next "{" has nothing
        // to close.
        for (qsizetype at = from; at < before; ++at) {
            if (text[at] == u'}') {
                addOnce(check.unpaired, closingAt(text, at));
            }
        }
        if (open < 0) {
            break;
        }
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0) {
            addOnce(check.unpaired, openingAt(text, open));
            break;
        }
        const QString inner = text.mid(open + 1, close - open - 1);
        if (inner.contains(u'{') || inner.contains(u'\n')) {
            // The next "}" lies past another "{" or on a later line: this
            // "{" was never closed, and everything up to that "}" is left
            // as typed.
            addOnce(check.unpaired, openingAt(text, open));
        } else if (inner.isEmpty() || holdsWhiteSpace(inner) || !isPlaceholder(inner)) {
            // Nothing is trimmed: "{ period }" is stray even if "period" is a placeholder, and so
            // is "{}".
            addOnce(check.stray, text.mid(open, close - open + 1));
        }
        from = close + 1;
    }
    return check;
}

// The first check's entries keep their places and the second adds only what is new: stray "{a}",
// "{b}" merged with "{b}", "{c}" gives "{a}", "{b}", "{c}".
BraceCheck merged(const BraceCheck& first, const BraceCheck& second) {
    BraceCheck both = first;
    for (const QString& each : second.stray) {
        addOnce(both.stray, each);
    }
    for (const QString& each : second.unpaired) {
        addOnce(both.unpaired, each);
    }
    return both;
}

QString strayWarning(const BraceCheck& check) {
    if (check.stray.empty()) {
        return {};
    }
    return joinedAfter(L("Not a placeholder, left as typed: "), check.stray);
}

QString unpairedWarning(const BraceCheck& check) {
    if (check.unpaired.empty()) {
        return {};
    }
    return joinedAfter(L("A brace without its partner, left as typed: "), check.unpaired);
}

// Marks are searched in the plain text and escaping comes last, piece by piece. Escaping first
// would shift the positions and keep a mark containing "&" or "<" from being found.
QString marked(const QString& filled, const std::vector<QString>& marks, const QString& colour) {
    // Every occurrence of every mark, then the overlapping ones joined.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (const QString& mark : marks) {
        // An empty mark is found at every position and would never move the search forward, so the
        // loop below would not end.
        if (mark.isEmpty()) {
            continue;
        }
        for (qsizetype at = filled.indexOf(mark); at >= 0;
             at = filled.indexOf(mark, at + mark.size())) {
            spans.emplace_back(at, at + mark.size());
        }
    }
    // The spans were gathered mark by mark; joining needs them in text order.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<qsizetype, qsizetype>> joined;
    for (const auto& span : spans) {
        // Touching spans are joined as well as overlapping ones. The marks "{client" and
        // "{client}" at the same place give (0,7) and (0,8), which become (0,8). Left apart, the
        // second would start before `copied` and text would be written twice.
        if (!joined.empty() && span.first <= joined.back().second) {
            joined.back().second = std::max(joined.back().second, span.second);
        } else {
            joined.push_back(span);
        }
    }
    QString styled;
    bool lineStart = true;
    qsizetype copied = 0;
    // The colour goes into an attribute, so it is escaped too; a quote in it would otherwise end
    // the attribute.
    const QString opening = QStringLiteral("<u><font color=\"%1\">").arg(colour.toHtmlEscaped());
    for (const auto& [start, end] : joined) {
        styled += escapedKeepingSpaces(filled.mid(copied, start - copied), lineStart);
        styled += opening + escapedKeepingSpaces(filled.mid(start, end - start), lineStart) +
                  QStringLiteral("</font></u>");
        copied = end;
    }
    // The rest after the last mark, or the whole text when nothing was marked.
    styled += escapedKeepingSpaces(filled.mid(copied), lineStart);
    return styled;
}

// Compares contents rather than tracking keystrokes: typing a change and taking it back leaves the
// template clean, while one added space makes it dirty.
bool dirty(const EmailTemplateRecord& record, const QString& name, const QString& subject,
           const QString& text) {
    return name.toStdString() != record.name || subject.toStdString() != record.subject ||
           text.toStdString() != record.body;
}

// Own templates have no shipped wording to differ from, so they never count as edited.
bool edited(const EmailTemplateRecord& record) {
    return record.isDefault && !EmailTemplates::isShippedWording(record);
}

QString removal(const EmailTemplateRecord& record) {
    if (!record.isDefault) {
        return QStringLiteral("delete");
    }
    return edited(record) ? QStringLiteral("reset") : QString();
}

// Goes through all templates once per group, so rows keep the order of the given list within their
// section. A record whose key is not among the groups is not listed.
QVariantList sections(const std::vector<EmailTemplateRecord>& templates, const QString& openID) {
    using Key = EmailTemplateRecord::Key;
    // Built on each call, so the titles are looked up in the language in force at that moment.
    const std::pair<Key, std::string> groups[] = {
        {Key::document, L("Documents")},
        {Key::bundle, L("Bundles for your accountant")},
        {Key::reminder, L("Payment reminders")},
        {Key::support, L("Support")},
        {Key::custom, L("Your own")},
    };
    QVariantList shown;
    for (const auto& [key, title] : groups) {
        QVariantList rows;
        for (const EmailTemplateRecord& record : templates) {
            if (record.key != key) {
                continue;
            }
            const QString id = QString::fromStdString(record.id);
            rows.append(QVariantMap{
                {QStringLiteral("id"), id},
                {QStringLiteral("name"), QString::fromStdString(record.name)},
                {QStringLiteral("language"), QString::fromStdString(record.language).toUpper()},
                {QStringLiteral("edited"), edited(record)},
                {QStringLiteral("subject"), QString::fromStdString(record.subject)},
                {QStringLiteral("open"), !openID.isEmpty() && id == openID}});
        }
        if (rows.isEmpty()) {
            continue;
        }
        shown.append(QVariantMap{{QStringLiteral("key"), QString::fromUtf8(toRaw(key))},
                                 {QStringLiteral("title"), QString::fromStdString(title)},
                                 {QStringLiteral("rows"), rows}});
    }
    return shown;
}

} // namespace email_template_settings

namespace pane = email_template_settings;

EmailTemplateSettings::EmailTemplateSettings(QObject* parent)
    : ModelPresenter(
          {&EmailFacet::emailTemplatesChanged, &AppModel::entityChanged, &AppModel::storeChanged},
          parent) {}

// The working copy is not reloaded here, so text being typed survives a change in the model.
// isDirty() then compares it with the record as now stored.
void EmailTemplateSettings::modelUpdated() {
    tell();
}

// The setters emit editsChanged() alone, so that a keystroke does not redraw the list. This is for
// changes that can touch the selection or the stored record as well.
void EmailTemplateSettings::tell() {
    Q_EMIT listChanged();
    Q_EMIT editsChanged();
    Q_EMIT changed();
}

QVariantList EmailTemplateSettings::sections() const {
    return pane::sections(model_ ? model_->emails().emailTemplates()
                                 : std::vector<EmailTemplateRecord>{},
                          selectedID_);
}

QStringList EmailTemplateSettings::placeholders() const {
    QStringList names;
    for (const std::string_view name : EmailTemplates::placeholders) {
        names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    return names;
}

// Returns a copy, or nothing without a model, without a selection, or when the selected template
// no longer exists. The id may stay set in that last case, so having a selection does not mean
// that a template is open.
std::optional<EmailTemplateRecord> EmailTemplateSettings::openRecord() const {
    if (!model_ || selectedID_.isEmpty()) {
        return std::nullopt;
    }
    const std::string wanted = selectedID_.toStdString();
    for (const EmailTemplateRecord& record : model_->emails().emailTemplates()) {
        if (record.id == wanted) {
            return record;
        }
    }
    return std::nullopt;
}

// An unchanged value emits nothing, which keeps a two-way QML binding from echoing. The other
// setters do the same.
void EmailTemplateSettings::setName(const QString& value) {
    if (value != name_) {
        name_ = value;
        Q_EMIT editsChanged();
    }
}

void EmailTemplateSettings::setSubject(const QString& value) {
    if (value != subject_) {
        subject_ = value;
        Q_EMIT editsChanged();
    }
}

void EmailTemplateSettings::setText(const QString& value) {
    if (value != text_) {
        text_ = value;
        Q_EMIT editsChanged();
    }
}

void EmailTemplateSettings::setCheckColor(const QString& value) {
    if (value != checkColor_) {
        checkColor_ = value;
        Q_EMIT editsChanged();
    }
}

bool EmailTemplateSettings::isDirty() const {
    const auto record = openRecord();
    return record && pane::dirty(*record, name_, subject_, text_);
}

bool EmailTemplateSettings::rightToLeft() const {
    const auto record = openRecord();
    return record && record->language == "ar";
}

QString EmailTemplateSettings::removal() const {
    const auto record = openRecord();
    return record ? pane::removal(*record) : QString();
}

// Checks the text as typed, not the filled preview, so braces inside a sample value raise no
// warning. What stands in both subject and text is listed once, the subject's entries first.
QString EmailTemplateSettings::strayWarning() const {
    return pane::strayWarning(pane::merged(pane::braceCheck(subject_), pane::braceCheck(text_)));
}

QString EmailTemplateSettings::unpairedWarning() const {
    return pane::unpairedWarning(pane::merged(pane::braceCheck(subject_), pane::braceCheck(text_)));
}

QString EmailTemplateSettings::preview(const QString& given, bool singleLine) const {
    const auto record = openRecord();
    if (!record) {
        return {};
    }
    // Built before the sample values are fetched and kept in scope until the return, so that
    // fetching and rendering both happen during its lifetime.
    const SpeakingLanguage speaking(record->language);
    const EmailTemplates::Values values = EmailTemplates::isolatedFor(
        record->language, model_->emails().sampleEmailValues(record->language));
    const QString filled =
        QString::fromStdString(EmailTemplates::render(given.toStdString(), values, singleLine));
    // The marks come from the unfilled text and are looked up in the filled one. That works
    // because rendering leaves these pieces as typed.
    const pane::BraceCheck check = pane::braceCheck(given);
    std::vector<QString> marks = check.stray;
    marks.insert(marks.end(), check.unpaired.begin(), check.unpaired.end());
    return pane::marked(filled, marks, checkColor_);
}

// Replaces all three typed strings, so unsaved changes are lost, and clears the problem. A caller
// with a problem to show has to set it afterwards and call tell() again.
void EmailTemplateSettings::take(const EmailTemplateRecord& record) {
    selectedID_ = QString::fromStdString(record.id);
    name_ = QString::fromStdString(record.name);
    subject_ = QString::fromStdString(record.subject);
    text_ = QString::fromStdString(record.body);
    problem_.clear();
    tell();
}

void EmailTemplateSettings::toggle(const QString& id) {
    // Clearing the id is enough to close: openRecord() finds nothing then, so the previews and
    // removal() come back empty and isDirty() is false.
    if (id == selectedID_) {
        selectedID_.clear();
        tell();
        return;
    }
    select(id);
}

void EmailTemplateSettings::select(const QString& id) {
    // openRecord() reads selectedID_, so the new id is put in first and the old one restored if no
    // such template exists. In that case nothing is emitted and the open template keeps its edits.
    const QString previous = std::exchange(selectedID_, id);
    if (const auto record = openRecord()) {
        take(*record);
        return;
    }
    selectedID_ = previous;
}

void EmailTemplateSettings::addPlaceholder(const QString& placeholder) {
    // Goes through setText(), so that the warnings and the preview follow.
    setText(text_ + u'{' + placeholder + u'}');
}

void EmailTemplateSettings::newTemplate() {
    if (!model_) {
        return;
    }
    const EmailFacet::EmailTemplateEdit edit = model_->emails().newEmailTemplate();
    // When no template was made, the open one stays with its unsaved changes and only the problem
    // is shown.
    if (edit.made) {
        take(*edit.made);
    }
    problem_ = edit.problem.value_or(QString());
    tell();
}

void EmailTemplateSettings::deleteTemplate() {
    if (!model_ || selectedID_.isEmpty()) {
        return;
    }
    problem_ = model_->emails().deleteEmailTemplate(selectedID_).value_or(QString());
    selectedID_.clear();
    tell();
}

void EmailTemplateSettings::resetTemplate() {
    if (!model_ || selectedID_.isEmpty()) {
        return;
    }
    // Held in a local because take() below clears problem_. The record is read again after the
    // reset, so the editor shows the wording now stored.
    const std::optional<QString> problem = model_->emails().resetEmailTemplate(selectedID_);
    if (const auto record = openRecord()) {
        take(*record);
    }
    problem_ = problem.value_or(QString());
    tell();
}

void EmailTemplateSettings::duplicateTemplate() {
    if (!model_ || selectedID_.isEmpty()) {
        return;
    }
    // Only the id is handed over, so unsaved changes are not passed on to the copy; they are
    // dropped when the copy opens.
    const EmailFacet::EmailTemplateEdit edit = model_->emails().duplicateEmailTemplate(selectedID_);
    if (edit.made) {
        take(*edit.made);
    }
    problem_ = edit.problem.value_or(QString());
    tell();
}

void EmailTemplateSettings::undoChanges() {
    // If the template is gone there is nothing to go back to, and the typed text stays.
    if (const auto record = openRecord()) {
        take(*record);
    }
}

void EmailTemplateSettings::save() {
    if (!model_ || selectedID_.isEmpty()) {
        return;
    }
    // The typed strings are left alone, so after a failed save nothing has to be typed again.
    // After a successful one isDirty() turns false by itself once the stored record matches them.
    problem_ =
        model_->emails().saveEmailTemplate(selectedID_, name_, subject_, text_).value_or(QString());
    tell();
}

} // namespace rz
