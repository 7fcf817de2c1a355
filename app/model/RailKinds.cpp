#include "model/RailKinds.h"

#include "core/Localized.h"

namespace rz {

std::vector<std::pair<DocumentRecord::Kind, std::string>> railKinds() {
    using Kind = DocumentRecord::Kind;
    std::vector<std::pair<Kind, std::string>> kinds;
    kinds.reserve(4);
    // Contracts come before statements: not the kinds' own order.
    kinds.emplace_back(Kind::invoice, L("Invoices"));
    kinds.emplace_back(Kind::receipt, L("Receipts"));
    kinds.emplace_back(Kind::contract, L("Contracts"));
    kinds.emplace_back(Kind::statement, L("Bank statements"));
    return kinds;
}

std::optional<std::string> railKindTitle(DocumentRecord::Kind kind) {
    for (auto& [each, title] : railKinds()) {
        if (each == kind) {
            return title;
        }
    }
    return std::nullopt;
}

} // namespace rz
