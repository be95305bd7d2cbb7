#include "CQuillSlider.h"

#include "Cmemdc.h"
#include "FocusMark.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace quillLib {

namespace {
constexpr ColorRef kChannel = rgb(2, 172, 255);
constexpr ColorRef kThumbNormal = rgb(204, 204, 204);
constexpr int kChannelHeight = 4;

bool movesSlider(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}
/// The application's style, with the thumb of a slider that has a thumb image as large as that
/// image is drawn: the style places the thumb, maps mouse positions to values and hit-tests the
/// thumb from these sizes, so the thumb the user grabs is the one on show.
class KnobSizedStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const auto* slider = qobject_cast<const CQuillSlider*>(
            widget != nullptr ? widget : (option != nullptr ? option->styleObject : nullptr));
        const QSize knob = slider != nullptr ? slider->knobSize() : QSize();
        if (knob.isValid()) {
            switch (metric) {
            case PM_SliderLength:
                return knob.width();
            case PM_SliderThickness:
            case PM_SliderControlThickness:
                return knob.height();
            default:
                break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* knobSizedStyle() {
    // One for every slider, owned by the application.
    static QPointer<KnobSizedStyle> style;
    if (style == nullptr) {
        style = new KnobSizedStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}
} // namespace

CQuillSlider::CQuillSlider(QWidget* parent, int id) : QSlider(Qt::Horizontal, parent), CWidgetBase(this) {
    setControlId(id);
    setMouseTracking(true);
    setStyle(knobSizedStyle());
}

bool CQuillSlider::setThumbImage(const QString& skinName) {
    const bool loaded = m_thumb.load(skinName);
    update();
    return loaded;
}

QSize CQuillSlider::knobSize() const {
    return m_thumb.hasPixels() ? m_thumb.sizeAt(skinScale()) : QSize();
}

QRect CQuillSlider::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QRect CQuillSlider::channelRect() const {
    // The thumb's centre travels along the channel.
    const QRect thumb = thumbRect();
    const int half = thumb.width() / 2;
    // As thick beside the grown knob as beside the design one.
    const int height = std::max(kChannelHeight, static_cast<int>(std::lround(kChannelHeight * skinScale())));
    return {half, thumb.center().y() - height / 2, std::max(width() - 2 * half, 0), height};
}

void CQuillSlider::drawPointedThumb(QPainter& painter, const QRect& thumb) const {
    const QColor colour = toQColor(kThumbNormal);
    const int tip = thumb.height() / 3;
    const QRect body(thumb.left(), thumb.top() + tip, thumb.width(), thumb.height() - tip + 1);
    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawRect(body.adjusted(0, 0, -1, -1));
    const QPolygon point({QPoint(body.left(), body.top()), QPoint(body.right(), body.top()),
                          QPoint(thumb.center().x(), thumb.top())});
    painter.drawPolygon(point);
    painter.restore();
}

void CQuillSlider::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintParentBackground(painter);
    painter.fillRect(channelRect(), toQColor(kChannel));
    const QRect thumb = thumbRect();
    if (m_thumb.hasPixels()) {
        const QSize size = knobSize();
        m_thumb.drawStretched(painter,
                              QRect(QPoint(thumb.left(), thumb.center().y() - size.height() / 2), size));
    } else {
        drawPointedThumb(painter, thumb);
    }
    paintFocusMark(painter, *this, rect());
}

void CQuillSlider::mouseMoveEvent(QMouseEvent* event) {
    const bool hover = thumbRect().contains(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    QSlider::mouseMoveEvent(event);
}

void CQuillSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit released(controlId());
    }
}

void CQuillSlider::keyReleaseEvent(QKeyEvent* event) {
    QSlider::keyReleaseEvent(event);
    // A held key moves the slider once per repeat; the choice is made when it is let go.
    if (movesSlider(event->key()) && !event->isAutoRepeat()) {
        emit released(controlId());
    }
}

void CQuillSlider::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QSlider::leaveEvent(event);
}

} // namespace quillLib
