#include "CQuillComBox.h"

#include "CComboItemDelegate.h"
#include "Cmemdc.h"
#include "DrawHelpers.h"
#include "FocusMark.h"
#include "TextLookup.h"

#include <QAbstractItemView>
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
    view()->setFont(font());
    applyListColours();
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
