#pragma once

#include "../model/ModelOverStore.h"
#include "core/Localized.h"
#include "intake/LineItems.h"
#include "records/Record.h"
#include "records/SignatureEventRecord.h"

#include <chrono>
#include <string>
#include <vector>

// The sample business with what its documents lack for the detail pane's
// further sections: invoice lines and signed copies, written through the
// store's own operations.
namespace rz::detail_extras_books {

using model_over_store::ModelOverStore;

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Stores one line per amount, in order, described "Line 1", "Line 2", …;
// the model reloads.
inline void recordLines(ModelOverStore& sample, const std::string& documentID,
                        const std::vector<std::int64_t>& amounts) {
    std::vector<LineItems::Item> items;
    for (std::size_t index = 0; index < amounts.size(); ++index) {
        LineItems::Item item;
        item.position = static_cast<std::int64_t>(index + 1);
        item.description = "Line " + std::to_string(index + 1);
        item.totalMinor = amounts[index];
        items.push_back(item);
    }
    sample.store().writer().write([&](Connection& connection) {
        LineItems::record(items, documentID, std::nullopt, connection);
    });
    sample.model.reload();
}

// A signed copy of the document made `minutesAfter` minutes after the
// books' moment, its PDF bytes written into the store (unless `withFile` is
// false).
inline SignatureEventRecord signedCopy(ModelOverStore& sample, const std::string& documentID,
                                       const std::string& id, int minutesAfter,
                                       bool withFile = true) {
    auto copy = SignatureEventRecord::create(
        id, documentID, "derived/" + documentID + "/signed-" + id + ".pdf", true,
        ledger_books::now() + std::chrono::minutes(minutesAfter));
    if (withFile) {
        const std::string bytes = "%PDF-1.7 signed " + id;
        sample.store().writeFile(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            copy.signedPath);
    }
    return copy;
}

inline void storeCopy(ModelOverStore& sample, const SignatureEventRecord& copy) {
    sample.store().writer().write(
        [&](Connection& connection) { Record::insert(connection, copy); });
    sample.model.reload();
}

} // namespace rz::detail_extras_books
