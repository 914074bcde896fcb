#pragma once

#include <QStringList>
#include <QToolButton>

class QListWidget;

// A narrow drop-down button that offers a list of text lines. The chosen
// position is kept (-1 for none) and every change of it, by a pick or by
// code, is reported by changed().
class PopupBox : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 17;

    explicit PopupBox(QWidget *parent = nullptr);

    // Replaces the lines; the position goes back to none.
    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }

    int itemIndex() const { return m_index; }
    // Any position outside the lines means none.
    void setItemIndex(int index);

    // The drop-down list, shown under the button while open.
    QListWidget *list() const { return m_list; }
    void showList();

signals:
    void changed();

private:
    QStringList m_items;
    int m_index = -1;
    QListWidget *m_list;
};
