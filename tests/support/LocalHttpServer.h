#pragma once
// A plain-http server on 127.0.0.1 for tests of the update check: answers
// from a table of paths, in the test's own thread (the client's wait runs
// its events). Unknown paths answer 404.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace rendal::test {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        qint64 announced = -1;  // Content-Length sent; -1: the body's size
        bool silent = false;    // never answers
    };
    QMap<QString, Answer> answers;
    QStringList requested;

    LocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    void serve(QTcpSocket *s)
    {
        pending_[s] += s->readAll();
        if (!pending_[s].contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(pending_[s].split(' ').value(1));
        pending_.remove(s);
        requested << path;
        const Answer a = answers.value(path, Answer{404, "nicht da", -1, false});
        if (a.silent)
            return;
        const qint64 length = a.announced >= 0 ? a.announced : a.body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: " +
                          QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
        s->write(head + a.body);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QTcpSocket *, QByteArray> pending_;
};

} // namespace rendal::test
