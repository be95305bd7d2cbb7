/*
 * Popup menu styled by its own CMenuStyle, which is handed the item size. Each action stores a
 * command id in its data. That id is reported by commandChosen when the action triggers and
 * returned by trackPopup().
 */
#include "CQuillMenu.h"

#include "CMenuStyle.h"
#include "FontMap.h"

#include <QCoreApplication>
#include <QEvent>

namespace quillLib {

CQuillMenu::CQuillMenu(QWidget* parent) : QMenu(parent), m_style(new CMenuStyle(m_itemSize)) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setStyle(m_style);
    setFont(pointFont(QStringLiteral("华文细黑"), 10));
    connect(this, &QMenu::triggered, this,
            [this](QAction* action) { emit commandChosen(action->data().toInt()); });
}

CQuillMenu::~CQuillMenu() {
    // The style is detached from the menu before it is deleted.
    setStyle(nullptr);
    delete m_style;
}

QAction* CQuillMenu::addItem(int commandId, const QString& text) {
    QAction* action = addAction(text);
    action->setData(commandId);
    return action;
}

void CQuillMenu::setItemSize(QSize size) {
    m_itemSize = size;
    m_style->setItemSize(size);
    // The menu caches its item geometry until its style changes.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &styleChange);
    adjustSize();
}

int CQuillMenu::trackPopup(const QPoint& globalPos) {
    const QAction* chosen = exec(globalPos);
    // A dismissed menu and an item added with command id 0 both give 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

} // namespace quillLib
