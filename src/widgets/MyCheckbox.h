#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

// An on/off switch drawn as a sliding knob. toggled() reports every change
// of state, by a click or by code.
class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A switch with a caption beside it. The caption takes no clicks; enabling
// and hiding the frame act on both. The window hooks its handler to the
// inner switch's toggled(), so the handler sees the inner switch as sender.
class TFraMyCheckbox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(bool IsChecked READ getIsChecked WRITE setIsChecked)
public:
    explicit TFraMyCheckbox(QWidget *parent = nullptr);

    QString getCaption() const { return lblCaption->text(); }
    void setCaption(const QString &caption) { lblCaption->setText(caption); }
    bool getIsChecked() const { return swChecked->isChecked(); }
    void setIsChecked(bool checked) { swChecked->setChecked(checked); }

    Switch *swChecked;
    QLabel *lblCaption;
};
