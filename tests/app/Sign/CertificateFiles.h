#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <vector>

// Certificate files as a provider hands them out, made by openssl at test
// time (no secret is kept with the tests), and the other command-line tools
// the signing tests read results with.
namespace rz::certificate_files {

using namespace Qt::StringLiterals;

struct ToolRun {
    int status = -1;
    QString output;
};

// Runs the program and keeps its output and error together.
inline ToolRun runExternal(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

// A PKCS #12 file in `folder`: a P-256 key and its self-signed certificate
// for `subject` (such as "/CN=Nadia Benali/O=Atelier Lune"), valid from now
// for 400 days, under `password`. Its path; empty when openssl failed.
inline std::filesystem::path p12File(const std::filesystem::path& folder,
                                     const QString& password, const QString& subject) {
    const QString base = QString::fromStdString(folder.string());
    const QString key = base + u"/p12-key.pem"_s;
    const QString certificate = base + u"/p12-certificate.pem"_s;
    const QString bundle = base + u"/provider.p12"_s;
    const ToolRun made = runExternal(
        u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s,
                    u"-keyout"_s, key, u"-out"_s, certificate, u"-days"_s, u"400"_s, u"-nodes"_s, u"-subj"_s,
                    subject});
    const ToolRun packed =
        runExternal(u"openssl"_s, {u"pkcs12"_s, u"-export"_s, u"-inkey"_s, key, u"-in"_s, certificate, u"-out"_s,
                                bundle, u"-passout"_s, u"pass:"_s + password});
    QFile::remove(key);
    if (made.status != 0 || packed.status != 0) {
        return {};
    }
    return bundle.toStdString();
}

} // namespace rz::certificate_files
