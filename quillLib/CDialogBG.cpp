#include "CDialogBG.h"

#include "CWidgetBase.h"
#include "DialogHelpers.h"
#include "PictureCache.h"
#include "SkinFolder.h"
#include "SkinImageCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace quillLib {

namespace {
bool isEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}
} // namespace

CDialogBG::CDialogBG(QWidget* parent) : QDialog(parent) {
    // The whole client area is painted from the cache; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Plain child controls: black labels, edits with white text on black.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Base, Qt::black);
    setPalette(pal);
    addKeyFilter(Qt::Key_Return);
    addKeyFilter(Qt::Key_Enter);
    addKeyFilter(Qt::Key_Escape, [this] {
        if (m_cancelOnEscape) {
            reject();
        }
    });
}

CDialogBG::~CDialogBG() {
    dropComposing();
    qApp->removeEventFilter(this);
}

bool CDialogBG::setBackground(const QString& skinName, int opacityPercent, QSize sizeWhenShown) {
    // The picture is decoded only when no drawing of it is kept (see startComposing()).
    const bool loaded = m_background.loadSkin(skinName, Decoding::WhenUsed);
    m_averageColour.reset();
    m_opacity = std::clamp(opacityPercent, 0, 100);
    m_cacheValid = false;
    dropComposing();
    if (loaded) {
        startComposing(sizeWhenShown.isValid() ? sizeWhenShown : size());
    }
    update();
    return loaded;
}

void CDialogBG::startComposing(QSize area) {
    // Drawn by the preloader beside the rest of the window's set-up. The drawing is kept in the
    // picture cache under the picture file's bytes, the way it is drawn (CSkinImage::kComposedDrawing),
    // the size and the opacity: later starts read it back instead of decoding and drawing the picture.
    QByteArray bytes;
    QByteArray key;
    if (readSkinBytes(m_background.path(), bytes)) {
        key = bytes + QStringLiteral("\ndrawn %1 at %2x%3, %4%")
                          .arg(CSkinImage::kComposedDrawing)
                          .arg(area.width())
                          .arg(area.height())
                          .arg(m_opacity)
                          .toLatin1();
    }
    dropComposing();
    m_composingSize = area;
    m_composing = Preloader::ask<Composed>(
        this,
        [bytes, key, path = m_background.path(), area, opacity = m_opacity](const StillWanted& wanted) {
            // Pixels only on the worker: no pixmap, nothing of the window.
            Composed drawn{key.isEmpty() ? QImage() : PictureCache::find(key, area, QImage::Format_RGB32),
                           std::nullopt, area, opacity};
            if (drawn.cache.isNull()) {
                const QImage picture = SkinImageCache::decodeUnkept(bytes, path);
                drawn.average = CSkinImage::averageOf(picture);
                drawn.cache = CSkinImage::composed(picture, *drawn.average, area, opacity);
                if (!key.isEmpty() && wanted()) {
                    PictureCache::keep(key, drawn.cache);
                }
            }
            return drawn;
        },
        [this](Composed drawn) { m_composed = std::move(drawn); });
}

void CDialogBG::dropComposing() {
    // A drawing not begun yet is not made at all: a window sized for a large screen right after
    // its background was set would otherwise have its design-size drawing made (and kept) as well.
    m_composing.drop();
    m_composed.reset();
    m_composingSize = QSize();
}

void CDialogBG::receiveComposed() {
    if (std::optional<Composed> drawn = m_composing.take()) {
        m_composed = std::move(drawn);
    }
    m_composing = {};
}

bool CDialogBG::takeComposed() {
    receiveComposed();
    if (!m_composed) {
        return false;
    }
    const Composed composed = std::move(*m_composed);
    m_composed.reset();
    m_composingSize = QSize();
    if (composed.average) {
        m_averageColour = composed.average;
    }
    if (composed.size != size() || composed.opacity != m_opacity || composed.cache.isNull()) {
        return false;
    }
    m_cache = composed.cache;
    m_cacheValid = true;
    return true;
}

void CDialogBG::composeCache() {
    if (takeComposed()) {
        return;
    }
    if (m_background.isSet()) {
        m_cache = m_background.composedOver(averageColour(), size(), m_opacity);
        // The cache is all that is painted; the picture is read again should the size change.
        m_background.releasePixels();
    } else {
        m_cache = QImage(size(), QImage::Format_RGB32);
        m_cache.fill(palette().color(backgroundRole()));
    }
    m_cacheValid = true;
}

ColorRef CDialogBG::averageColour() const {
    if (!m_averageColour) {
        const std::optional<Composed> drawn = m_composed ? m_composed : m_composing.peek();
        m_averageColour = drawn ? drawn->average : std::nullopt;
    }
    if (!m_averageColour) {
        m_averageColour = m_background.hasPixels() ? m_background.averageColour() : 0;
    }
    return *m_averageColour;
}

const QImage& CDialogBG::backgroundCache() {
    if (!m_cacheValid || m_cache.size() != size()) {
        composeCache();
    }
    return m_cache;
}

void CDialogBG::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, backgroundCache());
}

double CDialogBG::skinScale() const {
    return m_designSize.isValid() ? fontGrowth(m_designSize, size()) : 1.0;
}

QSize CDialogBG::grownSize(QSize minimum, double widthShare, double heightShare, QSize area) {
    return {std::max(minimum.width(), static_cast<int>(widthShare * area.width())),
            std::max(minimum.height(), static_cast<int>(heightShare * area.height()))};
}

void CDialogBG::growTo(QSize size) {
    if (!m_designSize.isValid()) {
        m_designSize = this->size();
    }
    QSize reference = this->size();
    resize(size);
    // A hidden dialog gets its resize event only when shown.
    composeAtPresentSize();
    layOutFrom(reference);
}

void CDialogBG::layOutFrom(QSize& reference) {
    rescaleChildren(this, reference);
    scaleFonts(this, fontGrowth(m_designSize, size()));
}

void CDialogBG::centreWithoutShownParent() {
    const QWidget* parent = parentWidget();
    if (parent == nullptr || parent->window()->isVisible() || testAttribute(Qt::WA_Moved)) {
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void CDialogBG::setVisible(bool visible) {
    if (visible) {
        // The application's events pass the dialog's filter from its first showing on. Not from
        // its construction: a derived dialog makes its controls before its own members exist, and
        // the events of that would reach its filter.
        if (!m_filtering) {
            qApp->installEventFilter(this);
            m_filtering = true;
        }
        if (!m_ownSize.isValid()) {
            m_ownSize = size();
            m_layoutSize = m_ownSize;
            if (!m_designSize.isValid()) {
                m_designSize = m_ownSize;
            }
            centreWithoutShownParent();
        }
        // Minimum = maximum size hints: the window keeps its size wherever it can.
        setFixedSize(m_ownSize);
    }
    QDialog::setVisible(visible);
}

void CDialogBG::composeAtPresentSize() {
    // Sized for the screen while it sets itself up: the worker draws the background again at
    // the new size, beside the rest of the set-up, instead of the first paint doing it.
    if (m_composingSize.isValid() && m_composingSize != size()) {
        startComposing(size());
    }
}

void CDialogBG::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_cacheValid = false;
    composeAtPresentSize();
    // A window system that ignores the hints (a tiling one that does not float fixed windows)
    // gives the dialog another size: lay the children out for it, so that none stays outside the
    // part of the picture it belongs to.
    if (m_layoutSize.isValid() && size() != m_layoutSize) {
        const QSize from = m_layoutSize;
        layOutFrom(m_layoutSize);
        relaidOut(from);
    }
    update();
}

void CDialogBG::relaidOut(QSize /*from*/) {}

void CDialogBG::addKeyFilter(int key, std::function<void()> callback) {
    m_keyFilter.push_back({key, std::move(callback)});
}

bool CDialogBG::captureKey(QKeyEvent* /*event*/) {
    return false;
}

bool CDialogBG::filterKey(QKeyEvent* event, QWidget* target) {
    if (captureKey(event)) {
        return true;
    }
    const bool enter = isEnterKey(*event);
    const CWidgetBase* control = CWidgetBase::of(target);
    if (enter && control != nullptr && control->takesEnter()) {
        return false;
    }
    if (enter && pressDefaultButton(*event)) {
        return true;
    }
    const auto entry = std::find_if(m_keyFilter.begin(), m_keyFilter.end(),
                                    [event](const KeyFilterEntry& e) { return e.key == event->key(); });
    if (entry == m_keyFilter.end()) {
        return false;
    }
    if (entry->callback) {
        entry->callback();
    }
    return true;
}

bool CDialogBG::pressDefaultButton(const QKeyEvent& event) {
    QAbstractButton* button = m_defaultButton;
    if (button == nullptr || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    // A held key presses once; the click comes with the release, so that a release reaching the
    // window beneath once the dialog has closed finds no press of its own there.
    if (!event.isAutoRepeat()) {
        button->setDown(true);
        m_defaultButtonArmed = true;
    }
    return true;
}

bool CDialogBG::releaseDefaultButton(const QKeyEvent& event) {
    if (!m_defaultButtonArmed || !isEnterKey(event) || event.isAutoRepeat()) {
        return false;
    }
    m_defaultButtonArmed = false;
    if (QAbstractButton* button = m_defaultButton) {
        button->setDown(false);
        button->click();
    }
    return true;
}

bool CDialogBG::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == this || isAncestorOf(widget)) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress) {
                return filterKey(keyEvent, widget);
            }
            if (releaseDefaultButton(*keyEvent)) {
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogBG::mousePressEvent(QMouseEvent* event) {
    if (!m_draggable || event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    if (window != nullptr && window->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CDialogBG::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CDialogBG::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace quillLib
