/*
 * Builds a diagnostics archive on a worker thread and brings the result back to the main thread,
 * where it goes to the clipboard and file manager or into a message to support. Both entry points
 * for that run through makeDiagnostics and differ in what their callback does with the path. The
 * facet is held through QPointer across the thread changes, because it can be gone when a job
 * ends. Revealing the program's logs is separate and runs at once on the calling thread.
 */
#include "Email/EmailFacet.h"
#include "Settings/SettingsFacet.h"
#include "bundle/DiagnosticsArchive.h"
#include "core/EngineLog.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "model/AppModel.h"
#include "model/EmailDraft.h"
#include "model/ErrorText.h"
#include "model/MailHandOff.h"
#include "model/Support.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <exception>
#include <variant>

namespace rz {

namespace {

// Puts the file on the clipboard as a file (pasted into a mail it becomes an
// attachment), with its path as text for programs that take only text.
void copyFileToClipboard(const std::filesystem::path& file) {
    // QClipboard needs a QGuiApplication; under a plain QCoreApplication, or with no application
    // object, the copy is skipped.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    const QString path = QString::fromStdString(file.string());
    // The raw pointer isn't deleted here because setMimeData takes ownership of it.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    data->setText(path);
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setMimeData(data);
}

std::string supportSubject() {
    return L("Rizozazez Zudur support", {}, "Subject of a message to support.");
}

std::string supportMessageText() {
    return L("What happened, and what I expected instead:", {},
             "First line of a message to support, for the user to complete.") +
           "\n\n\n" +
           L("The diagnostics list what Rizozazez Zudur did and when. They contain no document "
             "content: no amounts, names or text from my documents.",
             {}, "Closing line of a message to support, in the user's voice.");
}

} // namespace

// The callback gets the archive's path, or nullopt when writing failed; by then the model already
// holds the error sentence. It runs on the main thread, later than this call, and does not run if
// the facet was destroyed in the meantime.
void SettingsFacet::makeDiagnostics(
    std::function<void(std::optional<std::filesystem::path>)> done) {
    // One moment serves both the archive's name and its content, so the two can't disagree however
    // long the writing takes.
    const Instant now = model().services().clock->now();
    // The shared pointer keeps the store alive while the worker reads it, even if the model lets
    // go of it meanwhile. It is null when no store is open, and the archive is then asked for
    // without one.
    std::shared_ptr<Store> books = model().store();
    const QString entry = QStringLiteral("\u00B7") +
                          QString::fromStdString(L("Gathering diagnostics…", {},
                                                   "Busy line while the diagnostics archive "
                                                   "for support is written."));
    // endBusy below is given this same text, so the string is captured by value rather than worded
    // a second time, when the language could have changed.
    model().beginBusy(entry);
    // Read here, on the main thread, where the theme and language live.
    std::vector<LogField> about = Support::aboutFields();
    QPointer<SettingsFacet> settings(this);
    QThreadPool::globalInstance()->start(
        [settings, books, about = std::move(about), now, entry, done = std::move(done)]() mutable {
            // Starts as the failure alternative with a null pointer. Either the path or a caught
            // exception replaces it before it is read, which matters because rethrowing a null
            // exception_ptr is undefined.
            std::variant<std::filesystem::path, std::exception_ptr> outcome = std::exception_ptr();
            try {
                // The archive's own place, its name included.
                const auto file =
                    Diagnostics::defaultURL(books.get(), now, Diagnostics::scratchRoot());
                // The path is stored only after write returns, so an archive that failed halfway
                // is reported as a failure and not as a file.
                Diagnostics::write(file, books.get(), EngineLog::shared(), about, now);
                outcome = file;
            } catch (...) {
                // Keeps the exception itself rather than its text, so that it is worded later on
                // the main thread. Nothing may escape from a pool job, hence the catch of
                // everything.
                outcome = std::current_exception();
            }
            // The application object lives on the main thread, so a queued call with it as context
            // runs there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [settings, outcome = std::move(outcome), entry, done = std::move(done)]() {
                    if (!settings) {
                        return;
                    }
                    // Comes before the outcome is looked at, so the busy line goes away on failure
                    // as well as on success.
                    settings->model().endBusy(entry);
                    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                        QString sentence;
                        // Rethrowing is the way to get the typed exception back out of the
                        // pointer; one that isn't a std::exception has no text to show and gets
                        // the general sentence.
                        try {
                            std::rethrow_exception(*failure);
                        } catch (const std::exception& error) {
                            Log::note("Diagnostics not written", LogField::error(error));
                            sentence = errorText(error);
                        } catch (...) {
                            sentence =
                                QString::fromStdString(L("The diagnostics couldn't be written."));
                        }
                        settings->model().setErrorMessage(sentence);
                        done(std::nullopt);
                        return;
                    }
                    done(std::get<std::filesystem::path>(outcome));
                },
                Qt::QueuedConnection);
        });
}

// Hands the caller the sentence to show, or nullopt when there is no archive; in that case the
// model's error message tells why.
void SettingsFacet::copyDiagnostics(std::function<void(std::optional<QString>)> done) {
    QPointer<SettingsFacet> settings(this);
    makeDiagnostics([settings, done = std::move(done)](std::optional<std::filesystem::path> file) {
        if (!file || !settings) {
            done(std::nullopt);
            return;
        }
        copyFileToClipboard(*file);
        // The hand-off service may be absent; the file is then on the clipboard without being
        // shown.
        if (settings->model().services().mail) {
            settings->model().services().mail->reveal({*file});
        }
        done(QString::fromStdString(
            L("“%@” is shown in your file manager and copied: paste it into a message to support.",
              {file->filename().string()},
              "Settings, Advanced: after Copy diagnostics; %@ is the archive's file name.")));
    });
}

// Takes one of two routes once the archive exists: the program's own e-mail sheet when there are
// both a store and a business, otherwise the desktop's mail program.
void SettingsFacet::contactSupport() {
    QPointer<SettingsFacet> settings(this);
    makeDiagnostics([settings](std::optional<std::filesystem::path> file) {
        if (!file || !settings) {
            return;
        }
        if (settings->model().store() && settings->model().entity()) {
            // The program's own e-mail sheet, over the main window.
            settings->model().emails().emailSupport(*file);
            if (settings->model().openMainWindow) {
                settings->model().openMainWindow();
            }
            return;
        }
        // A shared copy, because the job below outlives this callback and perhaps the facet too.
        const std::shared_ptr<MailHandOff> mail = settings->model().services().mail;
        if (!mail) {
            return;
        }
        const std::string address = EmailFacet::supportAddress();
        std::vector<std::string> recipients;
        // With no support address the list stays empty, rather than holding one blank recipient,
        // and the user fills it in.
        if (!address.empty()) {
            recipients.push_back(address);
        }
        MailDraft message{recipients, supportSubject(), supportMessageText(), {*file}};
        // The mail program may take seconds to answer: not on the main thread.
        mailHandOffThread().start([mail, message = std::move(message)] {
            try {
                // A compose that returns ends the job; one that throws a standard exception is
                // logged and falls through to the fallback below.
                mail->compose(message);
                return;
            } catch (const std::exception& error) {
                Log::note("The mail program took no support message", LogField::error(error));
            }
            // The user attaches the archive by hand; the desktop is asked on
            // the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [mail, message] {
                    // The mailto address is built from recipients, subject and body alone, so the
                    // file has to be shown separately. If no such address can be made, showing the
                    // file is all that happens.
                    mail->reveal(message.attachments);
                    if (const auto mailto =
                            mailtoAddress(message.recipients, message.subject, message.body)) {
                        mail->openAddress(*mailto);
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

void SettingsFacet::showLogs() {
    EngineLog& log = EngineLog::shared();
    // Flushed before the files are listed and shown, so that lines still held in memory are on
    // disk when the user opens them.
    log.flush();
    const auto folder = log.folderURL();
    if (!folder || !model().services().mail) {
        return;
    }
    const auto files = log.files();
    // Reveals the last file in the log's list; before a first file exists the folder itself is
    // shown.
    model().services().mail->reveal({files.empty() ? *folder : files.back()});
}

} // namespace rz
