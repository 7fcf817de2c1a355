#include "core/InterfaceAmounts.h"
#include "income/Income.h"
#include "records/Record.h"

namespace rz {

Income::Failure Income::numberConflict(bool recorded, const IssuedInvoiceRecord& existing,
                                       Connection& connection) {
    std::optional<std::string> client;
    if (existing.clientContactId) {
        if (const auto contact =
                Record::fetchOne<ContactRecord>(connection, {*existing.clientContactId})) {
            client = contact->name;
        }
    }
    std::optional<std::string> amount;
    if (const auto total = existing.total()) {
        amount = Interface::amount(*total);
    }
    return recorded ? Failure::numberRecorded(existing.number, client, amount)
                    : Failure::numberTaken(existing.number, client, amount);
}

} // namespace rz
