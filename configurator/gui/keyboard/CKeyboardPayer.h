#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"
#include "Preloader.h"
#include "core/keyboard/KeyTable.h"
#include "gui/keyboard/KeyLegends.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace qx {

struct ProfileConfig;

/// The keyboard picture of the main window: the keyboard image stretched over the control,
/// a translucent fill over every marked key and a green frame around the key under the pointer.
/// It keeps its own key table (rectangles in the control's pixels) and changes only the keys'
/// marks and fill colours. A left click is reported to the owner with the control's id; the
/// owner reads clickedKey() to know which key was clicked. The keys' legends are printed over the
/// picture at the control's size (KeyLegends).
///
/// In the game view a press and a drag across keys paint them in the game key colour at once, as
/// a preview; letting go reports the stroke (strokePainted) in place of a click, and the owner
/// stores it as one edit.
///
/// From the keyboard: Tab reaches the picture, the arrow keys move its current key (marked with the
/// focus mark while the picture has the focus) and Enter, Return or Space act on it as a click.
class CKeyboardPayer : public QWidget, public quillLib::CWidgetBase {
    Q_OBJECT
public:
    static constexpr int kControlId = 1029;
    /// What the marks show: keys with a function of their own (normal) or game colours (game).
    enum View { NormalView = 0, GameView = 1 };

    explicit CKeyboardPayer(QWidget* parent = nullptr, const KeyTable& keys = keyTable());
    ~CKeyboardPayer() override;

    /// Takes a key table (its marks as they are) and makes every fill colour red.
    void bindKeyTable(const KeyTable& keys);
    KeyTable& keys() { return m_keys; }
    const KeyTable& keys() const { return m_keys; }

    /// Loads the keyboard picture (a skin name such as "keyboard61.png", or a path); false (and
    /// no picture) when the file gives no image.
    bool loadImage(const QString& path);
    bool hasImage() const { return m_picture.hasPixels(); }

    /// Sets the view and marks the keys from the profile: in the normal view every key that has
    /// an assignment, in red; in the game view every key with a game colour, in that colour.
    void refreshMarks(const ProfileConfig& profile, View view);
    View view() const { return m_view; }
    /// The profile the marks were last taken from; null before the first refreshMarks().
    const ProfileConfig* profile() const { return m_profile.get(); }
    void clearMarks();
    bool noneMarked() const;

    /// The key under the pointer, -1 for none.
    int hoverIndex() const { return m_hover; }
    /// Sets the hover key and repaints when it changed.
    void setHoverIndex(int index);
    /// The key the arrow keys move and Enter acts on, -1 before there is one.
    int currentKey() const { return m_current; }
    /// Makes `key` the current key (-1 for none) and repaints its mark.
    void setCurrentKey(int key);
    /// Acts on `key` as a click on it does: it becomes the current key and the owner hears clickedId.
    void activateKey(int key);
    /// The key of the last click or activation, -1 for none.
    int clickedKey() const { return m_clicked; }

    bool takesEnter() const override { return true; }

    /// The first key whose rectangle holds the point, -1 for none.
    int keyAt(QPoint point) const;
    /// A key's rectangle in the control, as hit-tested and painted; empty for keys not on the picture.
    QRect keyRect(int index) const;

    /// Opacity of a marked key's fill, of 255.
    static constexpr int kMarkAlpha = 127;
    static constexpr int kHoverPenWidth = 2;

signals:
    /// A left click on the control.
    void clickedId(int id);
    /// A drag in the game view went across these keys (more than one, each once, in order).
    void strokePainted(const std::vector<int>& keys);
    void currentKeyChanged(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    /// Adds the key to the stroke under way and shows it painted; nothing for -1 or a key in it.
    void extendStroke(int key);

    /// Where the current key's mark is drawn: around the key, clear of the hover frame.
    QRect currentMarkRect(int key) const;

    /// The picture as it is drawn: premultiplied once by the preloader, in place of the decoded
    /// pixels; waited for when it has not arrived by the first paint.
    const QImage& drawnPicture();
    /// Takes the premultiplied picture in place of the decoded one.
    void receivePicture(const QImage& premultiplied);

    KeyTable m_keys;
    quillLib::CSkinImage m_picture;
    quillLib::Preloaded<QImage> m_premultiplying;
    QImage m_drawnPicture;
    KeyLegends m_legends;
    View m_view = NormalView;
    std::unique_ptr<ProfileConfig> m_profile;
    int m_hover = -1;
    int m_current = -1;
    int m_clicked = -1;
    bool m_pressed = false;
    /// Keys of the game-view drag under way, in the order it met them.
    std::vector<int> m_stroke;
};

} // namespace qx
