/*
 * Draws a rounded progress bar whose shown percentage moves one point per timer tick towards the
 * percentage of value(), so a jump in value is animated rather than drawn at once. Painting goes
 * through an off-screen Cmemdc, and nothing at all is drawn while the target is out of range.
 */
#include "CQuillProgress.h"

#include "Cmemdc.h"
#include "DrawHelpers.h"

#include <QPainter>

namespace quillLib {

namespace {
constexpr ColorRef kTrack = rgb(93, 93, 93);
constexpr ColorRef kBar = rgb(26, 137, 216);
constexpr ColorRef kText = rgb(255, 255, 255);
} // namespace

CQuillProgress::CQuillProgress(QWidget* parent, int id) : QProgressBar(parent), CWidgetBase(this) {
    setControlId(id);
    setValue(minimum()); // a new bar shows 0 %, as the system control does
    m_step.setInterval(kStepMs);
    m_step.setTimerType(Qt::PreciseTimer);
    connect(&m_step, &QTimer::timeout, this, &CQuillProgress::step);
    // This is connected after the setValue above, so the initial value does not start a walk.
    connect(this, &QProgressBar::valueChanged, this, &CQuillProgress::startAnimation);
}

int CQuillProgress::targetPercent() const {
    const int position = value();
    const int span = maximum() - minimum();
    if (position < 0 || position > maximum() || span <= 0) {
        return -1;
    }
    // For example, a position of 50 in a 0..200 range gives 50 × 100 / 200 = 25.
    return position * 100 / span;
}

void CQuillProgress::startAnimation() {
    if (targetPercent() >= 0 && targetPercent() != m_shown && !m_step.isActive()) {
        m_step.start();
    }
    update();
}

void CQuillProgress::step() {
    const int target = targetPercent();
    if (target < 0 || target == m_shown) {
        m_step.stop();
        update();
        return;
    }
    // Example: going from 20 to a target of 25 takes five ticks of kStepMs (about 50 ms) and emits
    // stepped(21) through stepped(25).
    m_shown += target > m_shown ? 1 : -1;
    update();
    emit stepped(m_shown);
    if (m_shown == target) {
        m_step.stop();
    }
}

void CQuillProgress::paintEvent(QPaintEvent* /*event*/) {
    if (targetPercent() < 0) {
        return;
    }
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintParentBackground(painter);
    roundSolid(painter, rect(), kTrack, 5, 5);
    if (m_shown > 0) {
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(QRect(inner.left(), inner.top(), inner.width() * m_shown / 100, inner.height()),
                         toQColor(kBar));
    }
    drawText(painter, rect(), QStringLiteral("%1%").arg(m_shown), kText, font(), 1);
}

} // namespace quillLib
