// The keyboard picture as a screen reader sees it: a list of the keys on the picture, each named by
// its label, described by its function in the profile on show, selected while it is the picture's
// current key, and pressed as a click on it.
#include "gui/keyboard/KeyboardAccessible.h"

#include "GuiTestSupport.h"
#include "core/profile/ProfileConfig.h"
#include "gui/keyboard/CKeyboardPayer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

using qx::CKeyboardPayer;
namespace guitest = qx::guitest;

namespace {

constexpr int kEsc = 0;
constexpr int kK42 = 63; // not on the picture
constexpr int kEnter = 64;
constexpr int kK45 = 69; // not on the picture
constexpr int kSpace = 89;
constexpr int kKeysOnThePicture = qx::kKeyCount - 2;

/// The child of the picture's interface that stands for key number `key`.
QAccessibleInterface* keyChild(CKeyboardPayer& picture, int key) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&picture);
    const QString name = QString::fromLatin1(picture.keys()[static_cast<std::size_t>(key)].nameView());
    const QRect place(picture.mapToGlobal(picture.keyRect(key).topLeft()), picture.keyRect(key).size());
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child->text(QAccessible::Name) == name && child->rect() == place) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

class TestKeyboardAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        guitest::initGuiTest();
        qx::installAccessibility();
    }

    // First, before any test asks for a key: building, marking and showing the picture builds none.
    void keysAreBuiltOnlyWhenRead() {
        const int before = qx::accessibleKeysBuilt();
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        qx::ProfileConfig profile{};
        picture.refreshMarks(profile, CKeyboardPayer::NormalView);
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        QCOMPARE(qx::accessibleKeysBuilt(), before);
        // Each key when it is read: Esc is the first.
        QVERIFY(keyChild(picture, kEsc) != nullptr);
        QCOMPARE(qx::accessibleKeysBuilt(), before + 1);
    }

    void listsTheKeysOnThePictureInTableOrder() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&picture);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), kKeysOnThePicture);
        int previous = -1;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* child = list->child(i);
            QCOMPARE(child->role(), QAccessible::ListItem);
            QCOMPARE(child->parent(), list);
            QCOMPARE(list->indexOfChild(child), i);
            // Its place is a key's, and that key comes after the previous child's.
            const QPoint centre = picture.mapFromGlobal(child->rect().center());
            const int key = picture.keyAt(centre);
            QVERIFY2(key > previous, qPrintable(child->text(QAccessible::Name)));
            QVERIFY(key != kK42 && key != kK45);
            QCOMPARE(child->text(QAccessible::Name),
                     QString::fromLatin1(picture.keys()[static_cast<std::size_t>(key)].nameView()));
            QCOMPARE(list->childAt(child->rect().center().x(), child->rect().center().y()), child);
            previous = key;
        }
    }

    void describesWhatEachKeyDoes() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        qx::ProfileConfig profile{};
        profile.keys[kEsc] = 212 | (0x04 << 8); // Ctrl + Shift + A
        profile.keys[kSpace] = 0xF6;            // volume up
        picture.refreshMarks(profile, CKeyboardPayer::NormalView);
        QCOMPARE(keyChild(picture, kEsc)->text(QAccessible::Description), QStringLiteral("Ctrl + Shift + A"));
        QCOMPARE(keyChild(picture, kSpace)->text(QAccessible::Description), QStringLiteral("Volume up"));
        QCOMPARE(keyChild(picture, kEnter)->text(QAccessible::Description), QStringLiteral("Default"));
        // The game view describes the same functions.
        profile.keys[kSpace] = 0;
        picture.refreshMarks(profile, CKeyboardPayer::GameView);
        QCOMPARE(keyChild(picture, kSpace)->text(QAccessible::Description), QStringLiteral("Default"));
    }

    void pressClicksTheKeyAndSelectsIt() {
        CKeyboardPayer picture;
        picture.resize(qx::kDesignPictureWidth, qx::kDesignPictureHeight);
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        QSignalSpy clicks(&picture, &CKeyboardPayer::clickedId);
        QAccessibleInterface* enter = keyChild(picture, kEnter);
        QVERIFY(enter->state().selectable);
        QVERIFY(!enter->state().selected);
        QAccessibleActionInterface* actions = enter->actionInterface();
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), CKeyboardPayer::kControlId);
        QCOMPARE(picture.hoverIndex(), kEnter);
        QCOMPARE(picture.clickedKey(), kEnter); // the owner reads the clicked key from here
        QVERIFY(enter->state().selected);
        QVERIFY(!keyChild(picture, kSpace)->state().selected);
    }
};

QTEST_MAIN(TestKeyboardAccessible)
#include "KeyboardAccessibleTest.moc"
