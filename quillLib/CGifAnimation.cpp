#include "CGifAnimation.h"

#include "CGifSplitter.h"

#include <QPainter>

namespace quillLib {

CGifAnimation::CGifAnimation(std::vector<GifFrame> frames, QSize size, QColor canvasColour, QColor background)
    : m_frames(std::move(frames)), m_canvas(size, QImage::Format_RGB32), m_background(background),
      m_clear(canvasColour == background) {
    m_canvas.fill(canvasColour);
    if (m_canvas.sizeInBytes() * static_cast<qsizetype>(m_frames.size()) <= kRoundCacheBytes) {
        m_round.resize(m_frames.size());
    }
}

void CGifAnimation::forgetRound() {
    m_repeating = false;
    std::fill(m_round.begin(), m_round.end(), QImage());
}

void CGifAnimation::setBackground(const QColor& colour) {
    m_background = colour;
    forgetRound();
}

void CGifAnimation::clearCanvas() {
    forgetRound();
    m_canvas.fill(m_background);
    m_clear = m_current == 0;
}

void CGifAnimation::drawStill(const QImage& picture) {
    forgetRound();
    m_clear = false;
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

void CGifAnimation::renderLive() {
    const GifFrame& frame = m_frames[m_current];
    m_clear = false;
    if (frame.disposal == 3) {
        m_saved = m_canvas.copy(frame.rect);
    }
    QPainter painter(&m_canvas);
    painter.drawImage(frame.rect, frame.image);
}

void CGifAnimation::stepLive() {
    applyDisposal(m_frames[m_current]);
    if (++m_current == m_frames.size()) {
        m_current = 0;
        m_canvas.fill(m_background);
        m_clear = true;
    }
}

void CGifAnimation::composeRound() {
    for (QImage& kept : m_round) {
        renderLive();
        kept = m_canvas; // shared; the next frame's drawing detaches the canvas
        stepLive();
    }
    m_repeating = true;
}

void CGifAnimation::enterRound() {
    if (roundReady()) {
        m_repeating = true;
    } else {
        composeRound();
    }
}

void CGifAnimation::begin() {
    if (m_frames.empty()) {
        return;
    }
    if (m_repeating) {
        // Disposal 3 followed by the frame again gives the same canvas, and so does a frame
        // drawn over itself (disposal 0 and 1); only disposal 2 leaves the round.
        if (m_frames[m_current].disposal == 2) {
            m_repeating = false;
            applyDisposal(m_frames[m_current]);
        }
        return;
    }
    if (m_clear && !m_round.empty()) {
        enterRound(); // the first frame's disposal changes nothing on a clear canvas
        return;
    }
    applyDisposal(m_frames[m_current]);
}

int CGifAnimation::renderCurrent() {
    if (m_frames.empty()) {
        return 0;
    }
    if (m_repeating) {
        m_canvas = m_round[m_current];
    } else {
        renderLive();
    }
    return CGifSplitter::displayMs(m_frames[m_current].delay);
}

void CGifAnimation::advance() {
    if (m_frames.empty()) {
        return;
    }
    if (m_repeating) {
        m_current = (m_current + 1) % m_frames.size();
        return;
    }
    stepLive();
    if (m_clear && !m_round.empty()) {
        enterRound();
    }
}

} // namespace quillLib
