/*
 * Exposes the keyboard picture to assistive tools as a list whose children are the keys drawn on
 * the picture. Qt asks the installed factory for the picture's interface, and that interface
 * builds each key's interface on first request and registers it under an id. When the marks or the
 * current key change, the picture calls the announce functions, which send description and focus
 * events only for key interfaces already built.
 */
#include "gui/keyboard/KeyboardAccessible.h"

#include "QuillAccessible.h"
#include "core/profile/KeyFunctionView.h"
#include "gui/keyboard/CKeyboardPayer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <vector>

namespace qx {

namespace {

// Counts each key interface built since start; accessibleKeysBuilt reads it.
std::atomic<int> g_keysBuilt{0};

/// One key of the picture. It lives as long as the picture's interface, which deletes it.
class AccessibleKey : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `key` is an index into the picture's key table; QPointer makes isValid false once the
    // picture widget is deleted.
    AccessibleKey(CKeyboardPayer* picture, int key) : m_picture(picture), m_key(key) {}

    bool isValid() const override { return !m_picture.isNull(); }
    // A key has no QObject of its own; Qt reaches it through the id under which the parent
    // registered it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_picture->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_picture); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        // The name comes from the key table; the description is the key's function in the profile
        // last given to refreshMarks, empty before the first.
        if (t == QAccessible::Name) {
            return QString::fromLatin1(m_picture->keys()[static_cast<std::size_t>(m_key)].nameView());
        }
        if (t == QAccessible::Description && m_picture->profile() != nullptr) {
            return QString::fromStdString(keyFunctionText(*m_picture->profile(), m_key));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // keyRect is in the control's pixels; mapping its corner to global gives the screen
        // coordinates assistive tools use, with the size unchanged.
        const QRect key = m_picture->keyRect(m_key);
        return {m_picture->mapToGlobal(key.topLeft()), key.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        // The current key: the one the arrow keys moved to or the last one clicked.
        state.selected = m_picture->currentKey() == m_key;
        state.focused = state.selected && m_picture->hasFocus();
        state.invisible = !m_picture->isVisible();
        state.disabled = !m_picture->isEnabled();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered, and press is its one action.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& actionName) override {
        // Any other action name, or a disabled picture, does nothing.
        if (actionName != pressAction() || !m_picture->isEnabled()) {
            return;
        }
        // The window reads the clicked key from the picture's hover key.
        m_picture->setHoverIndex(m_key);
        // A click at the key's centre goes through the picture's mouse handling, so the key
        // becomes current and the owner hears clickedId as for a real click.
        quillLib::postClick(m_picture, m_picture->keyRect(m_key).center());
    }

private:
    QPointer<CKeyboardPayer> m_picture;
    int m_key;
};

// A List whose children are only the keys with a rectangle when the interface was made.
class AccessibleKeyboardPicture : public QAccessibleWidget {
public:
    explicit AccessibleKeyboardPicture(CKeyboardPayer* picture)
        : QAccessibleWidget(picture, QAccessible::List) {
        // The keys are gathered once, here.
        for (int key = 0; key < kKeyCount; ++key) {
            if (!picture->keyRect(key).isEmpty()) {
                m_keys.push_back(key);
            }
        }
        // An id of 0 marks a child whose interface has not been built yet.
        m_children.resize(m_keys.size(), 0);
    }

    ~AccessibleKeyboardPicture() override {
        // Each built key was registered with QAccessible; deleting its id ends it together with
        // the picture's interface.
        for (const QAccessible::Id id : m_children) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override { return static_cast<int>(m_keys.size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // m_children is mutable so that the const child() can build and remember an id: the first
        // child(3) registers key m_keys[3], and later calls return that same interface.
        QAccessible::Id& id = m_children[static_cast<std::size_t>(index)];
        if (id == 0) {
            ++g_keysBuilt;
            id = QAccessible::registerAccessibleInterface(
                new AccessibleKey(picture(), m_keys[static_cast<std::size_t>(index)]));
        }
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i] != 0 && QAccessible::accessibleInterface(m_children[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // keyAt gives -1 for a point outside every key, which matches no entry, so the result is
        // null.
        const int key = picture()->keyAt(picture()->mapFromGlobal(QPoint(x, y)));
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == key) {
                return child(static_cast<int>(i));
            }
        }
        return nullptr;
    }

    /// The interface of a key of the picture, null for a key not on it.
    QAccessibleInterface* childForKey(int key) const {
        const auto it = std::find(m_keys.begin(), m_keys.end(), key);
        return it != m_keys.end() ? child(static_cast<int>(it - m_keys.begin())) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        // Only while the picture has the focus; a current key of -1 or one not on the picture
        // gives null.
        return picture()->hasFocus() ? childForKey(picture()->currentKey()) : nullptr;
    }

    /// The keys' interfaces built so far.
    std::vector<QAccessibleInterface*> builtChildren() const {
        // Only built keys are listed, so announcing never builds the rest.
        std::vector<QAccessibleInterface*> built;
        for (const QAccessible::Id id : m_children) {
            if (id != 0) {
                built.push_back(QAccessible::accessibleInterface(id));
            }
        }
        return built;
    }

private:
    CKeyboardPayer* picture() const { return static_cast<CKeyboardPayer*>(widget()); }

    std::vector<int> m_keys; ///< the key number of each child
    mutable std::vector<QAccessible::Id> m_children;
};

QAccessibleInterface* keyboardFactory(const QString& className, QObject* object) {
    // Qt passes the class name from the meta object, namespace included.
    if (className != QLatin1String("qx::CKeyboardPayer")) {
        return nullptr;
    }
    return new AccessibleKeyboardPicture(static_cast<CKeyboardPayer*>(object));
}

} // namespace

void installAccessibility() {
    quillLib::installAccessibleFactory();
    // The static local installs the Qt factory once however often this is called; quillLib's own
    // factory install runs on every call.
    static const bool installed = [] {
        QAccessible::installFactory(keyboardFactory);
        return true;
    }();
    (void)installed;
}

int accessibleKeysBuilt() {
    return g_keysBuilt.load();
}

void announceKeyFunctions(CKeyboardPayer* picture) {
    // Without an active accessibility client no events are sent.
    if (!QAccessible::isActive()) {
        return;
    }
    auto* iface = dynamic_cast<AccessibleKeyboardPicture*>(QAccessible::queryAccessibleInterface(picture));
    if (iface == nullptr) {
        return;
    }
    // Each key a client has seen may now have another function text, so each is told its
    // description changed.
    for (QAccessibleInterface* key : iface->builtChildren()) {
        QAccessibleEvent event(key, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void announceCurrentKey(CKeyboardPayer* picture) {
    // Nothing is said while the picture lacks the focus, since no key of it is focused then.
    if (!QAccessible::isActive() || !picture->hasFocus()) {
        return;
    }
    auto* iface = dynamic_cast<AccessibleKeyboardPicture*>(QAccessible::queryAccessibleInterface(picture));
    QAccessibleInterface* key = iface != nullptr ? iface->childForKey(picture->currentKey()) : nullptr;
    if (key == nullptr) {
        return;
    }
    // A screen reader follows the focus: the key the arrows moved to is said as it is reached.
    QAccessibleEvent event(key, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace qx
