/*
 * Opens a received bundle as a read-only copy, closes it again, and saves the store's notes to a
 * file. Opening crosses threads: the caller starts the busy line, a pool thread builds the copy,
 * and a queued call carries the outcome to the application's thread, where the model is touched
 * again. The accountant's name passes between openBundle() and lastAccountantName() through one
 * preferences key.
 */
#include "Business/BusinessFacet.h"
#include "bundle/BundleCopy.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "ledger/Entities.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/Annotations.h"
#include "store/Business.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <exception>
#include <variant>

namespace rz {
namespace {

// Changing this key would lose the name remembered under the old one.
constexpr std::string_view accountantNameKey = "Rizozazez.accountantName";

QString receivedText(const std::string& text) {
    return QString::fromStdString(text);
}

// Only blanks and tabs: a name is one line.
QString withoutOuterBlanks(const QString& text) {
    // The text kept is the half-open range from `from` to `to`. For a space, "Ada" and a tab, five
    // characters, they stop at 1 and 4, and mid(1, 3) gives "Ada". For blanks alone they meet, and
    // the result is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace

void BusinessFacet::openBundle(const std::filesystem::path& bundle, const QString& accountant) {
    const QString name = withoutOuterBlanks(accountant);
    try {
        // Failing to remember the name is only logged; the bundle is opened all the same.
        model().services().preferences->setValue(accountantNameKey, name.toStdString());
    } catch (const std::exception& error) {
        Log::note("Accountant name not remembered", LogField::error(error));
    }
    setOpeningBundle({});
    // Built once and captured below, so that endBusy() gets exactly the string that beginBusy()
    // got.
    const QString entry =
        QStringLiteral("\u00B7") + receivedText(L("Opening the bundle…", {},
                                                  "Busy line while a received bundle becomes a "
                                                  "read-only copy."));
    model().beginBusy(entry);

    // The clock, folder, keyring and computer are read here and captured, so the worker does not
    // have to touch the model.
    const Instant now = model().services().clock->now();
    const auto root = model().services().folders.bundleCopies.empty()
                          ? BundleCopy::root()
                          : model().services().folders.bundleCopies;
    // The model may be destroyed while the worker runs; the QPointer then becomes null, which the
    // queued call tests before using it.
    QPointer<AppModel> owner(&model());
    QThreadPool::globalInstance()->start([owner, bundle, accountant = name.toStdString(), root,
                                          keyring = model().services().keyring,
                                          computer = model().services().computer, now, entry]() {
        // Holds either the opened copy or the exception. The null pointer is a placeholder that
        // both branches of the try replace before it is read.
        std::variant<BundleCopy::Opened, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = BundleCopy::open(bundle, accountant, root, keyring, computer, now);
        } catch (...) {
            // An exception must not escape a pool thread, so it is carried across as a value.
            outcome = std::current_exception();
        }
        // The application object is the context because the model may be gone by now; queuing to
        // it runs the lambda on the application's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, bundle, outcome = std::move(outcome), entry]() mutable {
                // With the model gone, the outcome is dropped, along with the opened store it may
                // hold.
                if (!owner) {
                    return;
                }
                owner->endBusy(entry);
                if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                    bool described = false;
                    try {
                        // Rethrown just to learn its type: a standard exception is worded by
                        // errorWorded(), anything else gets the general sentence.
                        std::rethrow_exception(*failure);
                    } catch (const std::exception&) {
                        described = true;
                    } catch (...) {
                    }
                    owner->setBlocked(
                        Blocked::make(described ? errorWorded(*failure) : Worded::of([] {
                            return L("The bundle couldn't be opened.");
                        })));
                    return;
                }
                auto& opened = std::get<BundleCopy::Opened>(outcome);
                owner->attach(std::move(opened.store), opened.folder);
                // The file name and warnings are copied, since the captured bundle and outcome end
                // with this call while the toast may be worded later.
                owner->setWordedToast(Worded::of([name = bundle.filename().string(),
                                                  warnings = opened.warnings] {
                    std::string toast = L("Opened %@ as a read-only copy", {name},
                                          "After a received bundle opened; %@ is its file name.");
                    // What did not come across is said, never hidden.
                    for (const auto warning : warnings) {
                        toast += " " + BundleCopy::description(warning);
                    }
                    return toast;
                }));
            },
            Qt::QueuedConnection);
    });
}

void BusinessFacet::closeBundle() {
    // This check keeps an ordinary store's folder from reaching BundleCopy::close() below.
    if (!model().bundleCopy() || model().storeFolder().isEmpty()) {
        return;
    }
    // The order matters: the path is copied while the model still has it, the store is let go
    // before its folder is closed, and the launch state is reset before the model opens again.
    const std::filesystem::path folder(model().storeFolder().toStdString());
    model().forgetStore();
    BundleCopy::close(folder, model().services().keyring);
    model().setLaunch(Launch::setup());
    model().openOnLaunch();
}

void BusinessFacet::saveNotesForOwner() {
    if (!model().store()) {
        return;
    }
    std::vector<std::string> ids;
    try {
        ids = model().store()->writer().read([](Connection& db) {
            std::vector<std::string> found;
            // The query has no business filter, so the notes of all the store's businesses are
            // exported, not just the active one's.
            for (const auto& row : db.fetchAll("SELECT id FROM document")) {
                found.push_back(row.get<std::string>(0));
            }
            return found;
        });
    } catch (const std::exception&) {
        ids.clear();
    }
    std::optional<std::string> file;
    try {
        file = Annotations(*model().store()).export_(ids);
    } catch (const std::exception&) {
        file.reset();
    }
    if (!file) {
        model().setToast(receivedText(L("No notes yet: add one on any document first.")));
        return;
    }
    if (!chooseNotesSavePlace) {
        return;
    }
    const auto place = chooseNotesSavePlace(QStringLiteral("annotations.json"));
    if (!place || place->empty()) {
        return;
    }
    // Written whole or not at all: a file the owner imports half is worse
    // than none.
    QSaveFile out(QString::fromStdString(place->string()));
    // The steps stop at the first failure. If 90 of 100 bytes are written, the sizes differ and
    // commit() is never called, so a file already at that place stays as it was.
    const bool written = out.open(QIODevice::WriteOnly) &&
                         out.write(file->data(), static_cast<qint64>(file->size())) ==
                             static_cast<qint64>(file->size()) &&
                         out.commit();
    if (!written) {
        model().setBlocked(Blocked::make(Worded::of([why = out.errorString().toStdString()] {
            return L("Couldn't save it there: %@", {why},
                     "When the notes file cannot be written; %@ is the system's reason.");
        })));
        return;
    }
    model().setToast(
        receivedText(L("Saved. Send it to the owner; they drop it on Rizozazez Zudur.")));
}

std::optional<QString> BusinessFacet::lastAccountantName() const {
    if (!model().services().preferences) {
        return std::nullopt;
    }
    const auto value = model().services().preferences->value(accountantNameKey);
    // A missing value or one of another type counts as no name, so the get() below is only asked
    // for a string.
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get<std::string>());
}

} // namespace rz
