#include "CGifAnimation.h"

#include "CGifSplitter.h"

#include <QPainter>

namespace quillLib {

CGifAnimation::CGifAnimation(std::vector<GifFrame> frames, QImage canvas, QColor background)
    : m_frames(std::move(frames)), m_canvas(std::move(canvas)), m_background(background) {}

void CGifAnimation::clearCanvas() {
    m_canvas.fill(m_background);
}

void CGifAnimation::drawStill(const QImage& picture) {
    QPainter painter(&m_canvas);
    painter.drawImage(m_canvas.rect(), picture);
}

void CGifAnimation::paint(QPainter& painter) const {
    painter.drawImage(0, 0, m_canvas);
}

void CGifAnimation::applyDisposal(const GifFrame& frame) {
    if (frame.disposal == 2) {
        QPainter painter(&m_canvas);
        painter.fillRect(frame.rect, m_background);
    } else if (frame.disposal == 3 && !m_saved.isNull()) {
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.rect.topLeft(), m_saved);
    }
}

void CGifAnimation::begin() {
    if (!m_frames.empty()) {
        applyDisposal(m_frames[m_current]);
    }
}

int CGifAnimation::renderCurrent() {
    if (m_frames.empty()) {
        return 0;
    }
    const GifFrame& frame = m_frames[m_current];
    if (frame.disposal == 3) {
        m_saved = m_canvas.copy(frame.rect);
    }
    QPainter painter(&m_canvas);
    painter.drawImage(frame.rect, frame.image);
    return CGifSplitter::displayMs(frame.delay);
}

void CGifAnimation::advance() {
    if (m_frames.empty()) {
        return;
    }
    applyDisposal(m_frames[m_current]);
    if (++m_current == m_frames.size()) {
        m_current = 0;
        m_canvas.fill(m_background);
    }
}

} // namespace quillLib
