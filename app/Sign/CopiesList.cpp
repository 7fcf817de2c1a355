/*
 * Presents the copies made of one document and passes the user's actions on them to the signing
 * facet. modelUpdated caches the records and the document's export path, and the properties QML
 * reads are worked out from that cache each time. An action looks its copy up by id in the cache
 * and does nothing when the id is unknown or there is no model. Actions don't edit the cache
 * themselves; it changes when modelUpdated runs again.
 */
#include "Sign/CopiesList.h"

#include "Documents/DocumentsFacet.h"
#include "Sign/SigningFacet.h"
#include "core/LocalDate.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "pdftools/PDFTools.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>
#include <cctype>
#include <chrono>

namespace rz {

namespace copies_list {

namespace {

// The part number a split copy's parameters hold: the digits right after
// the first "part": that has any.
std::optional<std::string> splitPartNumber(const std::string& params) {
    static constexpr std::string_view key = "\"part\":";
    // Moves on to the next occurrence when no digit directly follows the colon, as with a space or
    // a quoted value.
    for (std::size_t at = params.find(key); at != std::string::npos;
         at = params.find(key, at + 1)) {
        std::size_t end = at + key.size();
        // std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        while (end < params.size() && std::isdigit(static_cast<unsigned char>(params[end]))) {
            ++end;
        }
        if (end > at + key.size()) {
            // In {"part":12} the key is found at 1 and is 7 long, so the digits run from 8 up to
            // 10 and "12" is returned.
            return params.substr(at + key.size(), end - at - key.size());
        }
    }
    return std::nullopt;
}

std::string toolWord(const std::string& op) {
    if (op == "rotate")
        return L("Rotated");
    if (op == "delete")
        return L("Pages removed");
    if (op == "reorder")
        return L("Reordered");
    if (op == "split")
        return L("Part");
    if (op == "compress")
        return L("Compressed");
    if (op == "stamp")
        return L("Stamped");
    if (op == "redact")
        return L("Redacted");
    if (op == "annotate")
        return L("Annotated");
    // A tool without a word above is shown by its raw op, so the name still says something.
    return op;
}

} // namespace

QString name(const DerivedFileRecord& copy) {
    if (copy.op == "split" && copy.paramsJson) {
        // A split copy without a readable number falls through to the dated name below, where
        // toolWord gives "Part".
        if (const auto part = splitPartNumber(*copy.paramsJson)) {
            return QString::fromStdString(L("Part %@", {Interface::digits(*part)},
                                            "A copy split from a document: its number"));
        }
    }
    // The day the copy was made, in UTC.
    const auto day =
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(copy.createdAt));
    const auto made =
        LocalDate::make(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                        static_cast<unsigned>(day.day()));
    return QString::fromStdString(toolWord(copy.op) + Interface::separator() +
                                  Format::shortDate(made));
}

QString details(const DerivedFileRecord& copy) {
    const std::string size = Format::size(copy.bytes);
    if (!copy.pageCount) {
        return QString::fromStdString(size);
    }
    return QString::fromStdString(
        L("%lld p", {static_cast<long long>(*copy.pageCount)}, "A copy's page count, shortened") +
        Interface::separator() + size);
}

} // namespace copies_list

CopiesList::CopiesList(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged,
                      &DocumentsFacet::libraryChanged, &AppModel::reviewChanged},
                     parent) {
    // The cached records don't depend on the language, so nothing is reloaded: the signal makes
    // QML read the texts again, and they are worded at that moment.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &CopiesList::changed);
}

void CopiesList::setDocumentID(const QString& id) {
    if (id != documentID_) {
        documentID_ = id;
        // Reloads at once and thereby emits changed for the new id; setting the same id again does
        // neither.
        modelUpdated();
    }
}

void CopiesList::modelUpdated() {
    // Emptied first, so that without a model or an id the previous document's copies don't linger.
    // The signal below is sent in that case too.
    copies_.clear();
    exportPath_.reset();
    if (model_ && !documentID_.isEmpty()) {
        copies_ = model_->signing().copies(documentID_);
        // The document may not be listed; the override then stays empty and no copy counts as
        // chosen.
        if (const ReviewItem* item = model_->listedItem(documentID_)) {
            exportPath_ = item->document.exportPathOverride;
        }
    }
    Q_EMIT changed();
}

QString CopiesList::heading() const {
    return QString::fromStdString(L("Copies · %lld", {static_cast<long long>(copies_.size())},
                                    "The heading of a document's copies made by the PDF tools"));
}

bool CopiesList::chosen(const DerivedFileRecord& copy) const {
    // Matched by path, not by id. An override equal to none of the copies' paths leaves
    // `overridden` true with no copy marked.
    return exportPath_ && *exportPath_ == copy.path;
}

QVariantList CopiesList::copies() const {
    QVariantList list;
    for (const DerivedFileRecord& copy : copies_) {
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(copy.id)},
                                {QStringLiteral("name"), copies_list::name(copy)},
                                {QStringLiteral("details"), copies_list::details(copy)},
                                {QStringLiteral("chosen"), chosen(copy)},
                                {QStringLiteral("redacted"), copy.op == "redact"}});
    }
    return list;
}

std::optional<DerivedFileRecord> CopiesList::copy(const QString& copyID) const {
    const std::string id = copyID.toStdString();
    const auto found = std::find_if(copies_.begin(), copies_.end(),
                                    [&](const DerivedFileRecord& copy) { return copy.id == id; });
    if (found == copies_.end()) {
        return std::nullopt;
    }
    return *found;
}

void CopiesList::toggle(const QString& copyID) {
    const std::optional<DerivedFileRecord> picked = copy(copyID);
    if (!picked || !model_) {
        return;
    }
    const std::string documentID = documentID_.toStdString();
    // Settled before the tool runs, so the action and its message agree even though the tool
    // changes the choice.
    const bool wasChosen = chosen(*picked);
    // The lambda refers to locals of this method, so it has to be called before runTool returns.
    model_->signing().runTool([&](PDFTools& tools) {
        tools.useForAccountant(documentID, wasChosen ? std::nullopt : picked);
        return QString::fromStdString(wasChosen ? L("The original goes to the accountant again")
                                                : L("This copy goes to the accountant"));
    });
}

void CopiesList::save(const QString& copyID) {
    if (const std::optional<DerivedFileRecord> picked = copy(copyID); picked && model_) {
        // A split part numbered 2 is passed on with the file name "Part 2.pdf" in English.
        model_->signing().exportCopy(*picked, copies_list::name(*picked) + QStringLiteral(".pdf"));
    }
}

void CopiesList::remove(const QString& copyID) {
    if (const std::optional<DerivedFileRecord> picked = copy(copyID); picked && model_) {
        model_->signing().runTool([&](PDFTools& tools) {
            // `picked` is this method's own record, so it stays valid if the deletion leads
            // modelUpdated to clear the list.
            tools.deleteCopy(*picked);
            return QString::fromStdString(L("Copy deleted"));
        });
    }
}

} // namespace rz
