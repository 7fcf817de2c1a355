#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/Business.h"

#include <QScopeGuard>

namespace rz {

namespace {

constexpr std::string_view unnamedStoreFolder = "Rizozazez Zudur store";

// A byte that must never reach a folder name: the ASCII controls (NUL and
// line breaks among them) and DEL.
bool controlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7f;
}

} // namespace

std::string SetupFacet::storeFolderName(std::string_view businessName) {
    const std::string trimmed = Business::trimmed(businessName);
    std::string name;
    name.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const auto byte = static_cast<unsigned char>(trimmed[i]);
        if (byte == '/' || byte == '\\') {
            name += '-';
        } else if (controlByte(byte)) {
            continue;
        } else if (byte == 0xc2 && i + 1 < trimmed.size() &&
                   static_cast<unsigned char>(trimmed[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(trimmed[i + 1]) <= 0x9f) {
            ++i; // a C1 control character, U+0080 to U+009F
        } else {
            name += trimmed[i];
        }
    }
    // Leading dots would hide the store, and "." or ".." would put it in the
    // parent itself or above it. Dots and spaces are taken off in turns until
    // neither leads: ". ." is "." once its first dot and the space are gone.
    for (std::string before; before != name;) {
        before = name;
        name = Business::trimmed(name);
        name.erase(0, name.find_first_not_of('.'));
    }
    return name.empty() ? std::string(unnamedStoreFolder) : name;
}

std::filesystem::path SetupFacet::newStoreFolder(const std::filesystem::path& parent,
                                                 std::string_view businessName) {
    const std::string base = storeFolderName(businessName);
    std::filesystem::path candidate = parent / base;
    std::error_code ignored;
    for (int counter = 2; std::filesystem::exists(candidate / "manifest.json", ignored);
         ++counter) {
        candidate = parent / (base + " " + std::to_string(counter));
    }
    return candidate;
}

std::filesystem::path SetupFacet::defaultStoreParent() const {
    // The sample store lives in the program's own data folder too.
    return model().services().folders.sampleStore.parent_path();
}

SetupFacet::StoreCreation SetupFacet::createBusinessStore(const SetupBusiness& business) {
    const Currency currency = Currency::fromCode(business.currency).value_or(Currency::mad());
    try {
        const auto folder = newStoreFolder(business.parent, business.name);
        auto [store, key] = Business::create(
            folder,
            {business.name, business.legalName, business.country, currency, business.vatRegistered,
             business.vatNumber, business.fiscalYearStartMonth,
             Business::setupLanguage(Interface::locale())},
            model().services().keyring, model().services().computer,
            model().services().clock->now());
        // The assistant still has steps: a launch state passing through
        // ready, even for a moment, would show the main content and build a
        // new assistant at its welcome, the recovery words lost with the old.
        {
            model().attachKeepsSetup_ = true;
            const auto reset = qScopeGuard([this] { model().attachKeepsSetup_ = false; });
            model().attach(std::move(store), folder);
        }
        model().setLaunch(Launch::setup());
        return std::move(key);
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
}

} // namespace rz
