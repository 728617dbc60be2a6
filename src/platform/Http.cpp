#include "platform/Http.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace rendal {

bool isSecureAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

namespace {

// Runs one GET to its end; `onData` takes each piece of the body as it comes.
HttpResult run(const QUrl &url, int timeoutMs, const std::function<bool(QNetworkReply &)> &onData,
               const Http::Progress &progress)
{
    HttpResult result;
    if (!isSecureAddress(url)) {
        result.refused = true;
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // A redirect never leads from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool writeFailed = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!onData(*reply)) {
            writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (progress)
            progress(received, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!writeFailed && reply->bytesAvailable() > 0 && !onData(*reply))
        writeFailed = true;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    result.status = status.isValid() ? status.toInt() : 0;
    result.announced = length.isValid() ? length.toLongLong() : -1;
    // An HTTP error status is an answer; a broken or timed-out transfer is none.
    const QNetworkReply::NetworkError error = reply->error();
    result.transferred = !writeFailed && result.status > 0 &&
                         (error == QNetworkReply::NoError || (error >= 201 && error < 500));
    // A redirect may have led elsewhere: what came from an insecure address is not taken.
    if (!isSecureAddress(reply->url())) {
        result.refused = true;
        result.transferred = false;
    }
    delete reply;
    return result;
}

} // namespace

HttpResult QtHttp::get(const QUrl &url, int timeoutMs)
{
    QByteArray body;
    HttpResult r = run(url, timeoutMs, [&](QNetworkReply &reply) {
        body += reply.readAll();
        return true;
    }, {});
    r.received = body.size();
    r.body = body;
    return r;
}

HttpResult QtHttp::download(const QUrl &url, QIODevice &out, int idleTimeoutMs, const Progress &progress)
{
    qint64 received = 0;
    HttpResult r = run(url, idleTimeoutMs, [&](QNetworkReply &reply) {
        const QByteArray piece = reply.readAll();
        received += piece.size();
        return out.write(piece) == piece.size();
    }, progress);
    r.received = received;
    return r;
}

} // namespace rendal
