#include "CQuillPicture.h"

#include "CGifSplitter.h"
#include "SkinFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <span>

namespace quillLib {

namespace {

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

QImage decode(const QByteArray& data, const char* format = nullptr) {
    QImage image;
    image.loadFromData(data, format);
    return image;
}

} // namespace

/// The one timer of every playing picture. A wake-up shows the next frame of each picture that is
/// due, so the animations share wake-ups and their repaints are painted together. Each picture's
/// frames follow one another at their delays from when the first was shown (a late wake-up does
/// not push the later frames back), which also lets animations with related delays meet.
class CQuillPicture::Clock : public QObject {
public:
    /// The clock, made on first use; it goes with the application object.
    static Clock& instance() {
        if (current() == nullptr) {
            s_clock = new Clock(QCoreApplication::instance());
        }
        return *s_clock;
    }
    /// The clock when one exists.
    static Clock* current() { return s_clock.data(); }

    /// Shows the picture's next frame `delayMs` after its current one was due; a picture that
    /// was not playing counts from now.
    void schedule(CQuillPicture* picture, int delayMs) {
        const qint64 now = m_clock.elapsed();
        Entry* entry = find(picture);
        if (entry == nullptr) {
            m_entries.push_back({picture, joinedDue(now, delayMs), 0, delayMs});
            entry = &m_entries.back();
        } else {
            if (entry->due + delayMs < now) {
                entry->due = now; // so late that catching up would rush the frames
            }
            entry->due += delayMs;
        }
        entry->slack = delayMs / 20;
        entry->delay = delayMs;
        arm();
    }
    void cancel(const CQuillPicture* picture) {
        std::erase_if(m_entries, [picture](const Entry& e) { return e.picture == picture; });
        arm();
    }
    bool isScheduled(const CQuillPicture* picture) const {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [picture](const Entry& e) { return e.picture == picture; });
    }

private:
    struct Entry {
        CQuillPicture* picture;
        qint64 due;
        qint64 slack; ///< how early the frame may be shown to share a wake-up
        int delay;    ///< of the frame on show
    };

    /// When a picture that starts playing shows its first frame next: after `delayMs`, or with a
    /// picture already playing at the same delay when that one's next frame comes sooner. From
    /// then on the two share every wake-up.
    qint64 joinedDue(qint64 now, int delayMs) const {
        for (const Entry& playing : m_entries) {
            if (playing.delay == delayMs && playing.due >= now && playing.due <= now + delayMs) {
                return playing.due;
            }
        }
        return now + delayMs;
    }

    explicit Clock(QObject* parent) : QObject(parent) {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Clock::tick);
    }

    Entry* find(const CQuillPicture* picture) {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [picture](const Entry& e) { return e.picture == picture; });
        return it != m_entries.end() ? &*it : nullptr;
    }

    void arm() {
        if (m_entries.empty()) {
            m_timer.stop();
            return;
        }
        const auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.due < b.due; });
        m_timer.start(static_cast<int>(std::max<qint64>(0, next->due - m_clock.elapsed())));
    }

    void tick() {
        const qint64 now = m_clock.elapsed();
        std::vector<CQuillPicture*> due;
        for (const Entry& entry : m_entries) {
            if (entry.due - entry.slack <= now) {
                due.push_back(entry.picture);
            }
        }
        // A picture may stop or unload others while its frame is reported.
        for (CQuillPicture* picture : due) {
            if (isScheduled(picture)) {
                picture->nextFrame();
            }
        }
        arm();
    }

    static inline QPointer<Clock> s_clock;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<Entry> m_entries;
};

CQuillPicture::CQuillPicture(QWidget* parent, int id) : QWidget(parent), CWidgetBase(this) {
    setControlId(id);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CQuillPicture::~CQuillPicture() {
    stop();
}

bool CQuillPicture::loadFromFile(const QString& path) {
    // Only a regular file, read without blocking: a FIFO or a folder in a picture's place must not
    // hang the window.
    QByteArray bytes;
    if (!readSkinBytes(path, bytes)) {
        unload();
        return false;
    }
    return loadFromMemory(bytes);
}

bool CQuillPicture::loadFrames(const QByteArray& bytes, std::vector<GifFrame>& frames) {
    const GifLayout layout = CGifSplitter::walk(bytesOf(bytes));
    m_isGif = layout.isGif;
    if (!layout.isGif || layout.frames.size() <= 1) {
        return false;
    }
    m_pictureSize = QSize(layout.width, layout.height);
    for (const GifFrameBlock& block : layout.frames) {
        const std::vector<std::uint8_t> file = CGifSplitter::frameFile(bytesOf(bytes), layout, block);
        QImage image = decode(
            QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())),
            "GIF");
        if (image.isNull()) {
            continue;
        }
        const QRect rect(block.left, block.top, block.width, block.height);
        // The decoder may give the whole logical screen with the image at its place.
        if (image.size() != rect.size() && image.rect().contains(rect)) {
            image = image.copy(rect);
        }
        frames.push_back(
            {image.convertToFormat(QImage::Format_ARGB32_Premultiplied), rect, block.delay, block.disposal});
    }
    return true;
}

bool CQuillPicture::loadFromMemory(const QByteArray& bytes) {
    unload();
    std::vector<GifFrame> frames;
    if (loadFrames(bytes, frames)) {
        if (frames.empty()) {
            return false;
        }
        if (frames.size() == 1) {
            // The only image that decoded is shown as a still picture, at its place on the screen.
            m_still = QImage(m_pictureSize, QImage::Format_ARGB32_Premultiplied);
            m_still.fill(Qt::transparent);
            QPainter(&m_still).drawImage(frames.front().rect, frames.front().image);
            frames.clear();
        }
    } else {
        m_still = decode(bytes);
        if (m_still.isNull()) {
            return false;
        }
        // Shown at its physical size: pixels at the picture's resolution, converted to the screen's.
        const double pictureDpiX =
            m_still.dotsPerMeterX() > 0 ? m_still.dotsPerMeterX() * 0.0254 : logicalDpiX();
        const double pictureDpiY =
            m_still.dotsPerMeterY() > 0 ? m_still.dotsPerMeterY() * 0.0254 : logicalDpiY();
        m_pictureSize = QSize(qRound(m_still.width() * logicalDpiX() / pictureDpiX),
                              qRound(m_still.height() * logicalDpiY() / pictureDpiY));
    }
    initialise(std::move(frames));
    return true;
}

void CQuillPicture::initialise(std::vector<GifFrame> frames) {
    resize(m_pictureSize);
    m_background = toQColor(SystemColour::buttonFace);
    m_animation = std::make_unique<CGifAnimation>(std::move(frames), m_pictureSize,
                                                  toQColor(SystemColour::menu), m_background);
    m_initialised = true;
    update();
}

void CQuillPicture::draw() {
    if (!m_initialised) {
        return;
    }
    if (m_animation->frames().size() > 1) {
        if (!isPlaying()) {
            m_animation->begin();
            showFrame(false);
        }
        return;
    }
    m_animation->drawStill(m_still);
    update();
}

bool CQuillPicture::isPlaying() const {
    return Clock::current() != nullptr && Clock::current()->isScheduled(this);
}

void CQuillPicture::showFrame(bool paintNow) {
    const int index = static_cast<int>(m_animation->currentIndex());
    Clock::instance().schedule(this, m_animation->renderCurrent());
    if (paintNow) {
        repaint();
    } else {
        update();
    }
    // Last: a receiver may stop or unload the picture.
    emit frameShown(index);
}

void CQuillPicture::nextFrame() {
    m_animation->advance();
    // Painted at once rather than from a posted update: an idle window with animations then
    // wakes once per frame, not twice.
    showFrame(true);
}

void CQuillPicture::stop() {
    if (Clock::current() != nullptr) {
        Clock::current()->cancel(this);
    }
}

void CQuillPicture::setBlackBackground() {
    if (!m_initialised) {
        return;
    }
    m_background = Qt::black;
    m_animation->setBackground(m_background);
    m_animation->clearCanvas();
    update();
}

void CQuillPicture::unload() {
    stop();
    m_animation.reset();
    m_still = QImage();
    m_isGif = false;
    m_initialised = false;
    m_pictureSize = QSize();
    m_background = Qt::white;
}

const std::vector<GifFrame>& CQuillPicture::frames() const {
    static const std::vector<GifFrame> none;
    return m_animation != nullptr ? m_animation->frames() : none;
}

QImage CQuillPicture::snapshot() const {
    // One format whether the frame was drawn now or comes from a kept round.
    return m_animation != nullptr ? m_animation->canvas().convertToFormat(QImage::Format_RGB32) : QImage();
}

void CQuillPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_animation == nullptr || m_pictureSize.isEmpty()) {
        painter.fillRect(rect(), m_background);
        return;
    }
    if (size() == m_pictureSize) {
        m_animation->paint(painter);
        return;
    }
    // Given another size (a window drawn at a larger scale), the picture covers the control.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_animation->canvas());
}

} // namespace quillLib
