#include "TileSource.h"

#include "TileImage.h"
#include "TileMath.h"
#include "UserAgent.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <limits>

#ifdef Q_OS_UNIX
#include "PrivateFolder.h"
#endif

namespace {
// The tile servers' usage policy asks to keep a tile this long when the server names no
// time of its own.
constexpr int DaysToKeepTiles = 7;
// What the network layer may hold of a body before it is read; the rest waits on the
// connection.
constexpr qint64 ReadChunk = 64 * 1024;

// A disk cache that keeps the tiles of a server that sends no expiry headers for
// DaysToKeepTiles; those the server gives a lifetime or forbids to keep follow the server.
// A body that says it is larger than a tile is not stored at all.
class TileDiskCache : public QNetworkDiskCache
{
public:
    using QNetworkDiskCache::QNetworkDiskCache;

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override
    {
        if (declaredLength(metaData) > TileImage::MaxBytes)
            return nullptr;
        if (!namesItsLifetime(metaData)) {
            QNetworkCacheMetaData kept = metaData;
            kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(DaysToKeepTiles));
            return QNetworkDiskCache::prepare(kept);
        }
        return QNetworkDiskCache::prepare(metaData);
    }

private:
    static bool namesItsLifetime(const QNetworkCacheMetaData &metaData)
    {
        for (const QNetworkCacheMetaData::RawHeader &header : metaData.rawHeaders()) {
            const QByteArray name = header.first.toLower();
            if (name == "expires")
                return true;
            if (name != "cache-control")
                continue;
            for (const QByteArray &directive : header.second.toLower().split(',')) {
                const QByteArray key = directive.split('=').first().trimmed();
                if (key == "max-age" || key == "s-maxage" || key == "no-cache" || key == "no-store")
                    return true;
            }
        }
        return false;
    }

    static qint64 declaredLength(const QNetworkCacheMetaData &metaData)
    {
        for (const QNetworkCacheMetaData::RawHeader &header : metaData.rawHeaders()) {
            if (header.first.compare("content-length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 length = header.second.trimmed().toLongLong(&ok);
                return ok ? length : std::numeric_limits<qint64>::max();
            }
        }
        return -1;
    }
};

// The threads that decode tiles, shared by every map. A map that closes while its tiles are
// decoded leaves them to finish here instead of waiting for them; the tile check bounds how
// long that takes. Two threads keep up with any tile server and leave the other cores to the
// window.
QThreadPool &decoders()
{
    static QThreadPool pool;
    static const bool sized = (pool.setMaxThreadCount(2), true);
    Q_UNUSED(sized);
    return pool;
}

// Removes the entries whose tiles are not needed and returns them.
template <typename T> QList<T> takeUnneeded(QHash<quint64, T> &entries, const QSet<quint64> &needed)
{
    QList<T> taken;
    for (auto it = entries.begin(); it != entries.end();) {
        if (needed.contains(it.key())) {
            ++it;
        } else {
            taken << it.value();
            it = entries.erase(it);
        }
    }
    return taken;
}
} // namespace

TileSource::TileSource(QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_decoder(TileImage::decode),
      m_tiles(MemoryBudget)
{
}

TileSource::~TileSource()
{
    // The replies must not report back into a half-destroyed source.
    for (const Pending &pending : std::as_const(m_pending))
        pending.reply->disconnect(this);
    m_pending.clear();
    for (QFutureWatcher<QImage> *decoding : std::as_const(m_decoding))
        decoding->cancel();
    delete m_net;
}

void TileSource::setTileUrl(const QString &urlTemplate)
{
    m_tileUrl = urlTemplate;
    m_tiles.clear();
}

void TileSource::setLocalCache(const QString &folder)
{
    m_cacheFolder = folder;
#ifdef Q_OS_UNIX
    // In a folder that another user could make, write or swap, they could plant the tiles the
    // map shows. Once every folder of the path is private, nobody else can change where the
    // path leads, so the cache may go on using the path.
    if (!makePrivateFolder(folder)) {
        m_net->setCache(nullptr);
        return;
    }
#endif
    auto *cache = new TileDiskCache(m_net);
    cache->setCacheDirectory(folder);
    m_net->setCache(cache);
}

const QPixmap *TileSource::tile(int zoom, int x, int y) const
{
    return m_tiles.object(tileKey(zoom, x, y));
}

void TileSource::clear()
{
    for (QFutureWatcher<QImage> *decoding : std::as_const(m_decoding))
        cancelDecoding(decoding);
    m_decoding.clear();
    m_tiles.clear();
}

quint64 TileSource::tileKey(int zoom, int x, int y)
{
    return (quint64(zoom) << 48) | (quint64(quint32(x)) << 24) | quint64(quint32(y));
}

void TileSource::fetch(int zoom, const QRect &range)
{
    if (m_tileUrl.isEmpty())
        return;
    if (range != m_failedRange || zoom != m_failedZoom) {
        m_failed.clear();
        m_failedRange = range;
        m_failedZoom = zoom;
    }
    QSet<quint64> needed;
    for (int y = range.top(); y <= range.bottom(); ++y) {
        for (int column = range.left(); column <= range.right(); ++column) {
            const int x = TileMath::wrapTileX(column, zoom);
            const quint64 key = tileKey(zoom, x, y);
            needed.insert(key);
            if (m_tiles.contains(key) || m_pending.contains(key) || m_decoding.contains(key) ||
                m_failed.contains(key))
                continue;
            QNetworkRequest request(QUrl(TileMath::tileUrl(m_tileUrl, zoom, x, y)));
            request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
            request.setTransferTimeout(30000);
            // A compressed body that inflates far past what it takes on the wire is given up as
            // soon as it passes a tile's size.
            request.setDecompressedSafetyCheckThreshold(TileImage::MaxBytes);
            QNetworkReply *reply = m_net->get(request);
            // No body is kept beyond the tile check's bound: the network layer holds a chunk at a
            // time, which is read as it comes and counted.
            reply->setReadBufferSize(ReadChunk);
            m_pending.insert(key, {reply, QByteArray()});
            connect(reply, &QNetworkReply::metaDataChanged, this, [reply]() {
                if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > TileImage::MaxBytes)
                    reply->abort();
            });
            connect(reply, &QIODevice::readyRead, this, [this, reply, key]() { takeBody(reply, key); });
            // A reply that failed is done. Qt leaves one whose inflating failed (a compressed body
            // far larger than it says) open until the transfer time-out, and its connection with it.
            connect(
                reply, &QNetworkReply::errorOccurred, reply,
                [reply]() {
                    if (!reply->isFinished())
                        reply->abort();
                },
                Qt::QueuedConnection);
            connect(reply, &QNetworkReply::finished, this, [this, reply, key]() { tileArrived(reply, key); });
        }
    }
    // Tiles that went out of view while loading are not waited for, nor decoded.
    for (const Pending &pending : takeUnneeded(m_pending, needed))
        pending.reply->abort();
    for (QFutureWatcher<QImage> *decoding : takeUnneeded(m_decoding, needed))
        cancelDecoding(decoding);
}

void TileSource::takeBody(QNetworkReply *reply, quint64 key)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end() || it->reply != reply)
        return;
    // One byte past the bound tells a body that is too large.
    it->body += reply->read(TileImage::MaxBytes + 1 - it->body.size());
    if (it->body.size() > TileImage::MaxBytes)
        reply->abort();
}

void TileSource::tileArrived(QNetworkReply *reply, quint64 key)
{
    reply->deleteLater();
    if (m_pending.value(key).reply != reply)
        return; // given up on in fetch
    if (reply->error() == QNetworkReply::NoError)
        takeBody(reply, key);
    QByteArray body = m_pending.take(key).body;
    if (reply->error() != QNetworkReply::NoError || body.size() > TileImage::MaxBytes) {
        m_failed.insert(key);
        return;
    }
    auto *decoding = new QFutureWatcher<QImage>(this);
    m_decoding.insert(key, decoding);
    connect(decoding, &QFutureWatcherBase::finished, this,
            [this, decoding, key]() { tileDecoded(decoding, key); });
    decoding->setFuture(QtConcurrent::run(&decoders(), m_decoder, std::move(body)));
}

void TileSource::tileDecoded(QFutureWatcher<QImage> *decoding, quint64 key)
{
    decoding->deleteLater();
    if (m_decoding.value(key) != decoding)
        return; // cancelled
    m_decoding.remove(key);
    QImage image = decoding->future().takeResult();
    if (image.isNull()) {
        m_failed.insert(key);
        return;
    }
    const qsizetype cost = TileImage::cost(image);
    m_tiles.insert(key, new QPixmap(QPixmap::fromImage(std::move(image))), cost);
    emit tileReady();
}

void TileSource::cancelDecoding(QFutureWatcher<QImage> *decoding)
{
    decoding->cancel();
    decoding->deleteLater();
}
