/*
 * Saves an accountant kit of the current business to a chosen place, and reads such a kit back
 * into the store. Both run on the calling thread from the file choice to the end. Saving reports
 * trouble through the model's error message, while importing returns the sentence to show. After
 * an import the settings, the export defaults and the model are refreshed in that order, because
 * each step reads what the one before it put in place.
 */
#include "HandOver/HandOverFacet.h"
#include "core/Localized.h"
#include "export/AccountantKit.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QSaveFile>

namespace rz {
namespace {

// Whom the kit is made for, as its file name says: the accountant working
// on this computer, else the business's accountant, else the business.
std::string kitOwnerName(const Profile& profile, const std::optional<ContactRecord>& accountant,
                         const EntityRecord& business) {
    // An accountant's profile without a name falls through to the next two choices, so the
    // business's name is the last resort.
    if (profile.isAccountant() && profile.name()) {
        return *profile.name();
    }
    if (accountant) {
        return accountant->name;
    }
    return business.name;
}

// Writes the whole kit or, on failure, leaves what was there before and
// gives the sentence to show.
std::optional<QString> writeKitFile(const std::filesystem::path& place,
                                    const std::vector<std::uint8_t>& bytes) {
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(). If
    // opening, writing or committing fails, the destructor drops the temporary file and an earlier
    // kit at that place stays whole. A short write counts as failure, hence the comparison of the
    // sizes.
    QSaveFile file(QString::fromStdString(place.string()));
    if (file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit()) {
        return std::nullopt;
    }
    return QString::fromStdString(L("The accountant kit couldn't be written: %@",
                                    {file.errorString().toStdString()},
                                    "%@ is the file system's reason."));
}

} // namespace

// Ends without a message when there is no store, no business or no save dialog, and also when the
// user cancels the dialog.
void HandOverFacet::saveAccountantKit() {
    if (!model().store() || !model().entity() || !chooseKitSavePlace) {
        return;
    }
    const QString suggested = QString::fromStdString(AccountantKit::fileName(
        kitOwnerName(model().profile(), model().accountant(), *model().entity())));
    const std::optional<std::filesystem::path> place = chooseKitSavePlace(suggested);
    if (!place || place->empty()) {
        return;
    }
    const BundleOptions& options = bundleOptions();
    // The pair in namedPreset holds the id first and the name second. Without a named preset the
    // kit carries the name of the chosen format.
    const std::string presetName =
        options.namedPreset ? options.namedPreset->second : options.preset.name;
    try {
        const std::vector<std::uint8_t> kit =
            AccountantKit::make(*model().store(), model().entity()->id, presetName,
                                options.presetOptions(), model().services().clock->now());
        // Failures come by two routes: writing returns a finished sentence, while making the kit
        // throws and is worded in the catch below.
        if (auto failure = writeKitFile(*place, kit)) {
            model().setErrorMessage(*failure);
            return;
        }
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    if (model().showSavedFile) {
        model().showSavedFile(QString::fromStdString(place->string()));
    }
}

// Returns the sentence to show, for a refusal, a failure and a success alike. An empty optional
// means that nothing was imported and there is nothing to say, as when the user cancels the file
// dialog.
std::optional<QString> HandOverFacet::importAccountantKit() {
    if (!model().store() || !model().entity()) {
        return QString::fromStdString(L("No store is open."));
    }
    if (auto refusal = presetRefusal()) {
        return refusal;
    }
    if (!chooseKitFile) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> file = chooseKitFile();
    if (!file || file->empty()) {
        return std::nullopt;
    }
    AccountantKit::Imported imported;
    try {
        imported = AccountantKit::importKit(*file, *model().store(), model().entity()->id,
                                            model().services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    try {
        // Must come before applyExportDefaults(), which looks up the preset by the id in the
        // model's settings; with the old settings it would apply the old default. If loading
        // fails, the import has already run, so the model is still reloaded before the error is
        // returned.
        model().setSettings(AppSettings::load(*model().store()));
    } catch (const std::exception& error) {
        model().reload();
        return errorText(error);
    }
    applyExportDefaults();
    model().reload();

    std::string sentence = L("Codes set on %lld categories.", {imported.codesSet},
                             "After importing an accountant kit; %lld is how many categories "
                             "got the kit's code.");
    if (imported.preset) {
        sentence += " " + L("\"%@\" is now the preset Hand to accountant starts with.",
                            {imported.preset->name},
                            "After importing an accountant kit; %@ is the kit's preset.");
    }
    if (!imported.unmatched.empty()) {
        // Joins the names with a comma before each one but the first: Travel and Meals become
        // "Travel, Meals".
        std::string names;
        for (const std::string& name : imported.unmatched) {
            names += (names.empty() ? "" : ", ") + name;
        }
        sentence += " " + L("No category here for: %@. Add them and import again, or set their "
                            "codes by hand.",
                            {names},
                            "After importing an accountant kit; %@ lists the kit's categories "
                            "that match none here.");
    }
    return QString::fromStdString(sentence);
}

} // namespace rz
