#pragma once
// Requests to the update server. The program asks over HTTPS only; plain
// http is accepted for loopback addresses alone (a server of the tests'
// own), so that nothing fetched over plain http from elsewhere is ever run.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QIODevice;

namespace rendal {

struct HttpResult {
    bool transferred = false;  // an answer came: a status line and the whole body
    int status = 0;            // HTTP status code, 0 without an answer
    QByteArray body;           // get() only
    qint64 received = 0;       // bytes of the body
    qint64 announced = -1;     // Content-Length, -1 when none was sent
    bool refused = false;      // the address is no secure one

    bool ok() const { return transferred && status == 200; }
    // A download is whole when it ended with 200 and, where a length was announced, with that many bytes.
    bool complete() const { return ok() && (announced < 0 || received == announced); }
};

// https anywhere, http only on 127.0.0.0/8 and ::1.
bool isSecureAddress(const QUrl &url);

class Http {
public:
    virtual ~Http() = default;
    // A plain GET; no answer within timeoutMs counts as no connection.
    virtual HttpResult get(const QUrl &url, int timeoutMs) = 0;
    // A GET whose body goes into `out`; gives up after a pause of idleTimeoutMs without data.
    // `progress` gets the bytes so far and the announced total (-1 when unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;
    virtual HttpResult download(const QUrl &url, QIODevice &out, int idleTimeoutMs, const Progress &progress) = 0;
};

// Qt Network, run to its end on the calling thread as a blocking request
// would be: the user interface is repainted, but takes no input meanwhile.
// Certificate errors end the request; they are never ignored.
class QtHttp : public Http {
public:
    HttpResult get(const QUrl &url, int timeoutMs) override;
    HttpResult download(const QUrl &url, QIODevice &out, int idleTimeoutMs, const Progress &progress) override;
};

} // namespace rendal
