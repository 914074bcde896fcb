#pragma once

#include "PlaceAnswer.h"
#include "PlaceSearch.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QLabel;
class QPushButton;
class QToolButton;
class TileMap;

// The editable search field. popupClosed() comes after the choice made in the
// drop-down list, if any, has become the current entry.
class SearchComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit SearchComboBox(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    // Changes the selected entry but keeps the typed text.
    void setItemIndexKeepingText(int index);

signals:
    void popupClosed();

private:
    bool m_popupOpen = false;
};

// The modal dialog in which the user picks a position on a map, by a click, by dragging
// the marker or by a place search. The caller sets Latitude and Longitude before showing
// it and reads them back after OK.
class TMapDlg : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double Latitude READ getLat WRITE SetLat)
    Q_PROPERTY(double Longitude READ getLon WRITE setLon)
public:
    explicit TMapDlg(QWidget *owner = nullptr);
    ~TMapDlg() override;

    double getLat() const { return FLat; }
    void SetLat(double lat) { FLat = lat; }
    double getLon() const { return FLon; }
    void setLon(double lon) { FLon = lon; }

    // Where the map keeps the tiles it has loaded.
    static QString tileCacheFolder();
    // A position as the dialog shows it: latitude first, five decimals, user's locale.
    static QString formatPosition(double lat, double lon);

    const QList<TPlace> &places() const { return PlacesList; }
    PlaceSearch *placeSearch() const { return m_search; }

    QPushButton *btnSearch;
    SearchComboBox *cbSearch;
    QLabel *lblCurrentLoc;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    TileMap *ECNativeMap1;
    QToolButton *btnZoomPlus;
    QToolButton *btnZoomMinus;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormDestroy();
    void UpdatePos(bool setZoom, int zoom, double lat, double lon);

    void ECNativeMap1MapClick(double lat, double lng);
    void ECNativeMap1MapMouseMove(double lat, double lng);
    void doMapOnMouseEnter();
    void doMapOnMouseLeave();
    void doOnShapeMove(double lat, double lng);
    void btnZoomMinusClick();
    void btnZoonPlusClick();

    void btnSearchClick();
    void cbSearchChange();
    void cbSearchKeyUp(int key);
    void setSearching(bool searching);

    double FLat = 0.0;
    double FLon = 0.0;
    QList<TPlace> PlacesList;
    QPixmap FMapMarker;
    bool FUpdateing = false;
    QDateTime FLastRequest;

    PlaceSearch *m_search;
    bool m_searching = false;
    bool m_searchAbandoned = false;
    QPointer<QWidget> m_focusBeforeSearch;
};
