#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

// The place search over a geocoding service that answers GET /search.php with the
// keys format, limit and q in XML.
class PlaceSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 30000;
    // A real answer of ten hits has a few kB; a larger one is not read.
    static constexpr qint64 MaxAnswerBytes = 2 * 1024 * 1024;
    // Requests less than this many whole seconds apart are throttled...
    static constexpr int ThrottleSeconds = 2;
    // ...by this pause before the later one.
    static constexpr int ThrottlePauseMs = 1200;

    explicit PlaceSearch(QObject *parent = nullptr);

    // The service's base address; NYKCONF_SEARCH_URL overrides the default.
    static QUrl defaultBaseUrl();
    void setBaseUrl(const QUrl &base) { m_base = base; }
    QUrl baseUrl() const { return m_base; }

    // How long a request may take in all before it is given up.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // The request for a search text; the text is the value of q, whatever characters it holds.
    static QUrl requestUrl(const QUrl &base, const QString &text);

    // Whether a request at now must first pause, the previous one having been made at last.
    static bool mustPause(const QDateTime &last, const QDateTime &now);

    // Sends the request and waits for the answer while the event loop runs on. Returns
    // false with the reason in error for a failed connection, an answer status other than
    // 2xx (redirects are not followed), a time-out and an answer larger than MaxAnswerBytes,
    // which is given up as soon as it shows. The charset is the one that the
    // answer's Content-Type declares, or empty.
    bool get(const QString &text, QByteArray &body, QByteArray &charset, QString &error);
    // Ends a get that waits for its answer; it returns false with no error.
    void abort();

    // Waits while the event loop runs on.
    static void pause(int ms);

private:
    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply; // the one a get waits for
    QEventLoop *m_loop = nullptr;
    bool m_aborted = false;
    QUrl m_base;
    int m_timeoutMs = DefaultTimeoutMs;
};
