#include "model/MailHandOff.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <set>

namespace rz {

QThreadPool& mailHandOffThread() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

DesktopMailHandOff::DesktopMailHandOff(std::unique_ptr<MailProgram> program)
    : program_(program ? std::move(program) : std::make_unique<DesktopMailProgram>()) {}

void DesktopMailHandOff::compose(const MailDraft& message) {
    program_->compose(message);
}

bool DesktopMailHandOff::openAddress(const std::string& mailto) {
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(mailto), QUrl::StrictMode))) {
        Log::note("No handler opened the mail address");
        return false;
    }
    return true;
}

bool DesktopMailHandOff::reveal(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return true;
    }
    QStringList uris;
    for (const auto& file : files) {
        uris << QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (answer.type() != QDBusMessage::ErrorMessage) {
        return true;
    }
    // No file manager answers the call: open each folder instead.
    std::set<std::filesystem::path> folders;
    for (const auto& file : files) {
        folders.insert(file.parent_path());
    }
    bool opened = true;
    for (const auto& folder : folders) {
        opened = QDesktopServices::openUrl(
                     QUrl::fromLocalFile(QString::fromStdString(folder.string()))) &&
                 opened;
    }
    return opened;
}

} // namespace rz
