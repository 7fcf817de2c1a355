/*
 * Answers what the views ask about one document and about the window's state. Names and income
 * come from the lists the model already holds, while a related document or an original file is
 * read from the store, where a failure becomes an empty result instead of an exception. The second
 * half works out from the open modals, the review facet and the editing flags whether letters are
 * active, and signals when that answer changes.
 */
#include "Review/ReviewFacet.h"
#include "model/AppModel.h"
#include "model/DocumentLookups.h"
#include "model/MainModals.h"
#include "records/Record.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rz {

QString AppModel::categoryName(const DocumentRecord& document) const {
    return QString::fromStdString(rz::categoryName(document, categories_));
}

QString AppModel::vendorName(const DocumentRecord& document) const {
    return QString::fromStdString(rz::vendorName(document, vendors_));
}

bool AppModel::isIncome(const DocumentRecord& document) const {
    return rz::isIncome(document, categories_);
}

// A document without a vendor is answered without touching the database. A failed read gives the
// same empty result as no related document, so a caller can't tell the two apart.
std::optional<DocumentRecord> AppModel::related(const DocumentRecord& document) {
    if (!store_ || !document.vendorId) {
        return std::nullopt;
    }
    try {
        return store_->writer().read([&](Connection& db) { return relatedDocument(document, db); });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QStringList AppModel::currencyChoices() const {
    QStringList codes;
    for (const auto& code :
         rz::currencyChoices(entity_ ? std::optional(entity_->baseCurrency) : std::nullopt)) {
        codes.push_back(QString::fromStdString(code));
    }
    return codes;
}

std::optional<OriginalFile> AppModel::original(const DocumentRecord& document) {
    const auto path = document.viewPath();
    if (!path || !store_) {
        return std::nullopt;
    }
    const auto id = QString::fromStdString(document.id);
    const auto cached = std::find_if(originalCache.begin(), originalCache.end(),
                                     [&](const OriginalFile& file) { return file.id == id; });
    if (cached != originalCache.end()) {
        return *cached;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = store_->readFile(*path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A path ending in ".PDF" gives ".PDF" here, then "PDF" without its dot, then "pdf". A file
    // with no extension keeps an empty string.
    auto extension = std::filesystem::path(*path).extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    OriginalFile file{id, QString::fromStdString(extension),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size()))};
    // The newest load goes to the front and the list is cut to four, so loading a fifth document
    // drops the one loaded longest ago. A cache hit doesn't move its entry: the order is that of
    // loading, not of use.
    originalCache.insert(originalCache.begin(), file);
    if (originalCache.size() > 4) {
        originalCache.resize(4);
    }
    return file;
}

bool AppModel::sheetShown() const {
    if (reviewing().rejecting() || !quickLookID_.isEmpty() || reviewing().draftRule()) {
        return true;
    }
    // The same table feeds followLettersActive, so a modal added to it counts here and is also
    // listened to there.
    const auto modals = mainModals();
    return std::any_of(modals.begin(), modals.end(),
                       [this](const MainModal& modal) { return modal.isSet(*this); });
}

bool AppModel::lettersActive() const {
    return !editing_ && !searchFocused_ && !picking_ && !sheetShown();
}

// Each call connects anew, so a second call would make every change run the check twice. Nothing
// is computed here: the two stored values change with the first signal that arrives.
void AppModel::followLettersActive() {
    const auto tell = [this] {
        const bool shown = sheetShown();
        const bool active = lettersActive();
        if (shown != sheetShown_) {
            sheetShown_ = shown;
            Q_EMIT sheetShownChanged();
        }
        if (active != lettersActive_) {
            lettersActive_ = active;
            Q_EMIT lettersActiveChanged();
        }
    };
    for (const MainModal& modal : mainModals()) {
        modal.notify.connect(*this, this, tell);
    }
    for (const auto changed : {&AppModel::editingChanged, &AppModel::searchFocusedChanged,
                               &AppModel::pickingChanged, &AppModel::quickLookIDChanged}) {
        connect(this, changed, this, tell);
    }
    for (const auto changed : {&ReviewFacet::rejectingChanged, &ReviewFacet::draftRuleChanged}) {
        connect(&reviewing(), changed, this, tell);
    }
}

} // namespace rz
