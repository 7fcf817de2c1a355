#include <QLibraryInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every QML module the program's views import, and every module those load
// in turn, must come from a package the install script names: a module Qt
// finds on the developer's machine only because something else pulled its
// package in fails on a fresh one, and Qt says so only on the terminal when
// the view that needs it opens (the file panels of the recovery words' "Save
// as text…" did nothing for want of the folder list model).

namespace rz {
namespace qml_modules_test {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The modules a QML file imports by name ("import QtQuick.Controls as C"),
// not the folders it imports by path.
std::set<std::string> importsOf(const std::string& text) {
    static const QRegularExpression line(QStringLiteral(R"(^\s*import\s+([A-Za-z_][\w.]*))"),
                                         QRegularExpression::MultilineOption);
    std::set<std::string> modules;
    auto matches = line.globalMatch(QString::fromStdString(text));
    while (matches.hasNext()) {
        modules.insert(matches.next().captured(1).toStdString());
    }
    return modules;
}

// The packages `packages=( … )` of the install script lists.
std::set<std::string> installedByTheScript() {
    std::istringstream script(readText(fs::path(RZ_SOURCE_DIR) / "scripts" / "install-deps"));
    std::set<std::string> packages;
    std::string line;
    bool inList = false;
    while (std::getline(script, line)) {
        if (!inList) {
            inList = line.starts_with("packages=(");
            continue;
        }
        line = line.substr(0, line.find('#'));
        if (line.find(')') != std::string::npos) {
            break;
        }
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            packages.insert(word);
        }
    }
    return packages;
}

// The Debian package that installed `file`; empty when none did.
std::string packageOwning(const fs::path& file) {
    QProcess query;
    query.start(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), QString::fromStdString(file)});
    if (!query.waitForFinished(60'000) || query.exitCode() != 0) {
        return {};
    }
    const QString answer = QString::fromUtf8(query.readAllStandardOutput());
    return answer.left(answer.indexOf(QLatin1Char(':'))).trimmed().toStdString();
}

// Whether a QML engine imports the module beside Qt Quick, as a view does
// that names it (some modules are built into the libraries Qt Quick loads).
bool engineImports(QQmlEngine& engine, const std::string& module) {
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport ") + module.c_str() + "\nQtObject {}\n",
                      QUrl());
    return component.isReady();
}

struct ModuleClosure {
    // Module name → the qmldir Qt reads it from.
    std::map<std::string, fs::path> found;
    // Neither a qmldir nor a module the engine has built in.
    std::set<std::string> missing;
};

// The modules `start` names and everything they load: what a module's
// qmldir imports or depends on (an optional import where it is there), what
// its own QML files import, and its implementation modules (the lower-case
// folders under it, which its plugin loads: the dialogs' "quickimpl").
ModuleClosure closureOf(std::set<std::string> start) {
    const fs::path imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath).toStdString();
    const auto folderOf = [&](const std::string& module) {
        std::string relative = module;
        std::replace(relative.begin(), relative.end(), '.', '/');
        return imports / relative;
    };
    QQmlEngine engine;
    ModuleClosure closure;
    std::set<std::string> seen;
    std::vector<std::string> todo(start.begin(), start.end());
    while (!todo.empty()) {
        const std::string module = todo.back();
        todo.pop_back();
        if (!seen.insert(module).second) {
            continue;
        }
        const fs::path folder = folderOf(module);
        const fs::path qmldir = folder / "qmldir";
        if (!fs::exists(qmldir)) {
            if (!engineImports(engine, module)) {
                closure.missing.insert(module);
            }
            continue;
        }
        closure.found[module] = qmldir;
        std::istringstream lines(readText(qmldir));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
            if (word.size() >= 2 && (word[0] == "import" || word[0] == "depends")) {
                todo.push_back(word[1]);
            } else if (word.size() >= 3 && word[0] == "default" && word[1] == "import") {
                todo.push_back(word[2]);
            } else if (word.size() >= 3 && word[0] == "optional" && word[1] == "import") {
                if (fs::exists(folderOf(word[2]) / "qmldir")) {
                    todo.push_back(word[2]);
                }
            } else if (word.size() == 3 && word[2].ends_with(".qml") &&
                       fs::exists(folder / word[2])) {
                for (const std::string& imported : importsOf(readText(folder / word[2]))) {
                    todo.push_back(imported);
                }
            }
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && std::islower(static_cast<unsigned char>(name[0])) &&
                fs::exists(entry.path() / "qmldir")) {
                todo.push_back(module + "." + name);
            }
        }
    }
    return closure;
}

TEST(QmlModules, TheReadersFindImportsAndTheScriptsPackages) {
    EXPECT_EQ(importsOf("import QtQuick\nimport QtQuick.Controls as C\n  import Kit 1.0\n"
                        "import \"../Kit\" as K\n// import Commented\nText { text: \"import "
                        "Nothing\" }\n"),
              (std::set<std::string>{"QtQuick", "QtQuick.Controls", "Kit"}));
    const std::set<std::string> packages = installedByTheScript();
    EXPECT_TRUE(packages.contains("qml6-module-qtquick"));
    EXPECT_TRUE(packages.contains("locales")) << "the list is read to its end";
    EXPECT_FALSE(packages.contains("#"));
    EXPECT_FALSE(packages.contains("toolchain")) << "comments are not packages";
}

TEST(QmlModules, EveryModuleTheViewsLoadComesFromAPackageTheInstallScriptNames) {
    const fs::path app = fs::path(RZ_SOURCE_DIR) / "app";
    // The program's own modules: its folders with a qmldir, and the types
    // it registers from C++ under its name.
    std::set<std::string> own;
    for (const auto& entry : fs::directory_iterator(app)) {
        if (fs::exists(entry.path() / "qmldir")) {
            own.insert(entry.path().filename().string());
        }
    }
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
        if (entry.path().extension() != ".qml") {
            continue;
        }
        for (const std::string& module : importsOf(readText(entry.path()))) {
            if (!own.contains(module) && !module.starts_with("Rizozazez")) {
                named.insert(module);
            }
        }
    }
    ASSERT_TRUE(named.contains("QtQuick.Dialogs")) << "the views' imports were read";

    const ModuleClosure closure = closureOf(named);
    EXPECT_TRUE(closure.missing.empty())
        << "not installed: " << ::testing::PrintToString(closure.missing)
        << " (add the package that provides each to scripts/install-deps and run it)";
    const std::set<std::string> packages = installedByTheScript();
    for (const auto& [module, qmldir] : closure.found) {
        const std::string package = packageOwning(qmldir);
        EXPECT_TRUE(packages.contains(package))
            << module << " comes from " << (package.empty() ? "no package" : package)
            << ", which scripts/install-deps does not name";
    }
}

} // namespace qml_modules_test
} // namespace rz
