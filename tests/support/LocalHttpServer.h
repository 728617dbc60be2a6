#pragma once
// A plain-http server on 127.0.0.1 for tests of the update check: answers
// from a table of paths, in the test's own thread (the client's wait runs
// its events). Unknown paths answer 404. With a certificate and key it
// speaks https instead.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace rendal::test {

class LocalHttpServer {
public:
    // How the server marks the end of a body.
    enum class End { Length, Chunks, Closing };
    struct Answer {
        int status = 200;
        QByteArray body{};
        qint64 announced = -1;  // Content-Length sent; -1: the body's size
        bool silent = false;    // never answers
        End end = End::Length;
        int trickleMs = 0;      // > 0: the body one byte at a time, this far apart
        QByteArray location{};  // a Location header (a redirect)
    };
    QMap<QString, Answer> answers;
    QStringList requested;
    int connections = 0;

    LocalHttpServer() : server_(std::make_unique<QTcpServer>())
    {
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
    }
    // An https server with this certificate and key (PEM).
    LocalHttpServer(const QByteArray &certificate, const QByteArray &key)
    {
        auto ssl = std::make_unique<QSslServer>();
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(certificate));
        conf.setPrivateKey(QSslKey(key, QSsl::Rsa));
        ssl->setSslConfiguration(conf);
        QObject::connect(ssl.get(), &QSslServer::startedEncryptionHandshake, ssl.get(), [this](QSslSocket *) {
            ++connections;
        });
        QObject::connect(ssl.get(), &QTcpServer::pendingConnectionAvailable, ssl.get(), [this] { accept(); });
        server_ = std::move(ssl);
        server_->listen(QHostAddress::LocalHost, 0);
        https_ = true;
    }
    quint16 port() const { return server_->serverPort(); }
    QString base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(https_ ? "https" : "http").arg(port());
    }

private:
    void accept()
    {
        while (QTcpSocket *s = server_->nextPendingConnection()) {
            if (!https_)
                ++connections;
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
            if (s->bytesAvailable() > 0)
                serve(s);
        }
    }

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
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        if (!a.location.isEmpty())
            head += "Location: " + a.location + "\r\n";
        if (a.end == End::Length)
            head += "Content-Length: " + QByteArray::number(a.announced >= 0 ? a.announced : a.body.size()) + "\r\n";
        else if (a.end == End::Chunks)
            head += "Transfer-Encoding: chunked\r\n";
        head += "Connection: close\r\n\r\n";
        s->write(head);
        if (a.trickleMs > 0) {
            trickle(s, a, 0);
            return;
        }
        s->write(piece(a, a.body));
        finish(s, a);
    }

    static QByteArray piece(const Answer &a, const QByteArray &bytes)
    {
        if (a.end != End::Chunks || bytes.isEmpty())
            return bytes;
        return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    }

    static void finish(QTcpSocket *s, const Answer &a)
    {
        if (a.end == End::Chunks)
            s->write("0\r\n\r\n");
        s->flush();
        s->disconnectFromHost();
    }

    // One byte now, the next after trickleMs, until the body is sent or the client gives up.
    void trickle(QTcpSocket *s, const Answer &a, qsizetype at)
    {
        if (s->state() != QAbstractSocket::ConnectedState)
            return;
        if (at >= a.body.size()) {
            finish(s, a);
            return;
        }
        s->write(piece(a, a.body.mid(at, 1)));
        s->flush();
        QPointer<QTcpSocket> alive(s);
        QTimer::singleShot(a.trickleMs, s, [this, alive, a, at] {
            if (alive)
                trickle(alive, a, at + 1);
        });
    }

    std::unique_ptr<QTcpServer> server_;
    bool https_ = false;
    QMap<QTcpSocket *, QByteArray> pending_;
};

} // namespace rendal::test
