#include "gui/keyboard/CKeyboardPayer.h"

#include "Cmemdc.h"
#include "FocusMark.h"
#include "ImageMemory.h"
#include "SkinImageCache.h"
#include "core/keyboard/KeyNavigation.h"
#include "core/profile/ProfileConfig.h"
#include "gui/keyboard/KeyboardAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace qx {

namespace {
const QColor kHoverFrame(0, 255, 0);
/// The current key's mark sits this far outside the key, around the hover frame.
constexpr int kCurrentMarkGap = 3;
} // namespace

CKeyboardPayer::CKeyboardPayer(QWidget* parent, const KeyTable& keys) : QWidget(parent), CWidgetBase(this) {
    setControlId(kControlId);
    // Every paint covers the whole control, but it is not marked opaque: the window's background
    // under it is then one rectangle, which Qt copies in one pass, where a window with a hole
    // is drawn through its clip in segments handed to other threads.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    bindKeyTable(keys);
}

CKeyboardPayer::~CKeyboardPayer() {
    m_premultiplying.drop();
}

void CKeyboardPayer::bindKeyTable(const KeyTable& keys) {
    m_keys = keys;
    for (KeyEntry& key : m_keys) {
        key.color = kDefaultMarkColor;
    }
    update();
}

bool CKeyboardPayer::loadImage(const QString& path) {
    // Its size comes from the file's header; the preloader decodes and premultiplies the pixels
    // beside the window's set-up.
    m_picture.loadSkin(path);
    m_drawnPicture = QImage();
    m_premultiplying.drop();
    m_premultiplying = quillLib::Preloader::ask<QImage>(
        this,
        [decoding = quillLib::SkinImageCache::decoded(m_picture.path())](const quillLib::StillWanted&) {
            return quillLib::premultiplied(decoding.peek().value_or(QImage()));
        },
        [this](const QImage& premultiplied) { receivePicture(premultiplied); });
    update();
    return m_picture.hasPixels();
}

void CKeyboardPayer::receivePicture(const QImage& premultiplied) {
    m_drawnPicture = premultiplied;
    m_premultiplying = {};
    // The decoded pixels were the preloader's to convert: taken from the cache and let go.
    m_picture.image();
    m_picture.releasePixels();
}

const QImage& CKeyboardPayer::drawnPicture() {
    if (std::optional<QImage> premultiplied = m_premultiplying.take()) {
        receivePicture(*premultiplied);
    }
    return m_drawnPicture;
}

void CKeyboardPayer::refreshMarks(const ProfileConfig& profile, View view) {
    m_view = view;
    if (!m_profile) {
        m_profile = std::make_unique<ProfileConfig>();
    }
    *m_profile = profile;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        KeyEntry& key = m_keys[i];
        if (view == GameView) {
            key.marked = profile.keyColors[i] != 0 ? 1 : 0;
            if (key.marked != 0) {
                key.color = profile.keyColors[i];
            }
        } else {
            key.marked = profile.keys[i] != 0 ? 1 : 0;
            key.color = kDefaultMarkColor;
        }
    }
    announceKeyFunctions(this);
    update();
}

void CKeyboardPayer::clearMarks() {
    for (KeyEntry& key : m_keys) {
        key.marked = 0;
    }
    update();
}

bool CKeyboardPayer::noneMarked() const {
    return std::none_of(m_keys.begin(), m_keys.end(), [](const KeyEntry& key) { return key.marked != 0; });
}

void CKeyboardPayer::setHoverIndex(int index) {
    if (index != m_hover) {
        m_hover = index;
        update();
    }
}

QRect CKeyboardPayer::currentMarkRect(int key) const {
    const QRect r = keyRect(key);
    return r.isEmpty() ? QRect()
                       : r.adjusted(-kCurrentMarkGap, -kCurrentMarkGap, kCurrentMarkGap, kCurrentMarkGap);
}

void CKeyboardPayer::setCurrentKey(int key) {
    if (key < -1 || key >= kKeyCount || key == m_current) {
        return;
    }
    // Only the two marks change.
    update(currentMarkRect(m_current));
    m_current = key;
    update(currentMarkRect(m_current));
    announceCurrentKey(this);
    emit currentKeyChanged(m_current);
}

void CKeyboardPayer::activateKey(int key) {
    if (keyRect(key).isEmpty()) {
        return;
    }
    setCurrentKey(key);
    m_clicked = key;
    emit clickedId(controlId());
}

QRect CKeyboardPayer::keyRect(int index) const {
    if (index < 0 || index >= kKeyCount) {
        return {};
    }
    const KeyRect& r = m_keys[static_cast<std::size_t>(index)].rect;
    // Right and bottom of the table are exclusive, as QRect's width and height count them.
    return r.isEmpty() ? QRect() : QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int CKeyboardPayer::keyAt(QPoint point) const {
    for (int i = 0; i < kKeyCount; ++i) {
        if (keyRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void CKeyboardPayer::paintEvent(QPaintEvent* /*event*/) {
    QPainter target(this);
    quillLib::Cmemdc mem(target, rect());
    QPainter& painter = mem.painter();
    paintParentBackground(painter);
    if (m_picture.hasPixels()) {
        painter.drawImage(rect(), drawnPicture());
        // The picture's keycaps are blank: their legends are printed at the size on show.
        m_legends.paint(painter, m_keys, size());
    }
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyEntry& key = m_keys[static_cast<std::size_t>(i)];
        if (key.marked != 0) {
            QColor fill = quillLib::toQColor(key.color);
            fill.setAlpha(kMarkAlpha);
            painter.fillRect(keyRect(i), fill);
        }
    }
    const QRect hover = keyRect(m_hover);
    if (!hover.isEmpty()) {
        painter.setPen(QPen(kHoverFrame, kHoverPenWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(hover));
    }
    if (hasFocus()) {
        const QRect current = currentMarkRect(m_current);
        if (!current.isEmpty()) {
            quillLib::drawFocusMark(painter, current);
        }
    }
}

void CKeyboardPayer::mouseMoveEvent(QMouseEvent* event) {
    setHoverIndex(keyAt(event->position().toPoint()));
    if (m_pressed && !m_stroke.empty()) {
        extendStroke(m_hover);
    }
    QWidget::mouseMoveEvent(event);
}

void CKeyboardPayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_stroke.clear();
        if (m_view == GameView && m_profile) {
            extendStroke(keyAt(event->position().toPoint()));
        }
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CKeyboardPayer::extendStroke(int key) {
    if (key < 0 || std::find(m_stroke.begin(), m_stroke.end(), key) != m_stroke.end()) {
        return;
    }
    m_stroke.push_back(key);
    KeyEntry& entry = m_keys[static_cast<std::size_t>(key)];
    entry.marked = 1;
    entry.color = m_profile->light.gameKeyColor;
    update(keyRect(key));
}

void CKeyboardPayer::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    std::vector<int> stroke;
    stroke.swap(m_stroke);
    if (event->button() == Qt::LeftButton && stroke.size() > 1) {
        emit strokePainted(stroke);
        return;
    }
    if (!click && !stroke.empty()) {
        // Let go beside the picture: nothing is painted, so the preview goes.
        refreshMarks(*m_profile, m_view);
    }
    if (click) {
        // A click beside every key is still the control's click, with no key.
        m_clicked = m_hover;
        if (m_hover >= 0) {
            setCurrentKey(m_hover);
        }
        emit clickedId(controlId());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CKeyboardPayer::keyPressEvent(QKeyEvent* event) {
    const auto step = [this](KeyStep direction) {
        setCurrentKey(neighbourKey(m_keys, m_current, direction));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        step(KeyStep::Left);
        break;
    case Qt::Key_Right:
        step(KeyStep::Right);
        break;
    case Qt::Key_Up:
        step(KeyStep::Up);
        break;
    case Qt::Key_Down:
        step(KeyStep::Down);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            activateKey(m_current >= 0 ? m_current : firstKeyOnPicture(m_keys));
        }
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CKeyboardPayer::focusInEvent(QFocusEvent* event) {
    if (keyRect(m_current).isEmpty()) {
        setCurrentKey(firstKeyOnPicture(m_keys));
    }
    QWidget::focusInEvent(event);
}

} // namespace qx
