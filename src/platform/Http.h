#pragma once
// Requests to the update server. The program asks over HTTPS only; plain
// http is accepted for loopback addresses alone (a server of the tests'
// own), so that nothing fetched over plain http from elsewhere is ever run.
// Every request ends: after a pause without data, after its deadline, or
// once its answer grows beyond what such an answer can be.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QIODevice;

namespace rendal {

// Why a request brought no whole answer.
enum class HttpFailure {
    None,             // an answer came whole (whatever its status)
    NoConnection,     // the server could not be reached
    Timeout,          // a pause without data, or the deadline, passed
    Incomplete,       // the body broke off, or its end was marked by closing the connection alone
    TooLarge,         // the body is larger than allowed
    Certificate,      // the server's certificate was refused
    InsecureAddress,  // the address, or a redirect's target, is no secure one
    TooManyRedirects, // one redirect after another
    Cancelled,        // cancel() ended it
    WriteFailed,      // the body could not be written
};

// How long a request may take and how large its answer may be.
struct HttpLimits {
    int pauseMs = 5000;                 // longest pause without data
    int deadlineMs = 10000;             // the whole request
    qint64 maxBytes = 64 * 1024;        // the body
};

struct HttpResult {
    HttpFailure failure = HttpFailure::NoConnection;
    int status = 0;            // HTTP status code, 0 without an answer
    QByteArray body;           // get() only
    qint64 received = 0;       // bytes of the body
    qint64 announced = -1;     // Content-Length, -1 when none was sent
    QUrl refusedUrl;           // InsecureAddress: the address refused

    // The server answered, with a status line and its whole body.
    bool answered() const { return failure == HttpFailure::None; }
    bool ok() const { return answered() && status == 200; }
};

// https anywhere, http only on 127.0.0.0/8 and ::1.
bool isSecureAddress(const QUrl &url);

class Http {
public:
    virtual ~Http() = default;
    // A plain GET. The user interface takes no input meanwhile.
    virtual HttpResult get(const QUrl &url, const HttpLimits &limits) = 0;
    // A GET whose body goes into `out`. Its end must be marked by the server
    // (a length, the last chunk, an HTTP/2 stream's end): a body ended by
    // closing the connection alone may be cut anywhere and counts as Incomplete. The user interface takes input meanwhile,
    // so that cancel() can end it. `progress` gets the bytes so far and the
    // announced total (-1 when unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;
    virtual HttpResult download(const QUrl &url, QIODevice &out, const HttpLimits &limits,
                                const Progress &progress) = 0;
    // Ends the running request as Cancelled; nothing when none runs.
    virtual void cancel() = 0;
};

// Qt Network, run to its end on the calling thread as a blocking request
// would be. Certificate errors end the request; they are never ignored.
// A redirect is followed only to a secure address and never from https to
// http, checked before anything is asked of its target.
class QtHttp : public Http {
public:
    HttpResult get(const QUrl &url, const HttpLimits &limits) override;
    HttpResult download(const QUrl &url, QIODevice &out, const HttpLimits &limits,
                        const Progress &progress) override;
    void cancel() override;

private:
    HttpResult run(const QUrl &url, const HttpLimits &limits, bool download,
                   const std::function<bool(const QByteArray &)> &onData, const Progress &progress);
    std::function<void()> cancelRunning_;  // ends the running request
};

} // namespace rendal
