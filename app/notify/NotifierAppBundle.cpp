/*
 * Judges a program by its real location: its folder must be named bin and have the desktop entry
 * in the neighbouring share folder. Errors count as not installed.
 */
#include "notify/NotifierAppBundle.h"

#include <QCoreApplication>
#include <string>
#include <system_error>

namespace rz::AppBundle {

bool runsInstalled(const std::filesystem::path& executable) {
    std::error_code failure;
    // Links are followed first, so a link in a home folder to /usr/bin/zudur is judged by /usr.
    const auto program = std::filesystem::canonical(executable, failure);
    if (failure)
        return false;
    const auto folder = program.parent_path();
    if (folder.filename() != "bin")
        return false;
    const auto entry =
        folder.parent_path() / "share" / "applications" / (std::string(desktopEntry) + ".desktop");
    return std::filesystem::is_regular_file(entry, failure);
}

bool isBundled() {
    static const bool installed = [] {
        const QString path = QCoreApplication::applicationFilePath();
        return !path.isEmpty() && runsInstalled(std::filesystem::path(path.toStdString()));
    }();
    return installed;
}

} // namespace rz::AppBundle
