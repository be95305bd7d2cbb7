/*
 * Gives screen readers roles, states and actions for the skinned widgets through a Qt
 * accessibility factory that picks an interface by class name. Button classes take their role from
 * a table, and their press and toggle actions go through postClick(), which queues a synthetic
 * left click. The drop-down list exposes its popup view as its only child and its current row as
 * read-only text. Colour boards and pictures get plain widget interfaces with a fitting role.
 * installAccessibleFactory() registers the factory once, before the first window.
 */
#include "QuillAccessible.h"

#include "CQuillComBox.h"
#include "CQuillPicture.h"
#include "CQuillTabButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <array>

namespace quillLib {

namespace {

/// The skinned buttons by class, most derived first; a class Qt's class walk does not find here
/// (a window's own subclass) is met again under its base's name.
struct ButtonKind {
    // Matched exactly against the class name Qt hands the factory, namespace included.
    const char* className;
    // Decides which states and actions AccessibleQuillButton adds.
    QAccessible::Role role;
};
// The factory stops at the first entry whose name matches.
constexpr std::array<ButtonKind, 6> kButtonKinds{{
    {"quillLib::CQuillTabButton", QAccessible::PageTab},
    {"quillLib::CQuillCheckButton", QAccessible::CheckBox},
    {"quillLib::CQuillRadioButton", QAccessible::RadioButton},
    {"quillLib::CQuillImageButton", QAccessible::Button},
    {"quillLib::CQuillButton", QAccessible::Button},
    {"quillLib::CQuillButtonEx", QAccessible::Button},
}};

// Toggle roles report a checked flag and offer a toggle action besides press.
bool isToggle(QAccessible::Role role) {
    return role == QAccessible::CheckBox || role == QAccessible::RadioButton;
}

class AccessibleQuillButton : public QAccessibleWidget {
public:
    AccessibleQuillButton(QWidget* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    // An accessible name set on the widget wins; only an empty Name falls back to the button's
    // text, with mnemonic ampersands stripped, so "&Open" is read as "Open".
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            text = button()->text();
            text.remove(QLatin1Char('&'));
        }
        return text;
    }

    // Checked and selected states are worked out on each call rather than stored, so they always
    // follow the widget.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (isToggle(role())) {
            state.checkable = true;
            state.checked = button()->isChecked();
        } else if (role() == QAccessible::PageTab) {
            // The cast relies on the table giving PageTab only to CQuillTabButton; the tab counts
            // as selected while its own id equals the selected id.
            const auto* tab = static_cast<const CQuillTabButton*>(button());
            state.selectable = true;
            state.selected = tab->selectedId() == tab->controlId();
        }
        return state;
    }

    // Press comes first, then toggle for check boxes and radio buttons, then Qt's own widget
    // actions.
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (isToggle(role())) {
            names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        // A disabled button ignores every action, including the inherited ones.
        if (!button()->isEnabled()) {
            return;
        }
        if (actionName == pressAction() || actionName == toggleAction()) {
            // Press and toggle both become one queued click, so a dialog opened by the click does
            // not block the bus call that asked for it.
            postClick(button(), clickPoint());
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast assumes the factory builds this interface only for the table's button classes.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    /// A check box or radio button takes clicks on its box at the left, other buttons anywhere.
    QPoint clickPoint() const {
        const QRect area = button()->rect();
        if (isToggle(role())) {
            // The point is the centre of a square as tall as the button at its left edge; a
            // 20-pixel-high check box is clicked at (10, 10).
            return {area.height() / 2, area.height() / 2};
        }
        return area.center();
    }
};

/// A drop-down list, named by its label like every other control. Its current row is its text
/// (what a screen reader reads as the list's value) and the row its list holds as current. Qt's
/// own interface names a drop-down list on Linux by its current row instead, which leaves a list
/// without a label nameless.
class AccessibleQuillComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Only the factory builds this, for CQuillComBox widgets.
    explicit AccessibleQuillComboBox(QWidget* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Other texts, the Name among them, come from Qt's widget interface, so a label names the
        // list.
        if (t == QAccessible::Value) {
            return comboBox()->currentText();
        }
        return QAccessibleWidget::text(t);
    }

    // The popup's item view is the only child, at index 0; indexOfChild answers -1 for anything
    // else.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(comboBox()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == comboBox()->view() ? 0 : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The list counts as expanded while its popup view is visible.
        state.expanded = comboBox()->view()->isVisible();
        return state;
    }

    // Hands out the text interface so a screen reader can read the current row as text.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        // Press opens the popup as well.
        if (actionName == showMenuAction() || actionName == pressAction()) {
            // Queued: the list's popup must not hold up the caller.
            QMetaObject::invokeMethod(comboBox(), &QComboBox::showPopup, Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    // The current row as read-only text without a cursor or selection.
    QString text(int startOffset, int endOffset) const override {
        // A negative end reads to the end of the row: with "Blue", text(1, 3) is "lu" and text(1,
        // -1) is "lue".
        return current().mid(startOffset, endOffset < 0 ? -1 : endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(current().size()); }
    // No selection: both offsets come back as 0.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret stays at 0 and moving it does nothing.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // No character geometry is reported.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // A single run covering the whole row, with no attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The cast relies on the factory building this only for CQuillComBox.
    CQuillComBox* comboBox() const { return static_cast<CQuillComBox*>(widget()); }
    QString current() const { return comboBox()->currentText(); }
};

QAccessibleInterface* quillFactory(const QString& className, QObject* object) {
    // Anything that is not a widget gets no interface here, and Qt falls back to its own.
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    QAccessibleInterface* built = nullptr;
    // Buttons are looked up in the table first; a name found in neither the table nor the chain
    // below returns null.
    for (const ButtonKind& kind : kButtonKinds) {
        if (className == QLatin1String(kind.className)) {
            built = new AccessibleQuillButton(widget, kind.role);
            break;
        }
    }
    if (className == QLatin1String("quillLib::CQuillComBox")) {
        built = new AccessibleQuillComboBox(widget);
    } else if (className == QLatin1String("quillLib::CQuillColorBoard")) {
        built = new QAccessibleWidget(widget, QAccessible::ColorChooser);
    } else if (className == QLatin1String("quillLib::CQuillPicture")) {
        // Whether the picture is a GIF is read once, when the interface is built.
        const bool animated = static_cast<CQuillPicture*>(widget)->isGif();
        built = new QAccessibleWidget(widget, animated ? QAccessible::Animation : QAccessible::Graphic);
    }
    return built;
}

} // namespace

void installAccessibleFactory() {
    // A function-local static initialiser runs once, even with calls from several threads.
    static const bool installed = [] {
        QAccessible::installFactory(quillFactory);
        return true;
    }();
    (void)installed;
}

// Runs in the widget's event loop once control returns there. Press is sent with the left button
// held and release with no button held, as a real mouse reports them.
void postClick(QWidget* widget, QPoint pos) {
    QMetaObject::invokeMethod(
        widget,
        [target = QPointer<QWidget>(widget), pos] {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                // Checked before each event, because the press handler may destroy the widget.
                if (target.isNull()) {
                    return;
                }
                const Qt::MouseButtons held =
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                // The global position is worked out from where the widget is when the event is
                // sent.
                QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, held,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(target.data(), &event);
            }
        },
        Qt::QueuedConnection);
}

} // namespace quillLib
