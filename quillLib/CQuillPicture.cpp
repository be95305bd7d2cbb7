#include "CQuillPicture.h"

#include "CGifSplitter.h"

#include <QFile>
#include <QPainter>
#include <span>

namespace quillLib {

namespace {
constexpr int kStopTimeoutMs = 5000;

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

QImage decode(const QByteArray& data, const char* format = nullptr) {
    QImage image;
    image.loadFromData(data, format);
    return image;
}
} // namespace

CQuillPicture::CQuillPicture(QWidget* parent, int id) : QWidget(parent), CWidgetBase(this) {
    setControlId(id);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CQuillPicture::~CQuillPicture() {
    stop();
}

bool CQuillPicture::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        unload();
        return false;
    }
    return loadFromMemory(file.readAll());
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
    QImage canvas(m_pictureSize, QImage::Format_RGB32);
    canvas.fill(toQColor(SystemColour::menu));
    m_background = toQColor(SystemColour::buttonFace);
    m_animation = std::make_shared<CGifAnimation>(std::move(frames), canvas, m_background);
    m_initialised = true;
    update();
}

void CQuillPicture::draw() {
    if (!m_initialised) {
        return;
    }
    if (m_animation->frames().size() > 1) {
        if (m_worker.joinable()) {
            return;
        }
        m_animation->setFrameHook(m_frameHook);
        m_animation->setNotifier([this](int index) {
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    update();
                    emit frameShown(index);
                },
                Qt::QueuedConnection);
        });
        m_animation->prepareStart();
        m_worker = std::thread([animation = m_animation] { animation->run(); });
        return;
    }
    m_animation->drawStill(m_still);
    update();
}

void CQuillPicture::stop() {
    if (!m_worker.joinable()) {
        return;
    }
    m_animation->requestStop();
    if (m_animation->waitFinished(kStopTimeoutMs)) {
        m_worker.join();
        return;
    }
    // The worker did not end in time: leave it its own copy of the state and carry on with a fresh
    // one, so that it never touches this control again.
    m_worker.detach();
    m_animation = m_animation->clone();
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

bool CQuillPicture::isPlaying() const {
    return m_animation != nullptr && m_animation->isPlaying();
}

const std::vector<GifFrame>& CQuillPicture::frames() const {
    static const std::vector<GifFrame> none;
    return m_animation != nullptr ? m_animation->frames() : none;
}

QImage CQuillPicture::snapshot() const {
    return m_animation != nullptr ? m_animation->canvas() : QImage();
}

void CQuillPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_animation == nullptr || size() != m_pictureSize) {
        painter.fillRect(rect(), m_background);
    }
    if (m_animation != nullptr) {
        m_animation->paint(painter);
    }
}

} // namespace quillLib
