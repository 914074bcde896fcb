#include "MainFrm.h"

#include "Caption.h"
#include "ParamHints.h"
#include "SwissGrid.h"
#include "XT_FMXHints.h"
#include "dlgMap.h"

#include <cmath>

namespace {
constexpr int FormatWGS84 = 0;
constexpr int FormatCH1903 = 1;

// How a location field looks in one coordinate format.
struct LocationFieldLook
{
    const char16_t *caption;
    bool integer;
    double minimum;
    double maximum;
    double step;
};

// Latitude row, then longitude row; in CH1903 the latitude row holds y (east)
// and the longitude row x (north).
const LocationFieldLook WGS84Look[2] = {
    {u"Man. Loc. Latitude [WGS84 \u00B0]:", false, -90, 90, 0.1},
    {u"Man. Loc. Longitude [WGS84 \u00B0]:", false, -180, 180, 0.1},
};
const LocationFieldLook CH1903Look[2] = {
    {u"Man. Loc. y [CH1903]:", true, 480000, 840000, 1},
    {u"Man. Loc. x [CH1903]:", true, 70000, 300000, 1},
};

// Marks a location field as being rewritten for the whole of a scope, also
// when the scope is left by an exception, and holds its repaint meanwhile.
class FieldRewrite
{
public:
    explicit FieldRewrite(SpinBox *field) : m_field(field)
    {
        m_field->setProperty("Tag", 1);
        m_field->setUpdatesEnabled(false);
    }
    ~FieldRewrite()
    {
        m_field->setUpdatesEnabled(true);
        m_field->setProperty("Tag", 0);
    }
    FieldRewrite(const FieldRewrite &) = delete;
    FieldRewrite &operator=(const FieldRewrite &) = delete;

private:
    SpinBox *m_field;
};

void applyLook(SpinBox *field, const LocationFieldLook &look, double value)
{
    const FieldRewrite rewrite(field);
    // A whole-number field shows no decimals; degrees show four.
    field->setDecimals(look.integer ? 0 : 4);
    field->setRange(look.minimum, look.maximum);
    field->setSingleStep(look.step);
    field->setValue(value);
}
} // namespace

bool TForm1::isLocationFieldRewritten(const QObject *field)
{
    return field->property("Tag").toInt() == 1;
}

void TForm1::cbGPSFormatChange(QObject *Sender)
{
    const int format = cbGPSFormat->currentIndex();
    if (format == FormatWGS84 || format == FormatCH1903) {
        const LocationFieldLook *look = format == FormatWGS84 ? WGS84Look : CH1903Look;
        setCaption(lblManLocLat, QString::fromUtf16(look[0].caption));
        setCaption(lblManLocLon, QString::fromUtf16(look[1].caption));
        SetAHint(edtLocLat, LocationHint(LocationRow::Latitude, format == FormatCH1903));
        SetAHint(edtLocLon, LocationHint(LocationRow::Longitude, format == FormatCH1903));
        applyLook(edtLocLat, look[0], format == FormatWGS84 ? FLat : double(FyCH1903));
        applyLook(edtLocLon, look[1], format == FormatWGS84 ? FLon : double(FxCH1903));
    }
    OnValuesChange(Sender);
}

void TForm1::edtLocLatChange(QObject *Sender)
{
    if (isLocationFieldRewritten(edtLocLat))
        return;
    switch (cbGPSFormat->currentIndex()) {
    case FormatWGS84:
        FLat = edtLocLat->value();
        ConvWGS84toCH1903(FxCH1903, FyCH1903, FLat, FLon);
        break;
    case FormatCH1903:
        FyCH1903 = int(std::lrint(edtLocLat->value()));
        ConvCH1903toWGS84(FxCH1903, FyCH1903, FLat, FLon);
        break;
    default:
        break;
    }
    OnScheduleChange(Sender);
}

void TForm1::edtLocLonChange(QObject *Sender)
{
    if (isLocationFieldRewritten(edtLocLon))
        return;
    switch (cbGPSFormat->currentIndex()) {
    case FormatWGS84:
        FLon = edtLocLon->value();
        ConvWGS84toCH1903(FxCH1903, FyCH1903, FLat, FLon);
        break;
    case FormatCH1903:
        FxCH1903 = int(std::lrint(edtLocLon->value()));
        ConvCH1903toWGS84(FxCH1903, FyCH1903, FLat, FLon);
        break;
    default:
        break;
    }
    OnScheduleChange(Sender);
}

void TForm1::btnMapClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    TMapDlg MapDlg(this);
    MapDlg.SetLat(FLat);
    MapDlg.setLon(FLon);
    if (MapDlg.exec() != QDialog::Accepted)
        return;
    FLat = MapDlg.getLat();
    FLon = MapDlg.getLon();
    ConvWGS84toCH1903(FxCH1903, FyCH1903, FLat, FLon);
    // Setting a field that changes runs its change handler, which takes the value back.
    switch (cbGPSFormat->currentIndex()) {
    case 0:
        edtLocLat->setValue(FLat);
        edtLocLon->setValue(FLon);
        break;
    case 1:
        edtLocLat->setValue(FyCH1903);
        edtLocLon->setValue(FxCH1903);
        break;
    default:
        break;
    }
}
