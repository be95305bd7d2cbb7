#include "CQuillComBox.h"

#include "CComboItemDelegate.h"
#include "Cmemdc.h"
#include "DrawHelpers.h"
#include "FocusMark.h"
#include "TextLookup.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace quillLib {

namespace {
constexpr ColorRef kFaceFill = rgb(21, 123, 237);
constexpr int kFaceTop = 7;
} // namespace

CQuillComBox::CQuillComBox(QWidget* parent, int id) : QComboBox(parent), CWidgetBase(this) {
    setControlId(id);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit selectionChangedId(controlId()); });
}

bool CQuillComBox::setFaceImage(const QString& skinName) {
    const bool loaded = m_face.loadSkin(skinName);
    update();
    return loaded;
}

void CQuillComBox::setItemColour(ColorRef colour) {
    m_itemColour = colour;
    applyListColours();
}

void CQuillComBox::setSelectedItemColour(ColorRef colour) {
    m_selectedItemColour = colour;
    applyListColours();
}

void CQuillComBox::prepareList() {
    if (m_listPrepared) {
        return;
    }
    m_listPrepared = true;
    setItemDelegate(new CComboItemDelegate(this));
    view()->setFrameShape(QFrame::NoFrame);
    // The font changes QComboBox was not told of (see changeEvent()), told once.
    QEvent fontChange(QEvent::FontChange);
    QComboBox::changeEvent(&fontChange);
    applyListColours();
}

void CQuillComBox::changeEvent(QEvent* event) {
    // QComboBox answers a font change by making its list and the list's popup window, to give them
    // the font, and laying out every row; a window setting its fonts while it opens would pay for
    // that on each drop-down. prepareList() tells it instead.
    if (event->type() == QEvent::FontChange && !m_listPrepared) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

QSize CQuillComBox::sizeHint() const {
    // QComboBox keeps its size hint until it is told of a font change.
    const_cast<CQuillComBox*>(this)->prepareList();
    return QComboBox::sizeHint();
}

QSize CQuillComBox::minimumSizeHint() const {
    const_cast<CQuillComBox*>(this)->prepareList();
    return QComboBox::minimumSizeHint();
}

void CQuillComBox::applyListColours() {
    if (m_listPrepared) {
        applyViewColours(*view(), {m_itemColour, std::nullopt, m_selectedItemColour});
    }
}

void CQuillComBox::showPopup() {
    emit droppedDown(controlId());
    if (count() > 0) {
        prepareList();
        QComboBox::showPopup();
    }
}

QString CQuillComBox::faceText() const {
    return currentIndex() >= 0 ? currentText() : lookupControlText(QStringLiteral("qx_adv_str35"));
}

void CQuillComBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    const QRect face = rect().adjusted(0, kFaceTop, 0, 0);
    painter.fillRect(face, toQColor(kFaceFill));
    m_face.drawStretched(painter, face);
    drawText(painter, face, faceText(), rgb(0, 0, 0), font(), 1);
    paintFocusMark(painter, *this, face);
}

} // namespace quillLib
