/*
 * Plays an animated GIF by compositing its frames onto an off-screen canvas and applying each
 * frame's disposal before the next frame is drawn. A caller runs begin() once, then repeats
 * renderCurrent() and advance(). When a round starts on a canvas that is all background and
 * m_round has room, the canvas after each frame is kept as an indexed image. Later rounds then
 * only switch which kept canvas is shown. Changing the background, clearing the canvas or drawing
 * a still discards the kept round and returns to live drawing.
 */
#include "CGifAnimation.h"

#include "CGifSplitter.h"

#include <QHash>
#include <QPainter>

namespace quillLib {

namespace {

/// The picture as an 8-bit indexed image, a quarter of its 32-bit size, when that loses nothing:
/// at most 256 colours and every pixel opaque or fully transparent, as in a GIF. Otherwise the
/// picture itself.
QImage indexedCopy(const QImage& picture) {
    const QImage plain = picture.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(plain.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    QHash<QRgb, uchar> indexOf;
    for (int y = 0; y < plain.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < plain.width(); ++x) {
            // Fully transparent pixels all become 0, so they share one table entry whatever their
            // colour bits are; the run check maps the previous pixel the same way.
            const QRgb colour = qAlpha(in[x]) == 0 ? 0 : in[x];
            if (x > 0 && colour == (qAlpha(in[x - 1]) == 0 ? 0 : in[x - 1])) {
                out[x] = out[x - 1]; // runs of one colour are common
                continue;
            }
            // A partly transparent pixel breaks the rule above, so the picture is returned as it
            // was and the half-filled indexed image is dropped.
            if (qAlpha(colour) != 0 && qAlpha(colour) != 255) {
                return picture;
            }
            auto found = indexOf.constFind(colour);
            if (found == indexOf.cend()) {
                // A 257th colour can't be indexed by a uchar, so the picture is returned as it
                // was.
                if (table.size() == 256) {
                    return picture;
                }
                found = indexOf.insert(colour, static_cast<uchar>(table.size()));
                table.push_back(colour);
            }
            out[x] = *found;
        }
    }
    indexed.setColorTable(table);
    return indexed;
}

std::vector<GifFrame> indexedFrames(std::vector<GifFrame> frames) {
    for (GifFrame& frame : frames) {
        frame.image = indexedCopy(frame.image);
    }
    return frames;
}

} // namespace

CGifAnimation::CGifAnimation(std::vector<GifFrame> frames, QSize size, QColor canvasColour, QColor background)
    : m_frames(indexedFrames(std::move(frames))), m_canvas(size, QImage::Format_RGB32),
      m_background(background), m_clear(canvasColour == background) {
    m_canvas.fill(canvasColour);
    // Example: a 400×300 canvas takes 480,000 bytes, so up to 69 frames are kept within 32 MiB.
    // With more frames m_round stays empty and every round is drawn live.
    if (m_canvas.sizeInBytes() * static_cast<qsizetype>(m_frames.size()) <= kRoundCacheBytes) {
        m_round.resize(m_frames.size());
    }
}

// While repeating, advance() leaves m_canvas untouched, so it is replaced by the kept canvas on
// show before live drawing resumes.
void CGifAnimation::leaveRound() {
    if (m_repeating) {
        // Drawing goes on from the frame on show, on a canvas that can be drawn on.
        m_canvas = m_round[m_current].convertToFormat(QImage::Format_RGB32);
        m_repeating = false;
    }
}

void CGifAnimation::forgetRound() {
    leaveRound();
    // The slots are emptied, not removed, so roundReady() turns false while a later clear round
    // can still fill them again.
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

const QImage& CGifAnimation::canvas() const {
    return m_repeating ? m_round[m_current] : m_canvas;
}

void CGifAnimation::paint(QPainter& painter) const {
    painter.drawImage(0, 0, canvas());
}

void CGifAnimation::applyDisposal(const GifFrame& frame) {
    // Disposal 2 fills the frame's area with the background, and 3 puts back what renderLive saved
    // under it; other values leave the canvas alone.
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
    // Runs one live round from the clear canvas and keeps the canvas after each frame is drawn.
    // The last stepLive wraps m_current to 0 and refills the background, so the round ends where
    // it began.
    for (QImage& kept : m_round) {
        renderLive();
        kept = indexedCopy(m_canvas);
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
            leaveRound();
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
    if (!m_repeating) {
        renderLive();
    }
    // Example: delay 3 shows for 100 ms, delay 8 for 80 ms.
    return CGifSplitter::displayMs(m_frames[m_current].delay);
}

void CGifAnimation::advance() {
    if (m_frames.empty()) {
        return;
    }
    if (m_repeating) {
        // Only the index moves, because each kept canvas already includes the previous frame's
        // disposal.
        m_current = (m_current + 1) % m_frames.size();
        return;
    }
    stepLive();
    // This is true right after the last frame wraps, so the round is composed at the first
    // wrap-around or reused later.
    if (m_clear && !m_round.empty()) {
        enterRound();
    }
}

} // namespace quillLib
