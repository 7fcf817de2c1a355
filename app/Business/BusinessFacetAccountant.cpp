#include "Business/BusinessFacet.h"
#include "core/UUIDv7.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "records/ContactRecord.h"
#include "records/Record.h"

namespace rz {

namespace {

// Only spaces and tabs go: anything else typed is the person's own.
std::string trimmedOfBlanks(const QString& text) {
    const std::string whole = text.toStdString();
    const auto first = whole.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = whole.find_last_not_of(" \t");
    return whole.substr(first, last - first + 1);
}

} // namespace

void BusinessFacet::addAccountant(const QString& name, const QString& email) {
    if (!model().store() || !model().entity()) {
        return;
    }
    const std::string businessID = model().entity()->id;
    const Instant now = model().services().clock->now();
    try {
        model().store()->writer().write([&](Connection& db) {
            // A new row each time: a contact recorded before may be named on
            // bundles already sent, so it is kept as it was.
            const ContactRecord contact = ContactRecord::create(
                UUIDv7::make(now), businessID, trimmedOfBlanks(name), trimmedOfBlanks(email),
                ContactRecord::Role::accountant, std::nullopt, std::nullopt);
            Record::insert(db, contact);
            db.execute("UPDATE entity SET accountant_contact_id = ? WHERE id = ?",
                       {contact.id, businessID});
        });
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
}

} // namespace rz
