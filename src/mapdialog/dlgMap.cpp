#include "dlgMap.h"

#include "Clock.h"
#include "MessageBoxes.h"
#include "NumberText.h"
#include "ScreenFit.h"
#include "TileMap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {
constexpr int ShowZoom = 6;
constexpr int HitZoom = 14;
const QPoint MarkerAnchor(6, 41);
} // namespace

SearchComboBox::SearchComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Typing a new text drops the selected hit, so that Enter searches again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (currentIndex() >= 0 && text != itemText(currentIndex()))
            setItemIndexKeepingText(-1);
    });
}

void SearchComboBox::showPopup()
{
    QComboBox::showPopup();
    m_popupOpen = true;
}

void SearchComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_popupOpen)
        return;
    m_popupOpen = false;
    // The list takes the chosen entry only after hiding itself.
    QMetaObject::invokeMethod(this, &SearchComboBox::popupClosed, Qt::QueuedConnection);
}

void SearchComboBox::setItemIndexKeepingText(int index)
{
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(index);
    setEditText(text);
    lineEdit()->setCursorPosition(cursor);
}

TMapDlg::TMapDlg(QWidget *owner) : QDialog(owner), m_search(new PlaceSearch(this))
{
    setObjectName(QStringLiteral("MapDlg"));
    setWindowTitle(QStringLiteral("Choose a location"));

    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    cbSearch = new SearchComboBox(this);
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    ECNativeMap1 = new TileMap(this);
    ECNativeMap1->setObjectName(QStringLiteral("ECNativeMap1"));
    lblCurrentLoc = new QLabel(this);
    lblCurrentLoc->setObjectName(QStringLiteral("lblCurrentLoc"));
    btnZoomPlus = new QToolButton(this);
    btnZoomPlus->setObjectName(QStringLiteral("btnZoomPlus"));
    btnZoomPlus->setText(QStringLiteral("+"));
    btnZoomMinus = new QToolButton(this);
    btnZoomMinus->setObjectName(QStringLiteral("btnZoomMinus"));
    btnZoomMinus->setText(QStringLiteral("-"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    // No default button: Enter in the search field searches and never closes the dialog.
    for (QPushButton *button : {btnSearch, btnOK, btnCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    btnZoomPlus->setFocusPolicy(Qt::NoFocus);
    btnZoomMinus->setFocusPolicy(Qt::NoFocus);
    ECNativeMap1->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(btnSearch, cbSearch);
    setTabOrder(cbSearch, btnCancel);
    setTabOrder(btnCancel, btnOK);

    connect(btnSearch, &QPushButton::clicked, this, &TMapDlg::btnSearchClick);
    connect(cbSearch, &SearchComboBox::popupClosed, this, &TMapDlg::cbSearchChange);
    // Typed keys reach the combo box, which hands them to its line edit past any filter
    // there; keys sent to the line edit itself do not reach the combo box.
    cbSearch->installEventFilter(this);
    cbSearch->lineEdit()->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TMapDlg::reject);
    connect(btnZoomPlus, &QToolButton::clicked, this, &TMapDlg::btnZoonPlusClick);
    connect(btnZoomMinus, &QToolButton::clicked, this, &TMapDlg::btnZoomMinusClick);
    connect(ECNativeMap1, &TileMap::mapClick, this, &TMapDlg::ECNativeMap1MapClick);
    connect(ECNativeMap1, &TileMap::mapMouseMove, this, &TMapDlg::ECNativeMap1MapMouseMove);

    setMinimumSize(500, 400);
    resize(750, 569);
    ScreenFit::install(this);
    FormCreate();
}

TMapDlg::~TMapDlg()
{
    FormDestroy();
}

#ifdef Q_OS_UNIX
namespace {
// The path with the links of its existing part resolved. The user's own folders may lie behind
// links (a home under /var/home, the temporary folder under /private/var); the cache folder is
// checked and used along the real path, where no link is taken.
QString withoutLinks(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    for (;;) {
        const QString real = QFileInfo(existing).canonicalFilePath();
        if (!real.isEmpty())
            return real == QLatin1String("/") && !rest.isEmpty() ? rest : real + rest;
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return path;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
}
} // namespace
#endif

QString TMapDlg::tileCacheFolder()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The temporary folder is the user's own here.
    QString base = QDir::tempPath();
#else
    // The temporary folder is shared by every user here; the cache folder is the user's own.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
#ifdef Q_OS_UNIX
    base = withoutLinks(base);
#endif
    return QDir::toNativeSeparators(base + QStringLiteral("/Korvath AG/NYKCONFEditor/mapcache"));
}

QString TMapDlg::formatPosition(double lat, double lon)
{
    return QStringLiteral("%1 / %2").arg(FixedNumberText(lat, 5).rightJustified(3),
                                         FixedNumberText(lon, 5).rightJustified(3));
}

void TMapDlg::FormCreate()
{
    cbSearch->clear();
    PlacesList.clear();
    FLastRequest = Clock::now();

    FMapMarker.load(QStringLiteral(":/PngMapMarker.png"));

    ECNativeMap1->clear();
    ECNativeMap1->setMarker(FMapMarker, MarkerAnchor);
    ECNativeMap1->setMarkerPosition(FLat, FLon);
    connect(ECNativeMap1, &TileMap::markerMoved, this, &TMapDlg::doOnShapeMove);

    connect(ECNativeMap1, &TileMap::mouseEntered, this, &TMapDlg::doMapOnMouseEnter);
    connect(ECNativeMap1, &TileMap::mouseLeft, this, &TMapDlg::doMapOnMouseLeave);

    ECNativeMap1->setLocalCache(tileCacheFolder());

    lblCurrentLoc->clear();
}

void TMapDlg::FormShow()
{
    UpdatePos(false, 0, FLat, FLon);
    ECNativeMap1->beginUpdate();
    ECNativeMap1->setCenter(FLat, FLon);
    ECNativeMap1->setZoom(ShowZoom);
    ECNativeMap1->endUpdate();
}

void TMapDlg::FormResize()
{
    const int w = width();
    const int h = height();
    btnSearch->setGeometry(w - 96, 15, 80, 24);
    cbSearch->setGeometry(16, 15, w - 135, 24);
    ECNativeMap1->setGeometry(16, 48, w - 29, h - 88);
    lblCurrentLoc->setGeometry(100, h - 29, 173, 17);
    btnZoomPlus->setGeometry(16, h - 32, 22, 22);
    btnZoomMinus->setGeometry(40, h - 32, 22, 22);
    btnOK->setGeometry(w - 184, h - 32, 80, 24);
    btnCancel->setGeometry(w - 94, h - 32, 80, 24);
}

void TMapDlg::FormDestroy()
{
    ECNativeMap1->clear();
    PlacesList.clear();
}

void TMapDlg::UpdatePos(bool setZoom, int zoom, double lat, double lon)
{
    // Moving the marker raises its move event, which calls back here.
    if (FUpdateing)
        return;
    FUpdateing = true;
    ECNativeMap1->beginUpdate();
    FLon = lon;
    FLat = lat;
    if (setZoom) {
        ECNativeMap1->setZoom(zoom);
        ECNativeMap1->setLatitude(lat);
        ECNativeMap1->setLongitude(lon);
    }
    ECNativeMap1->setMarkerPosition(lat, lon);
    ECNativeMap1->setMarkerHint(formatPosition(lat, lon));
    ECNativeMap1->endUpdate();
    FUpdateing = false;
}

void TMapDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TMapDlg::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TMapDlg::reject()
{
    // A search in progress holds the dialog open against the user's Esc and close box.
    if (m_searching && !m_searchAbandoned)
        return;
    QDialog::reject();
}

void TMapDlg::closeEvent(QCloseEvent *e)
{
    // A close that does not come from the window system is the program's: it is quitting
    // (a signal, the session's end) and must not wait for the search.
    if (m_searching && !e->spontaneous()) {
        m_searchAbandoned = true;
        m_search->abort();
    }
    QDialog::closeEvent(e);
}

bool TMapDlg::eventFilter(QObject *watched, QEvent *e)
{
    if ((watched == cbSearch || watched == cbSearch->lineEdit()) && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cbSearchKeyUp(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TMapDlg::ECNativeMap1MapClick(double lat, double lng)
{
    UpdatePos(false, 0, lat, lng);
}

void TMapDlg::ECNativeMap1MapMouseMove(double lat, double lng)
{
    lblCurrentLoc->setText(formatPosition(lat, lng));
}

void TMapDlg::doMapOnMouseEnter()
{
    lblCurrentLoc->setVisible(true);
}

void TMapDlg::doMapOnMouseLeave()
{
    lblCurrentLoc->setVisible(false);
}

void TMapDlg::doOnShapeMove(double lat, double lng)
{
    UpdatePos(false, 0, lat, lng);
}

void TMapDlg::btnZoomMinusClick()
{
    ECNativeMap1->setZoom(ECNativeMap1->zoom() - 1);
}

void TMapDlg::btnZoonPlusClick()
{
    ECNativeMap1->setZoom(ECNativeMap1->zoom() + 1);
}

void TMapDlg::setSearching(bool searching)
{
    m_searching = searching;
    if (searching) {
        m_focusBeforeSearch = QApplication::focusWidget();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    } else {
        setEnabled(true);
        QApplication::restoreOverrideCursor();
        if (m_focusBeforeSearch)
            m_focusBeforeSearch->setFocus();
    }
}

void TMapDlg::btnSearchClick()
{
    const QString typed = cbSearch->currentText();
    cbSearch->clear();
    cbSearch->setEditText(typed);
    PlacesList.clear();
    if (typed.isEmpty())
        return;

    setSearching(true);
    m_searchAbandoned = false;
    if (PlaceSearch::mustPause(FLastRequest, Clock::now()))
        PlaceSearch::pause(PlaceSearch::ThrottlePauseMs);
    QByteArray body;
    QByteArray charset;
    QString error;
    const QString text = cbSearch->currentText();
    bool answered = false;
    if (!m_searchAbandoned) {
        FLastRequest = Clock::now();
        answered = m_search->get(text, body, charset, error);
    }
    setSearching(false);
    if (m_searchAbandoned)
        return;
    if (!answered) {
        MessageBoxes::error(this, error);
        return;
    }
    if (body.isEmpty())
        return;

    const PlaceAnswer answer = parsePlaceAnswer(body, charset);
    PlacesList = answer.places;
    QStringList names;
    names.reserve(PlacesList.size());
    for (const TPlace &place : PlacesList)
        names << place.name;
    // In one step: a service that ignores the limit of ten could send tens of thousands.
    cbSearch->addItems(names);
    // Adding the first item selects it; the field keeps the text searched for.
    cbSearch->setCurrentIndex(-1);
    cbSearch->setEditText(text);
    if (!answer.error.isEmpty()) {
        // The hits read before the faulty one stay in the list, unselected and closed.
        MessageBoxes::error(this, answer.error);
        return;
    }
    if (answer.noResults)
        MessageBoxes::information(this, QStringLiteral("No results found."));
    if (cbSearch->count() > 0) {
        cbSearch->setCurrentIndex(0);
        cbSearch->showPopup();
    }
}

void TMapDlg::cbSearchChange()
{
    const int index = cbSearch->currentIndex();
    if (index >= 0 && index < PlacesList.size())
        UpdatePos(true, HitZoom, PlacesList.at(index).lat, PlacesList.at(index).lon);
}

void TMapDlg::cbSearchKeyUp(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cbSearch->currentIndex() < 0)
        btnSearchClick();
}
