#pragma once

// Shared fixture of the map dialog tests: a loopback tile server that the dialog loads its tiles
// from, the colours of its tiles, and a temporary folder that stands in for the user's cache and
// temporary folders.

#include "LoopbackHttpServer.h"
#include "dlgMap.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace mapkit {

inline const QColor TileColour(40, 160, 90);
inline const QColor OddColumnColour(200, 60, 60);
inline const QColor PlantedColour(30, 30, 200);
inline const QColor NoTileColour(0xdd, 0xdd, 0xdd);

inline QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

inline QByteArray tilePng(const QColor &colour = TileColour, const QSize &size = QSize(256, 256))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return pngOf(image);
}

// The test classes derive from it besides QObject: startTileServer() belongs in their
// initTestCase(), resetTileServer() in their init().
class TileServerFixture
{
protected:
    LoopbackHttpServer m_tiles;
    QTemporaryDir m_temp;
    const QString m_cacheHome = m_temp.filePath(QStringLiteral("cache-home"));
    int m_tileStatus = 200;
    QList<QPair<QByteArray, QByteArray>> m_tileHeaders;
    QByteArray m_tileBody; // in place of the plain tile, when set

    static std::unique_ptr<TMapDlg> showDialog(double lat, double lon)
    {
        auto dlg = std::make_unique<TMapDlg>();
        dlg->SetLat(lat);
        dlg->setLon(lon);
        dlg->show();
        return dlg;
    }

    void startTileServer()
    {
        const QByteArray png = tilePng();
        const QByteArray oddPng = tilePng(OddColumnColour);
        m_tiles.setScript([this, png, oddPng](const LoopbackHttpServer::Request &request) {
            LoopbackHttpServer::Response r;
            if (m_tileStatus != 200) {
                r.status = m_tileStatus;
                r.reason = "Internal Server Error";
                return r;
            }
            // Under /striped/ the odd tile columns have a colour of their own.
            const QList<QByteArray> parts = request.target.split('/');
            const bool odd = parts.value(1) == "striped" && parts.value(3).toInt() % 2 == 1;
            r = LoopbackHttpServer::ok(!m_tileBody.isEmpty() ? m_tileBody : odd ? oddPng : png, "image/png");
            r.headers << m_tileHeaders;
            r.delayMs = 30;
            return r;
        });
        QVERIFY(m_tiles.listen());
        qputenv("NYKCONF_TILE_URL", m_tiles.url().toEncoded() + "/{z}/{x}/{y}.png");
        qputenv("NYKCONF_SEARCH_URL", m_tiles.url().toEncoded());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome));
    }

    void resetTileServer()
    {
        m_tileStatus = 200;
        m_tileBody.clear();
        m_tileHeaders = {qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400"))};
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace mapkit
