#pragma once

#include "records/DocumentRecord.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

// The document kinds offered as library filters, each with its title in the
// interface language: invoices, receipts, contracts, bank statements, in
// that order. One table for the rail, the sidebar, the list's title and the
// title bar; built anew on every call, so the titles follow the language.
std::vector<std::pair<DocumentRecord::Kind, std::string>> railKinds();

// The title of a kind in that table; none for the kinds it does not offer.
std::optional<std::string> railKindTitle(DocumentRecord::Kind kind);

} // namespace rz
