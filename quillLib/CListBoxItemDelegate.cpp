/*
 * Sizes and paints each row of a CQuillListBoxST. sizeHint wraps the row's text in the viewport
 * width minus the icon column and makes the row at least as tall as an icon. paint fills the row,
 * draws the icon centred vertically, the text beside it and a dotted focus frame. Both use one
 * helper for the column width, so text is measured and drawn in the same width.
 */
#include "CListBoxItemDelegate.h"

#include "CQuillListBoxST.h"

#include <QPainter>
#include <algorithm>
#include <climits>

namespace quillLib {

namespace {
constexpr ColorRef kSelectedBackground = rgb(57, 161, 180);
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int kIconLeft = 3;
constexpr int kIconColumnExtra = 6;
} // namespace

CListBoxItemDelegate::CListBoxItemDelegate(CQuillListBoxST* list) : QStyledItemDelegate(list), m_list(list) {}

namespace {
int iconColumnWidth(const CQuillListBoxST& list) {
    // Without an image list there is no icon column; with one, the column is the icon width plus 6
    // pixels.
    return list.hasImageList() ? list.imageSize().width() + kIconColumnExtra : 0;
}
} // namespace

QSize CListBoxItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = m_list->viewport()->width();
    // Kept at least 1 pixel so a very narrow viewport still gives a valid wrapping width.
    const int textWidth = std::max(width - iconColumnWidth(*m_list), 1);
    const QFontMetrics metrics(option.font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX / 2), kTextFlags,
                                              index.data(Qt::DisplayRole).toString());
    // Rows get 4 pixels of padding. Example: two wrapped lines of 15-pixel text with 16-pixel
    // icons give max(34, 20) = 34.
    int height = bounds.height() + 4;
    if (m_list->hasImageList()) {
        height = std::max(height, m_list->imageSize().height() + 4);
    }
    return {width, height};
}

void CListBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect row = option.rect;
    const int iconColumn = iconColumnWidth(*m_list);
    const QRect textArea = row.adjusted(iconColumn, 0, 0, 0);
    const bool disabled = index.data(CQuillListBoxST::DisabledRole).toBool();
    const bool selected = (option.state & QStyle::State_Selected) != 0;

    ColorRef text = rgb(255, 255, 255);
    ColorRef back = m_list->backgroundColour();
    if (disabled) {
        text = SystemColour::grayText;
    } else if (selected) {
        text = rgb(0, 0, 0);
        back = kSelectedBackground;
    }
    painter->save();
    // The list background goes down first, then the row colour, which differs only for a selected
    // row that is not disabled.
    painter->fillRect(row, toQColor(m_list->backgroundColour()));
    painter->fillRect(row, toQColor(back));

    const int icon = index.data(CQuillListBoxST::IconIndexRole).toInt();
    // A negative index, or one past the icon list, draws no icon.
    if (m_list->hasImageList() && icon >= 0 && icon < m_list->icons().size()) {
        const QSize size = m_list->imageSize();
        painter->drawPixmap(
            QRect(QPoint(row.x() + kIconLeft, row.y() + (row.height() - size.height()) / 2), size),
            m_list->icons().at(icon));
    }
    painter->setFont(option.font);
    painter->setPen(toQColor(text));
    painter->drawText(textArea, kTextFlags | Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());

    // Disabled rows get no focus frame; the frame is drawn one pixel inside the row, in the text
    // colour.
    if ((option.state & QStyle::State_HasFocus) != 0 && !disabled) {
        painter->setPen(QPen(toQColor(text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

} // namespace quillLib
