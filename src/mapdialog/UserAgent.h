#pragma once

#include <QByteArray>

// How the map dialog names itself to the tile server and the place-search service.
QByteArray MapUserAgent();
