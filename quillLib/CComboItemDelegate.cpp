/*
 * Paints each drop-down row in its CQuillComBox's item, selected-item and text colours and font.
 * It sizes each row from that font so the text fits, keeping the style's height when that is
 * taller.
 */
#include "CComboItemDelegate.h"

#include "CQuillComBox.h"
#include "DrawHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace quillLib {

CComboItemDelegate::CComboItemDelegate(CQuillComBox* box) : QStyledItemDelegate(box), m_box(box) {}

void CComboItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // A row under the mouse is drawn like a selected one.
    const bool selected = (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
    painter->fillRect(option.rect, toQColor(selected ? m_box->selectedItemColour() : m_box->itemColour()));
    drawText(*painter, option.rect, index.data(Qt::DisplayRole).toString(), m_box->textColour(),
             m_box->font(), 1);
    m_box->update();
}

QSize CComboItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    constexpr int kMargin = 3;
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(m_box->font());
    const int textHeight =
        std::max(metrics.height(), metrics.boundingRect(index.data(Qt::DisplayRole).toString()).height());
    // For example, with a font 16 pixels high, the row is at least 16 + 2 × 3 = 22 pixels tall.
    size.setHeight(std::max(size.height(), textHeight + 2 * kMargin));
    return size;
}

} // namespace quillLib
