#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "search/Search.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

namespace email_popover {

// The label-value lines of the popover, in order, labels in the interface
// language: From, Date, Subject, To (with recipients), Mailbox, Attachments
// (with a known count).
std::vector<std::pair<std::string, std::string>> rows(const Search::Email& email);
// The search that lists what came from the sender: "from:" and the address;
// none without an address.
std::optional<std::string> senderSearch(const Search::Email& email);

} // namespace email_popover

// The source e-mail popover for QML, as `SourceEmail { model; documentID }`:
// the mail the document came in, its lines, and the two ways back to it.
class EmailPopoverPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY documentIDChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // [{label, value}].
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Where to find the message by hand.
    Q_PROPERTY(QString fallback READ fallback NOTIFY changed)
    // The message has a usable Message-ID.
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)
    // The sender's address is known.
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY changed)

public:
    explicit EmailPopoverPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);

    bool found() const { return email_.has_value(); }
    QVariantList rows() const;
    QString fallback() const;
    bool canOpen() const;
    bool canSearch() const;

    // Hands the message to the mail program; false when it did not open
    // (the popover then says where to find it by hand).
    Q_INVOKABLE bool openInMail();
    // Lists in the library every document that came from the sender.
    Q_INVOKABLE void searchSender();

Q_SIGNALS:
    void documentIDChanged();

protected:
    void modelUpdated() override;

private:
    QString documentID_;
    std::optional<Search::Email> email_;
};

} // namespace rz
