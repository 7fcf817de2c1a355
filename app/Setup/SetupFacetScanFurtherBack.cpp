#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "records/SourceRecord.h"

namespace rz {

namespace {

// The first day a mailbox looks at when it is to read everything it holds.
const LocalDate everythingSince = *LocalDate::make(1990, 1, 1);

} // namespace

void SetupFacet::scanFurtherBack() {
    if (!model().store()) {
        return;
    }
    try {
        model().store()->writer().write([&](Connection& db) {
            for (const SourceRecord& mailbox : model().intake().mailboxes()) {
                auto row = Record::fetchOne<SourceRecord>(db, {mailbox.id});
                if (!row || row->sinceDate == everythingSince) {
                    continue;
                }
                row->sinceDate = everythingSince;
                Record::update(db, *row);
            }
        });
    } catch (const std::exception& error) {
        // The mailboxes keep their days; syncing them still brings what
        // those days reach.
        Log::note("Mailboxes not moved back", LogField::error(error));
    }
    model().reload();
    // Copied: a sync that ends at once may reload the list under the loop.
    const AppModel::Sources mailboxes = model().intake().mailboxes();
    for (const SourceRecord& mailbox : mailboxes) {
        model().intake().syncMailbox(mailbox);
    }
    model().setToast(
        QString::fromStdString(L("Looking through everything in your mail, newest first.")));
}

} // namespace rz
