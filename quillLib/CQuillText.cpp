/*
 * Paints a label off-screen in layers, each over the one before: the background, the skin image,
 * then the resource image (both stretched over the whole control), then the text.
 */
#include "CQuillText.h"

#include "Cmemdc.h"
#include "DrawHelpers.h"

#include <QPainter>

namespace quillLib {

CQuillText::CQuillText(QWidget* parent, int id) : QLabel(parent), CWidgetBase(this) {
    setControlId(id);
}

bool CQuillText::loadSkinImage(const QString& name) {
    const bool loaded = m_skin.load(name);
    update();
    return loaded;
}

bool CQuillText::loadResourceImage(const QString& resourcePath) {
    const bool loaded = m_resource.load(resourcePath);
    update();
    return loaded;
}

void CQuillText::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintBackground(painter);
    m_skin.drawStretched(painter, rect());
    m_resource.drawStretched(painter, rect());
    if (!text().isEmpty()) {
        // A disabled label writes its text in the active-border colour instead of textColour();
        // empty text is skipped.
        drawText(painter, rect(), text(), isEnabled() ? textColour() : SystemColour::activeBorder, font(),
                 textAlignment());
    }
}

} // namespace quillLib
