#include "LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

LoopbackHttpServer::LoopbackHttpServer(Script script, QObject *parent)
    : QObject(parent), m_script(std::move(script))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
    // The clock starts with the server, so every Request::atMs and elapsedMs() count from
    // construction.
    m_clock.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_server.close();
}

bool LoopbackHttpServer::listen()
{
    // Port 0 lets the system pick a free port; url() reads it back through serverPort().
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QList<QByteArray> LoopbackHttpServer::targets() const
{
    QList<QByteArray> result;
    for (const Request &r : m_requests)
        result << r.target;
    return result;
}

void LoopbackHttpServer::clearLog()
{
    m_requests.clear();
    // The peak restarts from the requests still waiting, not from zero, so those keep counting
    // toward the next peak.
    m_peakOpen = m_open;
}

LoopbackHttpServer::Response LoopbackHttpServer::ok(const QByteArray &body, const QByteArray &contentType)
{
    Response r;
    r.body = body;
    r.headers << qMakePair(QByteArray("Content-Type"), contentType);
    return r;
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented to the server so sockets live no longer than it; on disconnect the socket's
        // buffer is dropped and the socket deleted later, since it is still inside its own signal.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        // A request is whole only once the blank line after its headers has arrived; until then
        // its bytes wait in the buffer for the next readyRead.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        // Example: "GET /a?b=1 HTTP/1.1" gives method GET and target /a?b=1; splitting on '\n'
        // leaves each line's '\r', which trimmed() strips.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            // Lines without a name before the colon are skipped; a repeated header replaces the
            // earlier one.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const int bodyLength = request.headers.value("content-length").toInt();
        // The body is framed by Content-Length alone, 0 when absent or not a number: headers
        // ending at 100 with length 10 need 114 buffered bytes.
        if (buffer.size() < end + 4 + bodyLength)
            return;
        buffer.remove(0, end + 4 + bodyLength);
        request.atMs = m_clock.elapsed();
        m_requests << request;
        // Counted as open before the script runs; answer() takes it off again.
        m_peakOpen = qMax(m_peakOpen, ++m_open);

        Response notFound;
        notFound.status = 404;
        notFound.reason = "Not Found";
        const Response response = m_script ? m_script(request) : notFound;
        // Nothing is written and m_open is never lowered for this request.
        if (response.silent)
            continue;
        if (response.delayMs > 0) {
            // The socket may be gone when the timer fires; QPointer then reads null and only the
            // open count is released.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(response.delayMs, this, [this, guarded, response]() {
                if (guarded)
                    answer(guarded, response);
                else
                    --m_open;
            });
        } else {
            answer(socket, response);
        }
    }
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Response &response)
{
    --m_open;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto &header : response.headers)
        out += header.first + ": " + header.second + "\r\n";
    // In chunked mode each non-empty piece is framed as hex size, CRLF, data, CRLF (26 bytes begin
    // "1a"); an empty piece is left out, since a zero-size chunk would end the body.
    const auto inChunks = [&](const QByteArray &data) {
        return !response.chunkedEncoding || data.isEmpty()
                   ? data
                   : QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    };
    if (response.chunkedEncoding)
        out += "Transfer-Encoding: chunked\r\n";
    else if (!response.noContentLength)
        out += "Content-Length: " +
               QByteArray::number(response.declaredLength >= 0 ? response.declaredLength
                                                               : response.body.size()) +
               "\r\n";
    out += "\r\n" + inChunks(response.body);
    socket->write(out);
    // An endless tail goes first: no closing chunk is sent and the connection stays open.
    if (!response.repeatedWithoutEnd.isEmpty())
        sendWithoutEnd(socket, inChunks(response.repeatedWithoutEnd));
    else if (response.chunkedEncoding)
        socket->write("0\r\n\r\n");
    else if (response.noContentLength)
        socket->disconnectFromHost(); // the end of the body
}

void LoopbackHttpServer::sendWithoutEnd(QTcpSocket *socket, const QByteArray &piece)
{
    // Written as the client takes it, so that the server holds little; like any load of a
    // test it stops by itself.
    QElapsedTimer clock;
    clock.start();
    const auto topUp = [socket, piece, clock]() {
        if (clock.elapsed() > 60000) {
            socket->disconnectFromHost();
            return;
        }
        // Keeps at most max(4 pieces, 256 KiB) queued; each bytesWritten tops it up again, so
        // memory stays bounded while the client reads.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < qMax<qint64>(4 * piece.size(), 256 * 1024))
            socket->write(piece);
    };
    // Connected with the socket as context, so the top-up stops when the socket is deleted.
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
