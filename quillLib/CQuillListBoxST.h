#pragma once

#include "Colour.h"

#include <QList>
#include <QListWidget>
#include <QPixmap>

namespace quillLib {

/// List box with word-wrapped rows of variable height, an optional icon per row, rows that can be
/// disabled (grey, double clicks swallowed) and tool tips with the full text of a row. The focused
/// list carries the focus mark in the band around its rows.
class CQuillListBoxST : public QListWidget {
    Q_OBJECT
public:
    enum Role { IconIndexRole = Qt::UserRole + 1, DisabledRole };

    explicit CQuillListBoxST(QWidget* parent = nullptr, int id = 0);

    int controlId() const { return m_controlId; }
    void setControlId(int id) { m_controlId = id; }

    /// Inserts a row at `index` (−1 or past the end appends) and returns its index.
    int insertString(int index, const QString& text, int iconIndex = -1);
    int addString(const QString& text, int iconIndex = -1) { return insertString(-1, text, iconIndex); }
    void deleteString(int index);
    void resetContent();
    void setItemDisabled(int index, bool disabled);
    bool isItemDisabled(int index) const;

    /// Icons of the rows (an icon index picks one); all of `iconSize`.
    void setImageList(const QList<QPixmap>& icons, const QSize& iconSize);
    const QList<QPixmap>& icons() const { return m_icons; }
    QSize imageSize() const { return m_iconSize; }
    bool hasImageList() const { return !m_icons.isEmpty(); }

    ColorRef backgroundColour() const { return m_background; }
    void setBackgroundColour(ColorRef colour);

signals:
    void doubleClickedId(int id, int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_controlId = 0;
    QList<QPixmap> m_icons;
    QSize m_iconSize;
    ColorRef m_background = rgb(0, 0, 0);
};

} // namespace quillLib
