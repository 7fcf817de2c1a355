#include "notify/LoginItem.h"

#include "core/Localized.h"
#include "core/PrivateFiles.h"
#include "notify/NotifierAppBundle.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace rz::LoginItem {

namespace {

// One argument of an Exec line: quoted, with the characters the desktop
// entry format reserves inside quotes escaped, "%" doubled for the field
// codes, and every backslash doubled again for the value's own escaping.
std::string execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

bool hasControlCharacters(const std::string& text) {
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

QString loginItemFailure(const std::string& reason) {
    return QString::fromStdString(L("Launch at login could not be set up: %@", {reason}));
}

} // namespace

std::filesystem::path configHome() {
    if (const char* set = std::getenv("XDG_CONFIG_HOME"); set && set[0] == '/')
        return set;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".config";
}

std::filesystem::path entryFile(const std::filesystem::path& configHome) {
    return configHome / "autostart" / (std::string(AppBundle::desktopEntry) + ".desktop");
}

std::string entry(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Rizozazez Zudur\n"
           "Exec=" +
           execArgument(executable.string()) +
           "\n"
           "Icon=" +
           AppBundle::desktopEntry +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<QString> set(bool on, bool installed, const std::filesystem::path& executable,
                           const std::filesystem::path& configHome) {
    if (!installed) {
        return QString::fromStdString(L("Launch at login works from the installed Rizozazez "
                                        "Zudur, not from a development build."));
    }
    const auto file = entryFile(configHome);
    if (!on) {
        std::error_code removal;
        std::filesystem::remove(file, removal);
        if (removal)
            return loginItemFailure(removal.message());
        return std::nullopt;
    }
    const std::string program = executable.string();
    if (!executable.is_absolute() || hasControlCharacters(program))
        return loginItemFailure(std::strerror(EINVAL));
    if (!PrivateFiles::createFolders(file.parent_path()))
        return loginItemFailure(std::strerror(errno));
    if (const int error = PrivateFiles::replace(file, entry(executable)); error != 0)
        return loginItemFailure(std::strerror(error));
    return std::nullopt;
}

std::optional<QString> set(bool on) {
    return set(on, AppBundle::isBundled(),
               std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()),
               configHome());
}

bool isOn(const std::filesystem::path& configHome) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(entryFile(configHome), ignored);
}

bool isOn() {
    return isOn(configHome());
}

} // namespace rz::LoginItem
