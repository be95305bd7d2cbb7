/*
 * A one-column tree with no header that paints each row itself: a plain background, the image
 * whose index the item keeps under ImageRole, then the text with a selection highlight only as
 * wide as the text. Images are looked up by that stored index in the list given to setImageList,
 * so a new list changes every item's picture. Clicks, double clicks, context menus, selection
 * changes and expand or collapse are re-emitted tagged with the control id.
 */
#include "CQuillTreeCtrl.h"

#include "DrawHelpers.h"
#include "FocusMark.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace quillLib {

namespace {
constexpr int kGap = 3;     // between the indentation, the image and the text
constexpr int kTextPad = 2; // highlight beyond the text on either side
constexpr int kIndent = 18;
constexpr ColorRef kSelectedBackground = rgb(57, 161, 180);
constexpr ColorRef kSelectedText = rgb(0, 0, 0);
} // namespace

CQuillTreeCtrl::CQuillTreeCtrl(QWidget* parent, int id) : QTreeWidget(parent), m_controlId(id) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(kIndent);
    setUniformRowHeights(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(false);
    // With no stretch, the single column grows to its widest row rather than to the viewport's
    // width.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    applyColours();
    // Each forwarding lambda adds m_controlId, so one handler shared by several trees can tell
    // them apart.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { emit selectionChangedId(m_controlId); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { emit itemExpandedId(m_controlId, item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { emit itemExpandedId(m_controlId, item, false); });
}

void CQuillTreeCtrl::setImageList(const QList<QPixmap>& images) {
    m_images = images;
    // The decoration only sizes the rows; drawRow paints the image itself.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        (*it)->setData(0, Qt::DecorationRole, imageAt(itemImage(*it)));
    }
    viewport()->update();
}

QPixmap CQuillTreeCtrl::imageAt(int index) const {
    // A negative or too-large index, such as index 3 in a list of three, yields a null pixmap, and
    // drawRow then leaves no room for an image.
    return (index >= 0 && index < m_images.size()) ? m_images.at(index) : QPixmap();
}

QTreeWidgetItem* CQuillTreeCtrl::insertItem(QTreeWidgetItem* item, QTreeWidgetItem* parent, int image) {
    setItemImage(item, image);
    if (parent != nullptr) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    return item;
}

QTreeWidgetItem* CQuillTreeCtrl::insertItem(const QString& text, int image, QTreeWidgetItem* parent) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    return insertItem(item, parent, image);
}

void CQuillTreeCtrl::setItemImage(QTreeWidgetItem* item, int image) {
    item->setData(0, ImageRole, image);
    item->setData(0, Qt::DecorationRole, imageAt(image));
}

int CQuillTreeCtrl::itemImage(const QTreeWidgetItem* item) {
    const QVariant image = item != nullptr ? item->data(0, ImageRole) : QVariant();
    // A null item, or one that never got an image, reports -1.
    return image.isValid() ? image.toInt() : -1;
}

QTreeWidgetItem* CQuillTreeCtrl::selectedItem() const {
    QTreeWidgetItem* item = currentItem();
    // The current item can stay set after the selection is cleared, so it only counts while it is
    // selected.
    return (item != nullptr && item->isSelected()) ? item : nullptr;
}

void CQuillTreeCtrl::selectItem(QTreeWidgetItem* item) {
    if (item == nullptr) {
        // Both the selection and the current item are cleared, so selectedItem() then returns
        // null.
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
}

void CQuillTreeCtrl::setBackgroundColour(ColorRef colour) {
    m_background = colour;
    applyColours();
}

void CQuillTreeCtrl::setTextColour(ColorRef colour) {
    m_text = colour;
    applyColours();
}

void CQuillTreeCtrl::applyColours() {
    applyViewColours(*this, {m_background, m_text, kSelectedBackground, kSelectedText});
}

void CQuillTreeCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The whole row is filled with the background first and no full-row selection band is drawn;
    // only the text gets the highlight.
    painter->fillRect(option.rect, toQColor(m_background));
    const QRect cell = visualRect(index);
    int x = cell.left() + kGap;
    const QPixmap image = imageAt(index.data(ImageRole).isValid() ? index.data(ImageRole).toInt() : -1);
    if (!image.isNull()) {
        // The image is centred in the cell: a 16-pixel image in a 20-pixel row sits 2 pixels down.
        painter->drawPixmap(x, cell.top() + (cell.height() - image.height()) / 2, image);
        x += image.width() + kGap;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // The highlight is the text's advance plus kTextPad on each side; for example, 40 pixels of
    // text give a 44-pixel band with the text starting 2 pixels in.
    const QRect textRect(x, cell.top(), option.fontMetrics.horizontalAdvance(text) + 2 * kTextPad,
                         cell.height());
    const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);
    if (selected) {
        painter->fillRect(textRect, toQColor(kSelectedBackground));
    }
    painter->setFont(option.font);
    painter->setPen(toQColor(selected ? kSelectedText : m_text));
    painter->drawText(textRect.adjusted(kTextPad, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CQuillTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The base handler runs first, so the selection already reflects the click; the item is
        // null when the click misses every row.
        emit clickedId(m_controlId, itemAt(event->position().toPoint()));
    }
}

void CQuillTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit doubleClickedId(m_controlId, itemAt(event->position().toPoint()));
    }
}

void CQuillTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuId(m_controlId, itemAt(event->pos()), event->globalPos());
    // The event is accepted so it is not passed on to the parent; the item is null over empty
    // space.
    event->accept();
}

void CQuillTreeCtrl::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    QPainter painter(viewport());
    // The focus mark is drawn after the base paint so it lies over the rows.
    paintFocusMark(painter, *this, viewport()->rect());
}

} // namespace quillLib
