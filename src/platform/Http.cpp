#include "platform/Http.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// What Qt's error says when no end of our own came first.
HttpFailure failureOf(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::NoError:
        return HttpFailure::None;
    case QNetworkReply::TimeoutError:
        return HttpFailure::Timeout;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::Certificate;
    case QNetworkReply::InsecureRedirectError:
        return HttpFailure::InsecureAddress;
    case QNetworkReply::TooManyRedirectsError:
        return HttpFailure::TooManyRedirects;
    default:
        break;
    }
    if (status <= 0)
        return HttpFailure::NoConnection;
    // An HTTP error status is an answer; a transfer broken after the status line is none.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
                             (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return statusError ? HttpFailure::None : HttpFailure::Incomplete;
}

} // namespace

HttpResult QtHttp::run(const QUrl &url, const HttpLimits &limits, bool download,
                       const std::function<bool(const QByteArray &)> &onData, const Progress &progress)
{
    HttpResult result;
    if (!isSecureAddress(url)) {
        result.failure = HttpFailure::InsecureAddress;
        result.refusedUrl = url;
        return result;
    }
    if (limits.deadlineMs <= 0) {
        result.failure = HttpFailure::Timeout;
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Each redirect is looked at before it is followed (below).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer pause, deadline;
    pause.setSingleShot(true);
    deadline.setSingleShot(true);

    // The first reason to end wins; Qt's own error comes after it.
    HttpFailure ended = HttpFailure::None;
    auto end = [&](HttpFailure why) {
        if (ended == HttpFailure::None)
            ended = why;
        if (!reply->isFinished())
            reply->abort();
    };
    cancelRunning_ = [&] { end(HttpFailure::Cancelled); };

    auto status = [&] {
        const QVariant s = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return s.isValid() ? s.toInt() : 0;
    };
    qint64 received = 0;
    // Only a successful answer's body is taken; an error page is not the file asked for.
    auto take = [&] {
        if (!reply->isOpen())  // aborted
            return;
        const QByteArray piece = reply->readAll();
        if (piece.isEmpty() || ended != HttpFailure::None || status() != 200)
            return;
        received += piece.size();
        if (received > limits.maxBytes)
            end(HttpFailure::TooLarge);
        else if (!onData(piece))
            end(HttpFailure::WriteFailed);
    };

    QObject::connect(&pause, &QTimer::timeout, &loop, [&] { end(HttpFailure::Timeout); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { end(HttpFailure::Timeout); });
    // The reply names the redirect's target already when it asks; where it comes from is kept here.
    QUrl current = url;
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        // Never from https to http, and never to an address that is no secure one.
        if (isSecureAddress(target) && (isHttps(target) || !isHttps(current))) {
            current = target;
            emit reply->redirectAllowed();
            return;
        }
        result.refusedUrl = target;
        end(HttpFailure::InsecureAddress);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&] { end(HttpFailure::Certificate); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        pause.start(limits.pauseMs);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status() == 200 && length.isValid() && length.toLongLong() > limits.maxBytes)
            end(HttpFailure::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        pause.start(limits.pauseMs);
        take();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 got, qint64 total) {
        if (progress && ended == HttpFailure::None && status() == 200)
            progress(got, total);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    pause.start(limits.pauseMs);
    deadline.start(limits.deadlineMs);
    if (!reply->isFinished())
        loop.exec(download ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    take();
    cancelRunning_ = nullptr;

    result.status = status();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    result.announced = length.isValid() ? length.toLongLong() : -1;
    result.received = received;
    result.failure = ended != HttpFailure::None ? ended : failureOf(reply->error(), result.status);
    if (result.failure == HttpFailure::None && result.status == 200) {
        // A body that ends only because the connection closed may be cut anywhere;
        // a length, the last chunk or an HTTP/2 stream's end mark where it ends.
        const bool chunked = reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
        const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        const bool framed = chunked || http2 || result.announced == received;
        if ((result.announced >= 0 && result.announced != received) || (download && !framed))
            result.failure = HttpFailure::Incomplete;
    }
    delete reply;
    return result;
}

HttpResult QtHttp::get(const QUrl &url, const HttpLimits &limits)
{
    QByteArray body;
    HttpResult r = run(url, limits, false, [&](const QByteArray &piece) {
        body += piece;
        return true;
    }, {});
    if (r.answered())
        r.body = body;
    return r;
}

HttpResult QtHttp::download(const QUrl &url, QIODevice &out, const HttpLimits &limits, const Progress &progress)
{
    return run(url, limits, true, [&](const QByteArray &piece) { return out.write(piece) == piece.size(); },
               progress);
}

void QtHttp::cancel()
{
    if (cancelRunning_)
        cancelRunning_();
}

} // namespace rendal
