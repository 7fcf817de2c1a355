#pragma once

#include "core/NetworkGate.h"
#include "model/AppModel.h"
#include "model/NetworkPool.h"
#include "model/RatesFacet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A reference-rate bank on loopback, for the model's rate downloads and the
// screens that switch them.
namespace rz::loopback_feed {

inline const std::string ecbHost = "www.ecb.europa.eu";

// The euro feed of one day, as the bank writes it.
inline std::string euroFeed(const std::string& iso, const std::string& usd) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "<gesmes:subject>Reference rates</gesmes:subject>\n"
           "<Cube><Cube time=\"" +
           iso + "\"><Cube currency=\"USD\" rate=\"" + usd +
           "\"/><Cube currency=\"GBP\" rate=\"0.8600\"/></Cube></Cube>\n"
           "</gesmes:Envelope>\n";
}

// An HTTP server on loopback standing in for the bank: answers each path
// from a table (404 elsewhere) and keeps the paths asked. It runs on the
// test's thread, so the test spins the event loop while a download runs.
// `gate` reaches it under the bank's own host name.
class LoopbackFeed {
public:
    LoopbackFeed() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        TransportSettings transport;
        transport.addresses[ecbHost] = "127.0.0.1";
        gate =
            std::make_unique<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport);
    }

    std::string url(const std::string& path) const {
        return "http://" + ecbHost + ":" + std::to_string(server_.serverPort()) + path;
    }
    // The same path by the loopback address itself, for a gate that does not
    // map the bank's name (one that allows "127.0.0.1" as an extra host).
    std::string loopbackUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    // Points the model's downloads here.
    void serve(AppModel& model) {
        model.rates().rateGate = gate.get();
        model.rates().rateAddresses.ecbRecent = url("/recent.xml");
        model.rates().rateAddresses.ecbHistory = url("/history.xml");
        model.rates().rateAddresses.bam = url("/bam");
    }

    std::map<std::string, std::pair<int, std::string>> answers;
    std::vector<std::string> asked;
    std::unique_ptr<NetworkGate> gate;

private:
    void answer(QTcpSocket& socket) {
        buffer_ += socket.readAll().toStdString();
        if (buffer_.find("\r\n\r\n") == std::string::npos)
            return;
        const auto start = buffer_.find(' ') + 1;
        const std::string path = buffer_.substr(start, buffer_.find(' ', start) - start);
        buffer_.clear();
        asked.push_back(path);
        const auto found = answers.find(path);
        const int status = found == answers.end() ? 404 : found->second.first;
        const std::string body = found == answers.end() ? "" : found->second.second;
        const std::string head = "HTTP/1.1 " + std::to_string(status) +
                                 " X\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        socket.write(QByteArray::fromStdString(head + body));
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    std::string buffer_;
};

// Spins the event loop until `done` holds, for at most ten seconds.
inline bool settle(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    rz::networkPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    return done();
}

} // namespace rz::loopback_feed
