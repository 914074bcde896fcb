/*
 * Sends one place-search request and waits for it by running a local event loop, so other events
 * are still handled meanwhile. get builds the address with requestUrl and waits until the reply
 * finishes, a size check fails, the deadline passes or abort is called. It then turns the reply
 * into either the body with its declared charset or a single error text. m_reply and m_loop are
 * set only during that wait, which lets abort, called from another event handler, end it.
 */
#include "PlaceSearch.h"

#include "NumberText.h"
#include "PlaceAnswer.h"
#include "UserAgent.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {
// An error quotes the service: the reason of its status line, which Qt's texts
// quote too. The box shows a long one cut to this many characters.
constexpr qsizetype MaxErrorChars = 1000;

const QString DefaultBaseUrl = QStringLiteral("https://nominatim.openstreetmap.org");

// The media type before the first ';' is skipped, and the parameter name is matched in any case.
// Example: text/xml; Charset="UTF-8" gives UTF-8. Without a charset parameter the result is empty.
QByteArray declaredCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (int i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        if (parameter.toLower().startsWith("charset="))
            return parameter.mid(8).replace('"', QByteArray()).trimmed();
    }
    return QByteArray();
}
} // namespace

PlaceSearch::PlaceSearch(QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_base(defaultBaseUrl())
{
}

QUrl PlaceSearch::defaultBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("NYKCONF_SEARCH_URL");
    return QUrl(fromEnvironment.isEmpty() ? DefaultBaseUrl : fromEnvironment);
}

QUrl PlaceSearch::requestUrl(const QUrl &base, const QString &text)
{
    QUrl url = base;
    QString path = url.path();
    // Dropping a trailing slash keeps a base path of /api/ from becoming /api//search.php.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/search.php"));
    // Every character of the text that could act as a delimiter ("&", "=", "+", "#")
    // is percent-encoded, so the text stays one value.
    url.setQuery(QStringLiteral("format=xml&limit=10&q=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(text)),
                 QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

bool PlaceSearch::mustPause(const QDateTime &last, const QDateTime &now)
{
    // Integer division counts whole seconds. With ThrottleSeconds 2, requests 1999 ms apart give 1
    // and must pause, while 2000 ms apart give 2. qAbs treats a clock that moved backwards the
    // same way.
    return qAbs(last.msecsTo(now)) / 1000 < ThrottleSeconds;
}

bool PlaceSearch::get(const QString &text, QByteArray &body, QByteArray &charset, QString &error)
{
    QNetworkRequest request(requestUrl(m_base, text));
    request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
    // Without redirects, a 3xx answer reaches the status check below and is reported as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = m_net->get(request);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Given up as soon as the declared length or the bytes arrived show it too large.
    const auto checkSize = [&]() {
        // A missing Content-Length reads as 0, so then only the bytes already buffered count.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxAnswerBytes ||
            reply->bytesAvailable() > MaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
            loop.quit();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkSize);
    connect(reply, &QNetworkReply::readyRead, &loop, checkSize);
    // Aborting makes the reply emit finished, which ends the loop; timedOut tells this case apart
    // from the others.
    connect(&deadline, &QTimer::timeout, &loop, [&]() {
        timedOut = true;
        reply->abort();
    });
    deadline.start(m_timeoutMs);
    m_reply = reply;
    m_loop = &loop;
    m_aborted = false;
    // A reply that has already finished emits no further finished signal, so the loop is not
    // entered.
    if (!reply->isFinished())
        loop.exec();
    m_reply = nullptr;
    m_loop = nullptr;
    deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    // The order sets which reason wins. An abort shows nothing, and a time-out is named although
    // its abort also sets an error. Status 0 means no HTTP answer arrived, and an error status is
    // reported before tooLarge.
    if (m_aborted) {
        error.clear();
    } else if (timedOut) {
        error = QStringLiteral("The place search got no answer within %1 seconds.")
                    .arg(WithLocaleSeparator(QString::number(m_timeoutMs / 1000.0, 'g', 3)));
    } else if (status == 0) {
        error = reply->errorString();
    } else if (status < 200 || status > 299) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // A 404 with an empty reason gives "HTTP/1.1 404", with the trailing space trimmed.
        error = QStringLiteral("HTTP/1.1 %1 %2").arg(status).arg(reason).trimmed();
    } else if (tooLarge) {
        error = QStringLiteral("The answer of the place search is larger than %1 MB.")
                    .arg(MaxAnswerBytes / (1024 * 1024));
    } else if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString(); // the connection broke during the body
    } else {
        body = reply->readAll();
        charset = declaredCharset(reply->rawHeader("Content-Type"));
        ok = true;
    }
    reply->deleteLater();
    error = elidedText(error, MaxErrorChars);
    return ok;
}

void PlaceSearch::abort()
{
    // Outside a get there is nothing to end.
    if (!m_loop)
        return;
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
    // The loop is quit directly because the QPointer m_reply may already be null.
    m_loop->quit();
}

void PlaceSearch::pause(int ms)
{
    QEventLoop loop;
    // User input and other events are handled during the wait, so callers can be re-entered.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
