/*
 * Draws a fixed 32-by-20 on/off switch and pairs it with a caption in a row layout. The switch
 * paints a pill-shaped track, filled with the highlight colour when checked and enabled. A knob
 * sits on the right when checked, and a focused switch gets a highlight outline.
 */
#include "MyCheckbox.h"

#include <QHBoxLayout>
#include <QPainter>

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 20);
}

QSize Switch::sizeHint() const
{
    return {32, 20};
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The track is inset 1 sideways and 3 vertically: 30 by 14 inside 32 by 20, with fully round
    // ends from radius 7.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const QColor on = isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
    p.setPen(hasFocus() ? QPen(pal.color(QPalette::Highlight), 1) : QPen(pal.color(QPalette::Mid), 1));
    p.setBrush(isChecked() ? on : pal.color(QPalette::Base));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob is 10 across and 2 in from the track's edge: x 3 when off, 19 when on, y 5.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? pal.color(QPalette::Base) : pal.color(QPalette::Dark));
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

TFraMyCheckbox::TFraMyCheckbox(QWidget *parent) : QWidget(parent)
{
    swChecked = new Switch(this);
    swChecked->setObjectName(QStringLiteral("swChecked"));
    lblCaption = new QLabel(QStringLiteral("Caption"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCaption->setBuddy(swChecked);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(1);
    row->addWidget(swChecked);
    row->addSpacing(5);
    row->addWidget(lblCaption, 1);
    resize(150, 22);
}
