#pragma once

#include "Colour.h"

#include <QList>
#include <QPixmap>
#include <QTreeWidget>

namespace quillLib {

/// Tree of folders and files on a dark background: one image from the image list and one line of
/// text per item, no expand buttons (double click or the keyboard opens a folder), the text of the
/// selected item highlighted. Every item shows the same image selected or not. What the user does
/// reaches the owner as signals carrying the control's id. The focused tree carries the focus mark.
class CQuillTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    /// Item data: the index of the item's image in the image list (-1 none).
    enum Role { ImageRole = Qt::UserRole + 1 };

    explicit CQuillTreeCtrl(QWidget* parent = nullptr, int id = 0);

    int controlId() const { return m_controlId; }
    void setControlId(int id) { m_controlId = id; }

    /// The images items pick by index; they are drawn at their own size.
    void setImageList(const QList<QPixmap>& images);
    const QList<QPixmap>& imageList() const { return m_images; }

    /// Appends `item` (taking it over) as the last child of `parent`, or at the top level when
    /// `parent` is null, with the image of index `image`.
    QTreeWidgetItem* insertItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int image);
    QTreeWidgetItem* insertItem(const QString& text, int image, QTreeWidgetItem* parent = nullptr);
    void setItemImage(QTreeWidgetItem* item, int image);
    static int itemImage(const QTreeWidgetItem* item);

    /// The current item when it is selected, else null.
    QTreeWidgetItem* selectedItem() const;
    /// Makes `item` the current, selected item; null leaves no item current or selected.
    void selectItem(QTreeWidgetItem* item);
    void deleteAllItems() { clear(); }

    ColorRef backgroundColour() const { return m_background; }
    void setBackgroundColour(ColorRef colour);
    ColorRef textColour() const { return m_text; }
    void setTextColour(ColorRef colour);

signals:
    /// Left button released over the tree; `item` is null when no item was hit.
    void clickedId(int id, QTreeWidgetItem* item);
    void doubleClickedId(int id, QTreeWidgetItem* item);
    /// Right click or the menu key; `item` is the one under the pointer, or null.
    void contextMenuId(int id, QTreeWidgetItem* item, const QPoint& globalPos);
    void selectionChangedId(int id);
    void itemExpandedId(int id, QTreeWidgetItem* item, bool expanded);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();
    QPixmap imageAt(int index) const;

    int m_controlId = 0;
    QList<QPixmap> m_images;
    ColorRef m_background = rgb(0, 0, 0);
    ColorRef m_text = rgb(255, 255, 255);
};

} // namespace quillLib
