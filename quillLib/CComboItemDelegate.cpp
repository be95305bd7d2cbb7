#include "CComboItemDelegate.h"

#include "CQuillComBox.h"
#include "DrawHelpers.h"

#include <QPainter>

namespace quillLib {

CComboItemDelegate::CComboItemDelegate(CQuillComBox* box) : QStyledItemDelegate(box), m_box(box) {}

void CComboItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const bool selected = (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
    painter->fillRect(option.rect, toQColor(selected ? m_box->selectedItemColour() : m_box->itemColour()));
    drawText(*painter, option.rect, index.data(Qt::DisplayRole).toString(), m_box->textColour(),
             m_box->font(), 1);
    m_box->update();
}

} // namespace quillLib
