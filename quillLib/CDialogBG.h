#pragma once

#include "CSkinImage.h"
#include "Colour.h"
#include "Preloader.h"

#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace quillLib {

/// Base of every skinned dialog: a picture from the skin folder as background (with its average
/// colour under it and an opacity), a cached copy of the painted background that transparent
/// controls draw behind themselves, a key filter, and dragging by any point that is not a child
/// control. Enter and Return go to the focused control when it takes them (a button as a press);
/// otherwise they press the dialog's default button, and without one the key filter swallows
/// them. Escape closes the dialog as its Cancel does (reject()).
class CDialogBG : public QDialog {
    Q_OBJECT
public:
    explicit CDialogBG(QWidget* parent = nullptr);
    ~CDialogBG() override;

    /// Loads the background picture (skin name or path), stores the opacity (percent, 0..100) and
    /// repaints. False when the picture has no pixels. A dialog that will be given another size
    /// before it is first shown (growTo()) names that size: the picture is then drawn at it from
    /// the start, beside the rest of the dialog's set-up.
    bool setBackground(const QString& skinName, int opacityPercent = 100, QSize sizeWhenShown = QSize());
    const CSkinImage& background() const { return m_background; }
    int backgroundOpacity() const { return m_opacity; }
    /// The picture's average colour, which shows through where the picture is blended or
    /// transparent; 0 without pixels. Worked out on first use: an opaque picture drawn whole
    /// never needs it.
    ColorRef averageColour() const;

    /// The painted background at the dialog's size; made on first use and kept until the picture
    /// or the size changes.
    const QImage& backgroundCache();
    bool isCacheValid() const { return m_cacheValid; }

    /// Adds an entry to the key filter: a key press of `key` anywhere in the dialog is swallowed,
    /// after calling `callback` when there is one.
    void addKeyFilter(int key, std::function<void()> callback = {});

    /// The size the dialog chose for itself: its size when it was first shown; invalid before.
    /// From then on the window system is told the size is fixed (minimum = maximum), so tiling
    /// window managers and compositors float the window instead of stretching it.
    QSize ownSize() const { return m_ownSize; }
    /// The size the children are laid out for (the window's size once it has been shown).
    QSize layoutSize() const { return m_layoutSize; }
    /// The size the controls and their fonts were designed for: the size before the dialog first
    /// grew (growTo) or was first shown.
    QSize designSize() const { return m_designSize; }

    /// How much larger than at its design size the dialog's controls are drawn: the smaller of the
    /// width and height growths (fontGrowth), 1 before it grew. Pictures that keep their shape
    /// (slider knobs) are drawn at their design size times this.
    double skinScale() const;

    /// `minimum` grown to the given shares of `area` (each computed in floating point and
    /// truncated), never below `minimum`: the size a window takes on a screen.
    static QSize grownSize(QSize minimum, double widthShare, double heightShare, QSize area);
    /// Before the dialog is first shown: gives it `size` and lays its controls out for it. Each
    /// control's edges are scaled by the new size over the present one (rescaleChildren) and each
    /// font by the dialog's growth from its design size (fontGrowth), so the dialog looks like
    /// its design size enlarged.
    void growTo(QSize size);

    void setVisible(bool visible) override;

    /// Whether Escape closes the dialog (on by default); a window that is no dialog turns it off,
    /// and Escape is then swallowed.
    void setCancelOnEscape(bool cancel) { m_cancelOnEscape = cancel; }
    bool cancelsOnEscape() const { return m_cancelOnEscape; }

    /// The button that Enter and Return press when the control with the focus does not take them
    /// itself (an edit, a list): down while the key is held, clicked once it is let go, as the
    /// buttons do with their own keys. None (the default) swallows those keys; a hidden or
    /// disabled default button is not pressed.
    void setDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    QAbstractButton* defaultButton() const { return m_defaultButton; }

    /// Whether pressing on a free point of the dialog drags it (on by default).
    void setDraggable(bool draggable) { m_draggable = draggable; }
    bool isDraggable() const { return m_draggable; }

protected:
    /// Called after a shown dialog was given another size than its children were laid out for
    /// and every child was rescaled to it (as rescaleChildren does); dialogs with content that
    /// does not follow its widget's geometry lay that out here. `from` is the previous size.
    virtual void relaidOut(QSize from);

    /// Dialogs that capture keys look at every key press in the dialog first; returning true
    /// consumes it, otherwise the key filter decides.
    virtual bool captureKey(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct KeyFilterEntry {
        int key;
        std::function<void()> callback;
    };

    bool filterKey(QKeyEvent* event, QWidget* target);
    /// Enter or Return that no focused control took: presses the default button, when there is one.
    bool pressDefaultButton(const QKeyEvent& event);
    /// The release of the Enter that pressed the default button: the click.
    bool releaseDefaultButton(const QKeyEvent& event);
    void composeCache();
    /// Lays the children out for the present size from the size they were laid out for.
    void layOutFrom(QSize& reference);
    /// A dialog whose parent window is not on show yet (the main window still setting itself
    /// up) is centred on the primary screen instead of on that hidden window.
    void centreWithoutShownParent();

    CSkinImage m_background;
    int m_opacity = 100;
    mutable std::optional<ColorRef> m_averageColour;
    /// The background drawn at the size and opacity it was asked for, with its average colour
    /// when the picture had to be decoded for it (not for a drawing read from the picture cache).
    struct Composed {
        QImage cache;
        std::optional<ColorRef> average;
        QSize size;
        int opacity = 0;
    };
    /// The background being drawn by the preloader, asked for when it was set (and again when the
    /// dialog changes size before its first paint), and what it delivered.
    Preloaded<Composed> m_composing;
    std::optional<Composed> m_composed;
    /// The size of the drawing asked for and not painted yet; invalid when there is none.
    QSize m_composingSize;
    /// Asks the preloader for the background at this size and the present opacity.
    void startComposing(QSize area);
    /// Forgets the drawing asked for; the preloader skips it when it has not begun it.
    void dropComposing();
    /// Asks again when the drawing asked for is of another size than the present one.
    void composeAtPresentSize();
    /// The drawing asked for, waiting for the preloader when it has not delivered it yet.
    void receiveComposed();
    /// Takes the preloader's drawing when there is one of the present size and opacity.
    bool takeComposed();
    QImage m_cache;
    bool m_cacheValid = false;
    std::vector<KeyFilterEntry> m_keyFilter;
    QPointer<QAbstractButton> m_defaultButton;
    bool m_defaultButtonArmed = false; ///< Enter pressed the default button and is still held
    bool m_draggable = true;
    bool m_cancelOnEscape = true;
    QSize m_ownSize;
    QSize m_layoutSize;
    QSize m_designSize;
    bool m_dragging = false;
    bool m_filtering = false; ///< the application's events pass eventFilter()
    QPoint m_dragOffset;
};

} // namespace quillLib
