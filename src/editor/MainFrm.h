#pragma once

#include <QWidget>

// The main window: its controls hold the working parameter set.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
};
