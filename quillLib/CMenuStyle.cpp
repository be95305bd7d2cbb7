/*
 * Restyles menus on top of the Fusion style. Every menu item gets one fixed size, the panel has no
 * frame or margins, and items are a flat grey or blue-green fill with white text. All other
 * elements and metrics go to the Fusion base unchanged.
 */
#include "CMenuStyle.h"

#include "Colour.h"
#include "DrawHelpers.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace quillLib {

namespace {
constexpr ColorRef kItem = rgb(100, 100, 100);
constexpr ColorRef kSelectedItem = rgb(57, 161, 180);
constexpr ColorRef kText = rgb(255, 255, 255);
} // namespace

// QProxyStyle takes ownership of the created Fusion style as its base.
CMenuStyle::CMenuStyle(QSize itemSize)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_itemSize(itemSize) {}

QSize CMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    if (type == CT_MenuItem) {
        // Every item gets this size whatever its text, separators included.
        return m_itemSize;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int CMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        // With no frame or margins, the items fill the panel edge to edge.
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void CMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Separators never show the selection colour.
    const bool selected =
        (option->state & State_Selected) != 0 && item->menuItemType != QStyleOptionMenuItem::Separator;
    painter->fillRect(option->rect, toQColor(selected ? kSelectedItem : kItem));
    // Only the label: a shortcut part after a tab is not shown.
    const QString text = item->text.section(QLatin1Char('\t'), 0, 0);
    drawText(*painter, option->rect, text, kText, item->font, 1);
}

void CMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // Frame and panel take the item grey, so any area the items leave uncovered matches them.
    if (element == PE_FrameMenu || element == PE_PanelMenu) {
        painter->fillRect(option->rect, toQColor(kItem));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace quillLib
