// What the skinned controls tell assistive technology: the role of what each does, its name, its
// states, and actions that do what a click does.
#include "QuillAccessible.h"

#include "CDialogBG.h"
#include "CQuillButton.h"
#include "CQuillButtonEx.h"
#include "CQuillCheckButton.h"
#include "CQuillColorBoard.h"
#include "CQuillComBox.h"
#include "CQuillImageButton.h"
#include "CQuillPicture.h"
#include "CQuillRadioButton.h"
#include "CQuillSlider.h"
#include "CQuillTabButton.h"
#include "CQuillText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using namespace quillLib;

namespace {

using Make = std::function<QWidget*(QWidget* parent)>;

// Qt's accessibility framework can return a null interface for a widget with none; only the role
// test checks for that, and the other tests rely on the factory that initTestCase installs.
QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The interface is dereferenced without a null check, so this is only for widgets that have one.
// An interface with no action part gives an empty list, so a later contains() fails instead of
// crashing.
QStringList actionsOf(QWidget* widget) {
    QAccessibleActionInterface* actions = accessibleOf(widget)->actionInterface();
    return actions != nullptr ? actions->actionNames() : QStringList();
}

} // namespace

// Both types must be known to the meta-type system before they can be QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(QAccessible::Role)

class TestQuillAccessible : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test function, so every interface queried below comes through the
    // factory installed here.
    void initTestCase() { installAccessibleFactory(); }

    // Each row builds one control on a given parent, then states the role it must report and
    // whether its state says checkable.
    void roleFollowsWhatTheControlDoes_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<bool>("checkable");
        // Wraps newRow so each row is one call taking a name, a builder, a role and a checkable
        // flag.
        const auto row = [](const char* name, Make make, QAccessible::Role role, bool checkable) {
            QTest::newRow(name) << make << role << checkable;
        };
        row(
            "plain button", [](QWidget* p) { return new CQuillButton(p); }, QAccessible::Button, false);
        row(
            "image button", [](QWidget* p) { return new CQuillImageButton(p); }, QAccessible::Button, false);
        row(
            "drawn button", [](QWidget* p) { return new CQuillButtonEx(p); }, QAccessible::Button, false);
        row(
            "check box", [](QWidget* p) { return new CQuillCheckButton(p); }, QAccessible::CheckBox, true);
        row(
            "radio button", [](QWidget* p) { return new CQuillRadioButton(p); }, QAccessible::RadioButton,
            true);
        row(
            "tab", [](QWidget* p) { return new CQuillTabButton(p, 7); }, QAccessible::PageTab, false);
        row(
            "hue strip", [](QWidget* p) { return new CQuillColorBoard(p); }, QAccessible::ColorChooser,
            false);
        row(
            "picture", [](QWidget* p) { return new CQuillPicture(p); }, QAccessible::Graphic, false);
        // Qt's own interfaces, which fit these.
        row(
            "slider", [](QWidget* p) { return new CQuillSlider(p); }, QAccessible::Slider, false);
        row(
            "static text", [](QWidget* p) { return new CQuillText(p); }, QAccessible::StaticText, false);
    }
    // The control is never shown; its role and state come from the interface alone. It belongs to
    // the stack-allocated parent, which deletes it when the test returns.
    void roleFollowsWhatTheControlDoes() {
        QFETCH(Make, make);
        QFETCH(QAccessible::Role, role);
        QFETCH(bool, checkable);
        QWidget parent;
        QWidget* control = make(&parent);
        QAccessibleInterface* iface = accessibleOf(control);
        QVERIFY(iface != nullptr);
        // The role has to match exactly, so two roles that look alike still count as a failure.
        QCOMPARE(iface->role(), role);
        QCOMPARE(bool(iface->state().checkable), checkable);
    }

    // A button's name comes from its text with the mnemonic ampersand dropped ("&Apply" gives
    // "Apply"). A button with no text uses the name it was given, non-ASCII text included, and a
    // renamed button reports its new name on the next query.
    void nameIsTheTextOrTheGivenName() {
        QWidget parent;
        auto* text = new CQuillImageButton(&parent);
        text->setText(QStringLiteral("&Apply"));
        auto* icon = new CQuillImageButton(&parent);
        icon->setAccessibleName(QStringLiteral("Close"));
        QCOMPARE(accessibleOf(text)->text(QAccessible::Name), QStringLiteral("Apply"));
        QCOMPARE(accessibleOf(icon)->text(QAccessible::Name), QStringLiteral("Close"));
        icon->setAccessibleName(QStringLiteral("关闭"));
        QCOMPARE(accessibleOf(icon)->text(QAccessible::Name), QStringLiteral("关闭"));
    }

    // The label comes from setAccessibleName and the value is the current row. The text interface
    // reads that row: "Breathing" has 9 characters, so text(0, 9) is all of it.
    void dropDownListIsNamedByItsLabelAndGivesItsRow() {
        QWidget parent;
        auto* list = new CQuillComBox(&parent);
        list->addItems({QStringLiteral("Rainbow Wave"), QStringLiteral("Breathing")});
        list->setCurrentIndex(1);
        list->setAccessibleName(QStringLiteral("Lighting effect"));
        QAccessibleInterface* iface = accessibleOf(list);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Lighting effect"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Breathing"));
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Breathing"));
        list->setCurrentIndex(0);
        // After the row changes, the same text interface already reads the new row; an end of -1
        // is expected to give all of "Rainbow Wave".
        QCOMPARE(text->text(0, -1), QStringLiteral("Rainbow Wave"));
        // The list's only accessible child is its popup view, and indexOfChild has to find that
        // child at 0.
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface* rows = iface->child(0);
        QCOMPARE(rows->object(), static_cast<QObject*>(list->view()));
        QCOMPARE(iface->indexOfChild(rows), 0);
    }

    // Each row gives an action name and whether the button must be checked afterwards. A check box
    // ends up checked whether it is toggled or pressed.
    void pressActsAsAClick_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("push button") << Make([](QWidget* p) { return new CQuillImageButton(p); })
                                     << QAccessibleActionInterface::pressAction() << false;
        QTest::newRow("check box toggled") << Make([](QWidget* p) { return new CQuillCheckButton(p); })
                                           << QAccessibleActionInterface::toggleAction() << true;
        QTest::newRow("check box pressed") << Make([](QWidget* p) { return new CQuillCheckButton(p); })
                                           << QAccessibleActionInterface::pressAction() << true;
    }
    void pressActsAsAClick() {
        QFETCH(Make, make);
        QFETCH(QString, action);
        QFETCH(bool, checkedAfter);
        CDialogBG dialog;
        // The cast holds only because every builder in the rows above makes a subclass of
        // CQuillButtonBase.
        auto* button = static_cast<CQuillButtonBase*>(make(&dialog));
        button->setGeometry(10, 10, 80, 20);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy clicks(button, &CQuillButtonBase::clickedId);
        // The action has to be listed before it is performed, so a control that runs an action it
        // does not list still fails here.
        QVERIFY(actionsOf(button).contains(action));
        accessibleOf(button)->actionInterface()->doAction(action);
        // The click comes from the event loop, so a dialog it opens does not hold up the caller.
        QCOMPARE(clicks.count(), 0);
        // Waits on the event loop, up to QTRY's timeout, for the queued click to arrive exactly
        // once.
        QTRY_COMPARE(clicks.count(), 1);
        if (checkedAfter) {
            QVERIFY(button->isChecked());
            QVERIFY(accessibleOf(button)->state().checked);
        }
    }

    // Presses a disabled button, then checks that it never sends clickedId.
    void disabledButtonIgnoresPress() {
        CDialogBG dialog;
        auto* button = new CQuillImageButton(&dialog);
        button->setGeometry(10, 10, 80, 20);
        button->setEnabled(false);
        // Pressed after the disabled one: its click comes from the event loop after any click
        // the disabled one's press could have queued.
        auto* witness = new CQuillImageButton(&dialog);
        witness->setGeometry(10, 40, 80, 20);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy clicks(button, &CQuillButtonBase::clickedId);
        QSignalSpy witnessClicks(witness, &CQuillButtonBase::clickedId);
        accessibleOf(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        accessibleOf(witness)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Once the witness's click has arrived, any click queued by the disabled button would
        // already have come, so a count of 0 proves there was none.
        QTRY_COMPARE(witnessClicks.count(), 1);
        QCOMPARE(clicks.count(), 0);
    }

    // The two tabs share a parent, so selecting one must clear the other's selected state, in
    // either order.
    void selectedTabIsTheSelectedOne() {
        QWidget parent;
        auto* first = new CQuillTabButton(&parent, 11);
        auto* second = new CQuillTabButton(&parent, 12);
        first->select();
        QVERIFY(accessibleOf(first)->state().selected);
        QVERIFY(!accessibleOf(second)->state().selected);
        second->select();
        QVERIFY(!accessibleOf(first)->state().selected);
        QVERIFY(accessibleOf(second)->state().selected);
    }
};

// Builds main(), which creates the application and runs the private slots in order; the moc
// include supplies the meta-object for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestQuillAccessible)
#include "QuillAccessibleTest.moc"
