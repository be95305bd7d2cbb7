/*
 * List of text rows, each holding an icon index and a disabled flag as item data under the Role
 * values. The icon list and size are kept for icons() and imageSize(). event() paints the widget's
 * own band and focus mark. paintEvent() paints the viewport, filling an empty list with the
 * background.
 */
#include "CQuillListBoxST.h"

#include "CListBoxItemDelegate.h"
#include "DrawHelpers.h"
#include "FocusMark.h"

#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

namespace {
constexpr ColorRef kFrame = rgb(100, 100, 100);
constexpr int kFrameGap = 2;
constexpr int kMaxTipChars = 260;
constexpr int kTipWidth = 400;

// A tip holds at most 260 characters, HTML-escaped, inside a 400-pixel table, so the rich-text
// tool tip wraps at that width.
QString toolTipFor(const QString& text) {
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>")
        .arg(kTipWidth)
        .arg(text.left(kMaxTipChars).toHtmlEscaped());
}
} // namespace

CQuillListBoxST::CQuillListBoxST(QWidget* parent, int id) : QListWidget(parent), m_controlId(id) {
    setItemDelegate(new CListBoxItemDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // The viewport sits 2 px in from each edge, leaving the band that event() paints.
    setViewportMargins(kFrameGap, kFrameGap, kFrameGap, kFrameGap);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundColour(m_background);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit doubleClickedId(m_controlId, row(item)); });
}

int CQuillListBoxST::insertString(int index, const QString& text, int iconIndex) {
    // Any out-of-range index appends: with 3 rows, both 7 and −1 become 3.
    if (index < 0 || index > count()) {
        index = count();
    }
    auto* item = new QListWidgetItem(text);
    item->setData(IconIndexRole, iconIndex);
    item->setData(DisabledRole, false);
    item->setToolTip(toolTipFor(text));
    insertItem(index, item);
    return index;
}

void CQuillListBoxST::deleteString(int index) {
    // takeItem hands back the row, or null for a bad index, and deleting null does nothing.
    delete takeItem(index);
}

void CQuillListBoxST::resetContent() {
    clear();
}

void CQuillListBoxST::setItemDisabled(int index, bool disabled) {
    if (QListWidgetItem* it = item(index)) {
        it->setData(DisabledRole, disabled);
    }
}

bool CQuillListBoxST::isItemDisabled(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr && it->data(DisabledRole).toBool();
}

void CQuillListBoxST::setImageList(const QList<QPixmap>& icons, const QSize& iconSize) {
    m_icons = icons;
    m_iconSize = iconSize;
    doItemsLayout();
    viewport()->update();
}

void CQuillListBoxST::setBackgroundColour(ColorRef colour) {
    m_background = colour;
    applyViewColours(*this, {colour});
}

void CQuillListBoxST::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Accepting without passing the event on keeps itemDoubleClicked, and so doubleClickedId, from
    // firing for a disabled row.
    if (index.isValid() && index.data(DisabledRole).toBool()) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CQuillListBoxST::paintEvent(QPaintEvent* event) {
    if (count() == 0) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), toQColor(m_background));
        return;
    }
    QListWidget::paintEvent(event);
}

bool CQuillListBoxST::event(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // The band around the viewport: background colour with a grey frame at the outer edge.
        QPainter painter(this);
        painter.fillRect(rect(), toQColor(m_background));
        painter.setPen(toQColor(kFrame));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The mark takes the band's place, outside the rows.
        paintFocusMark(painter, *this, rect());
        // The widget's paint stops here; the rows are drawn in the viewport's own paint event.
        return true;
    }
    return QListWidget::event(event);
}

} // namespace quillLib
