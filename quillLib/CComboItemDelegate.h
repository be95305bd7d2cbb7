#pragma once

#include "Colour.h"

#include <QStyledItemDelegate>

namespace quillLib {

class CQuillComBox;

/// Draws the rows of a CQuillComBox's drop-down list in the box's item colours.
class CComboItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CComboItemDelegate(CQuillComBox* box);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    /// Tall enough for the row's text in the box's font, whatever font draws its characters
    /// (Chinese text often comes from a taller fallback font), with a margin above and below.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CQuillComBox* m_box;
};

} // namespace quillLib
