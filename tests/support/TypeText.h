#pragma once

#include <QString>

class QWidget;

// Types a text as key presses, including characters that QTest::keyClicks cannot send.
void typeText(QWidget *widget, const QString &text);
