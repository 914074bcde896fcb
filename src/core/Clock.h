#pragma once

#include <QDateTime>

// The one source of "now" for every derived text. Tests fix it.
namespace Clock {
QDateTime now();
void setFixed(const QDateTime &moment); // an invalid moment returns to the system clock
} // namespace Clock
