// The floor that the editor's start is measured against: one plain widget
// window, shown and left to the event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return app.exec();
}
