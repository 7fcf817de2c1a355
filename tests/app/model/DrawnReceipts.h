#pragma once

#include "intake/MessageFiles.h"
#include "mailrender/WebEmailRenderer.h"

#include <QProcess>
#include <QTemporaryFile>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Receipt e-mails drawn by the web engine inside a test of the application,
// as the program draws them: on the model's worker threads while the Qt
// application's loop runs on the main thread.
namespace rz::drawn_receipts {

// The web engine runs offscreen, and, as the administrator (CI runs as root),
// with its sandbox off, which it needs there. Read when the engine starts.
inline const bool engineEnvironment = [] {
    setenv("QT_LOGGING_RULES", "qt.webenginecontext.debug=false;qt.webenginecontext.info=false", 0);
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    }
    return true;
}();

// The program's renderer, with time for each stage on a loaded test machine.
inline std::shared_ptr<WebEmailRenderer> patientRenderer() {
    auto renderer = std::make_shared<WebEmailRenderer>();
    renderer->timeout = 120;
    return renderer;
}

// A ride's receipt with an HTML body and no attachment; its number shows on
// the drawn page only.
inline std::string receiptMail(const std::string& number) {
    using namespace message_files;
    return mixed(head("Your ride receipt", "<" + number + "@rides.example>",
                      "Rides <receipts@rides.example>"),
                 {htmlPart(receiptHTML("<p>Trip " + number + "</p>"))});
}

// What poppler's pdftotext reads in a PDF; empty when it cannot read it.
inline std::string pdfText(const std::vector<std::uint8_t>& pdf) {
    QTemporaryFile file;
    if (!file.open()) {
        return {};
    }
    file.write(reinterpret_cast<const char*>(pdf.data()), static_cast<qint64>(pdf.size()));
    file.flush();
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    if (!tool.waitForFinished(60'000) || tool.exitCode() != 0) {
        return {};
    }
    return tool.readAllStandardOutput().toStdString();
}

} // namespace rz::drawn_receipts
