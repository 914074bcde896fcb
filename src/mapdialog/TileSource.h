#pragma once

#include <QCache>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSet>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Where the map's tiles come from: fetched from the tile server (several at once), kept in a
// disk cache that honours the server's cache headers and keeps tiles without any for a week,
// checked and decoded on threads of their own, and held in memory within a budget of bytes. A
// tile that fails to load, or that does not pass the tile check, is not asked for again until
// the map shows other tiles.
class TileSource : public QObject
{
    Q_OBJECT
public:
    // Room for 400 tiles of 256 x 256 pixels in 32 bits.
    static constexpr qsizetype MemoryBudget = 400 * 256 * 256 * 4;

    explicit TileSource(QObject *parent = nullptr);
    ~TileSource() override;

    // The tile address template, {z}/{x}/{y}. A new one forgets the tiles held in memory.
    void setTileUrl(const QString &urlTemplate);
    QString tileUrl() const { return m_tileUrl; }
    // The folder of the disk cache, made private to the user if missing. Where another user
    // could write, own or swap it or any folder above it, it is not used: the map then keeps
    // its tiles in memory only.
    void setLocalCache(const QString &folder);
    QString localCache() const { return m_cacheFolder; }

    // Asks for the tiles of the range that are neither held, on their way nor failed since the
    // range was last another, and gives up those on their way or being decoded outside it.
    // Columns may lie beyond the world; they stand for the tiles they repeat.
    void fetch(int zoom, const QRect &range);
    // The tile, where it is held in memory; x within 0 .. 2^zoom - 1.
    const QPixmap *tile(int zoom, int x, int y) const;
    // Whether tiles are on their way or being decoded.
    bool loading() const { return !m_pending.isEmpty() || !m_decoding.isEmpty(); }
    // Forgets the tiles held in memory and stops their decoding.
    void clear();

    // The check a body passes on its way to the screen; tests put a slow one in its place.
    using Decoder = std::function<QImage(const QByteArray &)>;
    void setDecoder(Decoder decoder) { m_decoder = std::move(decoder); }

signals:
    // A tile has come into memory.
    void tileReady();

private:
    struct Pending
    {
        QNetworkReply *reply = nullptr;
        QByteArray body;
    };

    void takeBody(QNetworkReply *reply, quint64 key);
    void tileArrived(QNetworkReply *reply, quint64 key);
    void tileDecoded(QFutureWatcher<QImage> *decoding, quint64 key);
    // Stops the decoding of a tile that is no longer needed; one not yet begun never runs.
    void cancelDecoding(QFutureWatcher<QImage> *decoding);
    static quint64 tileKey(int zoom, int x, int y);

    QNetworkAccessManager *m_net;
    QString m_tileUrl;
    QString m_cacheFolder;
    Decoder m_decoder;
    QCache<quint64, QPixmap> m_tiles;
    QHash<quint64, Pending> m_pending;
    QHash<quint64, QFutureWatcher<QImage> *> m_decoding;
    QSet<quint64> m_failed;
    QRect m_failedRange;
    int m_failedZoom = -1;
};
