#include "model/Support.h"

#include "Settings/SettingsFacet.h"
#include "core/EngineLog.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QSysInfo>
#include <fstream>
#include <iterator>

namespace rz::Support {

namespace {

bool fitsLogCode(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || c == '#';
}

} // namespace

std::string machineModel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string raw;
    // A product name is short; a longer file is not one.
    raw.resize(256);
    in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
    raw.resize(static_cast<std::size_t>(in.gcount()));
    if (const auto zero = raw.find('\0'); zero != std::string::npos) {
        raw.resize(zero);
    }
    // Words joined by "_", anything a code may not hold left out.
    std::string model;
    bool gap = false;
    for (const unsigned char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            gap = !model.empty();
            continue;
        }
        if (!fitsLogCode(c)) {
            continue;
        }
        if (gap) {
            model += '_';
            gap = false;
        }
        model += static_cast<char>(c);
    }
    return model.substr(0, 64);
}

std::vector<LogField> aboutFields() {
    const std::string machine = machineModel();
    const std::string locale = LanguageStore::shared().localeIdentifier();
    return {
        // This build carries no build number of its own.
        LogField::version("app", SettingsFacet::programVersion() + " (development)"),
        LogField::code("system",
                       (QSysInfo::productType() + QStringLiteral("-") + QSysInfo::productVersion())
                           .toStdString()),
        LogField::code("machine", machine.empty() ? std::string("unknown") : machine),
        LogField::code("theme", ThemeStore::shared().skinName().toStdString()),
        LogField::code("appearance", ThemeStore::shared().appearanceChoiceName().toStdString()),
        LogField::code("language", LanguageStore::shared().codeText()),
        // Without its keywords ("@numbers=latn"), which the code rule refuses.
        LogField::locale(locale.substr(0, locale.find('@'))),
        LogField::value("log level", EngineLog::shared().level()),
    };
}

} // namespace rz::Support
