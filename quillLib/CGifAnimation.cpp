#include "CGifAnimation.h"

#include "CGifSplitter.h"

#include <QPainter>
#include <chrono>

namespace quillLib {

CGifAnimation::CGifAnimation(std::vector<GifFrame> frames, QImage canvas, QColor background)
    : m_frames(std::move(frames)), m_canvas(std::move(canvas)), m_background(background) {}

std::shared_ptr<CGifAnimation> CGifAnimation::clone() const {
    std::lock_guard guard(m_lock);
    return std::make_shared<CGifAnimation>(m_frames, m_canvas.copy(), m_background);
}

void CGifAnimation::prepareStart() {
    std::lock_guard guard(m_lock);
    m_exit = false;
    m_finished = false;
}

void CGifAnimation::setNotifier(Notifier notifier) {
    std::lock_guard guard(m_lock);
    m_notifier = std::move(notifier);
}

void CGifAnimation::setFrameHook(std::function<void()> hook) {
    std::lock_guard guard(m_lock);
    m_frameHook = std::move(hook);
}

bool CGifAnimation::isPlaying() const {
    std::lock_guard guard(m_lock);
    return m_playing;
}

void CGifAnimation::setBackground(const QColor& colour) {
    std::lock_guard guard(m_lock);
    m_background = colour;
}

void CGifAnimation::clearCanvas() {
    std::lock_guard guard(m_lock);
    m_canvas.fill(m_background);
}

void CGifAnimation::drawStill(const QImage& picture) {
    std::lock_guard guard(m_lock);
    QPainter painter(&m_canvas);
    painter.drawImage(m_canvas.rect(), picture);
}

void CGifAnimation::paint(QPainter& painter) const {
    std::lock_guard guard(m_lock);
    painter.drawImage(0, 0, m_canvas);
}

QImage CGifAnimation::canvas() const {
    std::lock_guard guard(m_lock);
    return m_canvas.copy();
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

void CGifAnimation::renderFrame(const GifFrame& frame) {
    if (frame.disposal == 3) {
        m_saved = m_canvas.copy(frame.rect);
    }
    QPainter painter(&m_canvas);
    painter.drawImage(frame.rect, frame.image);
}

void CGifAnimation::run() {
    std::unique_lock guard(m_lock);
    if (m_frames.empty()) {
        m_finished = true;
        m_wake.notify_all();
        return;
    }
    m_playing = true;
    applyDisposal(m_frames[m_current]);
    while (!m_exit) {
        if (m_frameHook) {
            const auto hook = m_frameHook;
            guard.unlock();
            hook();
            guard.lock();
            if (m_exit) {
                break;
            }
        }
        const GifFrame& frame = m_frames[m_current];
        renderFrame(frame);
        if (m_notifier) {
            m_notifier(static_cast<int>(m_current));
        }
        const auto wait = std::chrono::milliseconds(CGifSplitter::displayMs(frame.delay));
        if (m_wake.wait_for(guard, wait, [this] { return m_exit; })) {
            break;
        }
        applyDisposal(frame);
        if (++m_current == m_frames.size()) {
            m_current = 0;
            m_canvas.fill(m_background);
        }
    }
    m_playing = false;
    m_finished = true;
    m_wake.notify_all();
}

void CGifAnimation::requestStop() {
    std::lock_guard guard(m_lock);
    m_exit = true;
    m_notifier = nullptr;
    m_wake.notify_all();
}

bool CGifAnimation::waitFinished(int timeoutMs) {
    std::unique_lock guard(m_lock);
    return m_wake.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

} // namespace quillLib
