#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for network tests. Each request is answered by
// a script (a function from the request to the answer) and kept in a log. It runs on
// the thread that creates it, so it answers while the code under test waits in an
// event loop.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query exactly as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        qint64 atMs = 0;                       // when it arrived, from the server's start
    };

    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;              // answer later
        bool silent = false;          // never answer
        qint64 declaredLength = -1;   // Content-Length sent in place of the body's size
        bool noContentLength = false; // none sent: the body would end with the connection
        // A body that never ends: after the body, these bytes again and again for as long as
        // the client reads them (a minute at most).
        QByteArray repeatedWithoutEnd;
        bool chunkedEncoding = false; // the body in chunks (Transfer-Encoding: chunked)
    };

    using Script = std::function<Response(const Request &)>;

    explicit LoopbackHttpServer(Script script = {}, QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Starts listening on a free port of 127.0.0.1.
    bool listen();
    QUrl url() const; // http://127.0.0.1:<port>
    void setScript(Script script) { m_script = std::move(script); }

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> targets() const;
    void clearLog();
    // The most requests that were waiting for their answers at one time.
    int peakOpenRequests() const { return m_peakOpen; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    static Response ok(const QByteArray &body, const QByteArray &contentType);

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);
    void sendWithoutEnd(QTcpSocket *socket, const QByteArray &piece);

    QTcpServer m_server;
    Script m_script;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QElapsedTimer m_clock;
    int m_open = 0;
    int m_peakOpen = 0;
};
