/*
 * Turns the e-mail a document came in into label-value lines and offers two ways back to it. The
 * mail is looked up in modelUpdated and kept, and the getters and both actions read that copy, so
 * they agree with each other until the next update. Labels are looked up on each read of the rows.
 */
#include "Detail/EmailPopover.h"

#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

namespace email_popover {

namespace {

bool emailKnown(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// The separator depends on whether any text has been joined so far, not on the position: "", "a",
// "b" gives "a, b", while an empty part in the middle still leaves its separators.
std::string emailJoined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += part;
    }
    return joined;
}

} // namespace

std::vector<std::pair<std::string, std::string>> rows(const Search::Email& email) {
    const std::string dash = "—";
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back(L("From"), email.from());
    // A missing date and a date that yields no text both end as an empty day, which the line below
    // shows as a dash.
    std::string day = email.date ? Search::Email::day(*email.date) : std::string();
    // The day the mail came, named so: beside a document's fields a bare
    // "Date" reads as the document's own.
    lines.emplace_back(L("Received", {}, "E-mail popover: the day the e-mail arrived"),
                       day.empty() ? dash : day);
    lines.emplace_back(L("Subject"), emailKnown(email.subject) ? *email.subject : dash);
    if (!email.to.empty()) {
        lines.emplace_back(L("To"), emailJoined(email.to, ", "));
    }
    // Without a source the folder stands alone, so the value does not begin with a separator.
    lines.emplace_back(L("Mailbox"), emailKnown(email.source)
                                         ? *email.source + Interface::separator() + email.folder
                                         : email.folder);
    // Tests whether the count is known, not whether it is positive: a known 0 still gets its line.
    if (email.attachmentCount) {
        lines.emplace_back(L("Attachments"), Interface::count(*email.attachmentCount));
    }
    return lines;
}

// Both canSearch and searchSender go through this function, so the search is offered exactly when
// it has an address to look for.
std::optional<std::string> senderSearch(const Search::Email& email) {
    if (!emailKnown(email.fromAddress)) {
        return std::nullopt;
    }
    return "from:" + *email.fromAddress;
}

} // namespace email_popover

EmailPopoverPresenter::EmailPopoverPresenter(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged}, parent) {
    // The kept mail does not depend on the language, so announcing the change is enough; QML reads
    // the rows again and gets the new labels.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &EmailPopoverPresenter::changed);
}

void EmailPopoverPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    // At this signal email_ is still the mail of the previous document, as only modelUpdated
    // assigns it.
    Q_EMIT documentIDChanged();
    updateWithModel();
}

void EmailPopoverPresenter::modelUpdated() {
    // Without a model or an ID the mail is cleared, so nothing of an earlier document stays on
    // show.
    email_ =
        model_ && !documentID_.isEmpty() ? model_->detail().emailFor(documentID_) : std::nullopt;
    Q_EMIT changed();
}

QVariantList EmailPopoverPresenter::rows() const {
    QVariantList lines;
    if (!email_) {
        return lines;
    }
    for (const auto& [label, value] : email_popover::rows(*email_)) {
        lines.append(QVariantMap{{QStringLiteral("label"), QString::fromStdString(label)},
                                 {QStringLiteral("value"), QString::fromStdString(value)}});
    }
    return lines;
}

QString EmailPopoverPresenter::fallback() const {
    return email_ ? QString::fromStdString(email_->fallback()) : QString();
}

bool EmailPopoverPresenter::canOpen() const {
    return email_ && email_->mailURL().has_value();
}

bool EmailPopoverPresenter::canSearch() const {
    return email_ && email_popover::senderSearch(*email_).has_value();
}

bool EmailPopoverPresenter::openInMail() {
    if (!model_ || !email_) {
        return false;
    }
    return model_->documents().openInMail(*email_);
}

void EmailPopoverPresenter::searchSender() {
    if (!model_ || !email_) {
        return;
    }
    if (const auto search = email_popover::senderSearch(*email_)) {
        // The text has to be set first, because runSearch takes no argument and works on what the
        // documents facet holds.
        model_->documents().setSearch(QString::fromStdString(*search));
        model_->documents().runSearch();
    }
}

} // namespace rz
