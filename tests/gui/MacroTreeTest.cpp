// The macro library in the skinned tree: what fillMacroTree shows, the images, the selected
// macro or folder, releasing items, and the signals the owner gets.
#include "gui/macro/MacroTree.h"

#include "CQuillTreeCtrl.h"
#include "GuiTestSupport.h"
#include "TempFolder.h"
#include "gui/macro/MacroTreeWidgetItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

using quillLib::CQuillTreeCtrl;

namespace fs = std::filesystem;

namespace {

/// "text image" per item, depth first, children indented by two spaces.
QStringList describe(const QTreeWidgetItem* parent, int depth = 0) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* item = parent->child(i);
        // Each entry is two spaces per level of depth, the item's text, a space and its image
        // index, so "rpg" one level down becomes "  rpg 0".
        out << QString(depth * 2, ' ') + item->text(0) + ' ' +
                   QString::number(CQuillTreeCtrl::itemImage(item));
        // The children are appended straight after their parent, so the list follows the tree from
        // top to bottom in depth-first order.
        out << describe(item, depth + 1);
    }
    return out;
}

QTreeWidgetItem* findItem(const CQuillTreeCtrl& tree, const QString& text) {
    // MatchRecursive searches every level, and the first match is returned, so these tests rely on
    // every shown name in the fixture library being unique.
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Builds macro slots that hold the given paths, one slot per path from index 0, in order.
qx::MacroSlots slotsHolding(const std::vector<fs::path>& paths) {
    qx::MacroSlots held{};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Codes count up from kFirstMacroCode, so the third path gets kFirstMacroCode + 2.
        held[i].code = qx::kFirstMacroCode + static_cast<int>(i);
        const std::string& text = paths[i].native();
        // Only the path's bytes are copied; whatever follows them in the array is left as held{}
        // set it.
        std::copy(text.begin(), text.end(), held[i].path.begin());
    }
    return held;
}

} // namespace

class TestMacroTree : public QObject {
    Q_OBJECT
private:
    // m_root is initialised from m_temp, so m_temp must stay declared before it.
    qx::test::TempFolder m_temp{"macrotree"};
    fs::path m_root = m_temp.path() / "KeyboardNum61";

    // The files are left empty because the tree is built from names and folders alone.
    void makeFile(const std::string& relative) {
        fs::create_directories((m_root / relative).parent_path());
        qx::test::writeText(m_root / relative, "");
    }
    fs::path at(const char* relative) const { return m_root / relative; }

private slots:
    // Builds one library for all tests: nested folders, a name with two dots, a file with another
    // extension (paste.xq), a folder whose name has a dot (x.y) and a folder with no macros.
    void initTestCase() {
        qx::guitest::initGuiTest();
        for (const char* f :
             {"Games/shooter.qx", "Games/rpg/heal.qx", "Games/rpg/buff.v2.qx", "Office/copy.qx",
              "Office/paste.xq", "Office/sign.qx", "hello.qx", "x.y/z.qx"}) {
            makeFile(f);
        }
        fs::create_directories(m_root / "Empty");
    }

    void fillShows_data() {
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QStringList>("expected");
        // Names lose everything from their last dot, folders included ("x.y" shows as "x").
        // Siblings sort by name without regard to case, with folders and macros mixed. Folders get
        // image 0 and macros image 3.
        const QStringList all = {"Empty 0",     "Games 0", "  rpg 0",  "    buff.v2 3", "    heal 3",
                                 "  shooter 3", "hello 3", "Office 0", "  copy 3",      "  paste 3",
                                 "  sign 3",    "x 0",     "  z 3"};
        // With nothing in use, every macro has image 3.
        QTest::newRow("editor, nothing in use") << QStringList{} << true << all;
        // With showAll false and two slots in use, everything is still listed, and the two macros
        // in use get image 2.
        QTest::newRow("picker, two in use: everything, two marked")
            << QStringList{"Games/rpg/heal.qx", "Office/copy.qx"} << false
            << QStringList{"Empty 0",     "Games 0", "  rpg 0",  "    buff.v2 3", "    heal 2",
                           "  shooter 3", "hello 3", "Office 0", "  copy 2",      "  paste 3",
                           "  sign 3",    "x 0",     "  z 3"};
        // With five in use, only those macros and the folders above them are listed, so Empty,
        // shooter, buff.v2 and paste are gone.
        QTest::newRow("picker, five in use: only those and their folders")
            << QStringList{"Games/rpg/heal.qx", "Office/copy.qx", "Office/sign.qx", "hello.qx", "x.y/z.qx"}
            << false << QStringList{"Games 0",  "  rpg 0",  "    heal 2", "hello 2", "Office 0",
                                    "  copy 2", "  sign 2", "x 0",        "  z 2"};
    }
    void fillShows() {
        QFETCH(QStringList, used);
        QFETCH(bool, showAll);
        QFETCH(QStringList, expected);
        std::vector<fs::path> paths;
        for (const QString& relative : used) {
            // Slots hold full paths, so the relative names are made absolute under m_root.
            paths.push_back(m_root / relative.toStdString());
        }
        const qx::MacroSlots held = slotsHolding(paths);
        CQuillTreeCtrl tree(nullptr, 1038);
        QVERIFY(qx::fillMacroTree(tree, nullptr, m_root, &held, showAll));
        // Comparing the whole listing also checks the order and the depth of every item.
        QCOMPARE(describe(tree.invisibleRootItem()), expected);
    }

    void itemsCarryTheirData() {
        CQuillTreeCtrl tree;
        qx::fillMacroTree(tree, nullptr, m_root, nullptr, true);
        const qx::MacroTreeItem* buff = qx::macroTreeItem(findItem(tree, "buff.v2"));
        QVERIFY(buff != nullptr);
        QCOMPARE(buff->path, at("Games/rpg/buff.v2.qx"));
        // The folder carries a trailing separator, and comparing the native strings pins that
        // exact form.
        QCOMPARE(buff->folder.native(), at("Games/rpg").native() + "/");
        QTreeWidgetItem* plain = tree.insertItem("plain", 0);
        // An item that fillMacroTree did not create carries no macro data, and setMacroTreeItem
        // refuses it.
        QVERIFY(qx::macroTreeItem(plain) == nullptr);
        QVERIFY(!qx::setMacroTreeItem(plain, {}));

        // What the library operations hand back goes into the tree as it is.
        QTreeWidgetItem* added =
            qx::insertMacroTreeItem(tree, findItem(tree, "rpg"),
                                    {at("Games/rpg/new.qx"), "new", buff->folder}, qx::MacroImage::MacroFree);
        // The new item is appended as the last child of rpg and is not sorted in among its
        // siblings.
        QCOMPARE(added->parent(), findItem(tree, "rpg"));
        QCOMPARE(added->parent()->indexOfChild(added), added->parent()->childCount() - 1);
        // MacroFree is the image that listed macros not in use get (3).
        QCOMPARE(CQuillTreeCtrl::itemImage(added), 3);
        // Setting the data also renames the shown text, so text and path stay in step.
        QVERIFY(qx::setMacroTreeItem(added, {at("Games/rpg/renamed.qx"), "renamed", buff->folder}));
        QCOMPARE(added->text(0), QStringLiteral("renamed"));
        QCOMPARE(qx::macroTreeItem(added)->path, at("Games/rpg/renamed.qx"));
    }

    void selectionPaths_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("folder");
        QTest::newRow("macro") << "heal"
                               << "Games/rpg/heal.qx"
                               << "";
        QTest::newRow("folder") << "rpg"
                                << ""
                                << "Games/rpg";
        // The folder path comes from the item's data, not its text: "x" resolves to x.y on disk.
        QTest::newRow("folder named with a dot") << "x"
                                                 << ""
                                                 << "x.y";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
    }
    void selectionPaths() {
        QFETCH(QString, select);
        QFETCH(QString, macro);
        QFETCH(QString, folder);
        CQuillTreeCtrl tree;
        qx::fillMacroTree(tree, nullptr, m_root, nullptr, true);
        // Selecting hello first checks that a later selection, or none, replaces it instead of
        // adding to it.
        tree.selectItem(findItem(tree, "hello")); // something selected before
        tree.selectItem(select.isEmpty() ? nullptr : findItem(tree, select));
        const auto expect = [this](const QString& relative) {
            // An empty expectation stands for a default-constructed path.
            return relative.isEmpty() ? fs::path() : m_root / relative.toStdString();
        };
        // A selected macro gives no folder path, and a selected folder gives no macro path, as the
        // rows show.
        QCOMPARE(qx::selectedMacroPath(tree), expect(macro));
        QCOMPARE(qx::selectedFolderPath(tree), expect(folder));
    }

    void freeAndRefill() {
        CQuillTreeCtrl tree;
        qx::fillMacroTree(tree, nullptr, m_root, nullptr, true);
        QTreeWidgetItem* games = findItem(tree, "Games");
        // Only the children are released; the Games item itself stays in the tree and is reused
        // below.
        qx::freeMacroTree(tree, games);
        QCOMPARE(games->childCount(), 0);
        qx::fillMacroTree(tree, games, at("Games"), nullptr, true);
        // Refilled from its own folder, Games gets the same subtree as before, indented from its
        // own depth.
        QCOMPARE(describe(games), (QStringList{"rpg 0", "  buff.v2 3", "  heal 3", "shooter 3"}));
        // A null parent releases every top-level item.
        qx::freeMacroTree(tree, nullptr);
        QCOMPARE(tree.topLevelItemCount(), 0);
        // An empty root path still counts as success and adds nothing.
        QVERIFY(qx::fillMacroTree(tree, nullptr, "", nullptr, true));
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    void skinImages() {
        QList<QPixmap> images;
        // A strip that cannot be loaded reports false and leaves the list untouched.
        QVERIFY(!qx::addSkinImages(images, "/no/such/strip.png"));
        QVERIFY(images.isEmpty());
        CQuillTreeCtrl tree;
        QVERIFY(qx::loadMacroTreeImages(tree));
        // Four 16 × 16 images cover the indices 0 to 3 used in the listings.
        QCOMPARE(tree.imageList().size(), 4);
        for (const QPixmap& image : tree.imageList()) {
            QCOMPARE(image.size(), QSize(16, 16));
            const QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // An opaque red pixel would mean the transparency key was not applied; a
                    // transparent one compares unequal to it.
                    QVERIFY2(pixels.pixel(x, y) != qRgb(255, 0, 0), "pure red must be transparent");
                }
            }
        }
    }

    void clicksReachTheOwner() {
        CQuillTreeCtrl tree(nullptr, 1038);
        tree.resize(184, 270);
        qx::fillMacroTree(tree, nullptr, m_root, nullptr, true);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy clicks(&tree, &CQuillTreeCtrl::clickedId);
        QSignalSpy expanded(&tree, &CQuillTreeCtrl::itemExpandedId);
        QTreeWidgetItem* hello = findItem(tree, "hello");
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(hello).center());
        QCOMPARE(clicks.size(), 1);
        // The signals carry the id given to the tree's constructor as their first argument, here
        // 1038.
        QCOMPARE(clicks[0][0].toInt(), 1038);
        QCOMPARE(clicks[0][1].value<QTreeWidgetItem*>(), hello);
        // A click also selects the item, so the selection helpers follow it.
        QCOMPARE(qx::selectedMacroPath(tree), at("hello.qx"));

        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(90, 260));
        QCOMPARE(clicks.size(), 2);
        // A click away from any item still reaches the owner, with a null item.
        QVERIFY(clicks[1][1].value<QTreeWidgetItem*>() == nullptr);

        QSignalSpy menus(&tree, &CQuillTreeCtrl::contextMenuId);
        const QPoint onHello = tree.visualItemRect(hello).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, onHello, tree.viewport()->mapToGlobal(onHello));
        QApplication::sendEvent(tree.viewport(), &menu);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0][1].value<QTreeWidgetItem*>(), hello);
        // The third argument is the global position of the event, not the viewport one.
        QCOMPARE(menus[0][2].toPoint(), tree.viewport()->mapToGlobal(onHello));

        // A double click as the window system delivers it: press, release, double click.
        QTreeWidgetItem* games = findItem(tree, "Games");
        QSignalSpy doubles(&tree, &CQuillTreeCtrl::doubleClickedId);
        // This local named at hides the member function at() for the rest of the method.
        const QPoint at = tree.visualItemRect(games).center();
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(tree.viewport(), &twice);
        QCOMPARE(doubles.size(), 1);
        QCOMPARE(doubles[0][1].value<QTreeWidgetItem*>(), games);
        QVERIFY(games->isExpanded());
        QCOMPARE(expanded.size(), 1);
        // The third argument is true because the item was expanded, not collapsed.
        QCOMPARE(expanded[0][2].toBool(), true);
    }

    void picture() {
        CQuillTreeCtrl tree(nullptr, 1038);
        tree.resize(184, 270);
        qx::loadMacroTreeImages(tree);
        // heal is in use, so it is drawn with image 2.
        const qx::MacroSlots held = slotsHolding({at("Games/rpg/heal.qx")});
        qx::fillMacroTree(tree, nullptr, m_root, &held, true);
        // Every item is expanded so that all of them are drawn and the shooter row is visible.
        tree.expandAll();
        tree.selectItem(findItem(tree, "shooter"));
        const QImage shot = tree.grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(0, 0, 0));
        const QRect selected = tree.visualItemRect(findItem(tree, "shooter"));
        bool highlighted = false;
        // Scans the selected row's middle line for the highlight colour and stops at the first
        // pixel that has it.
        for (int x = selected.left(); x < selected.right() && !highlighted; ++x) {
            highlighted = shot.pixelColor(x, selected.center().y()) == QColor(57, 161, 180);
        }
        QVERIFY2(highlighted, "the selected item's text is highlighted");
        qx::guitest::saveScreenshot(tree, "macro_tree");
    }

    /// Names in other scripts and a name wider than the tree, for people to look at.
    void pictureOfOddNames() {
        // A separate library, so these names do not change the listings the other tests expect.
        const qx::test::TempFolder library("macrotree_names");
        for (const char* name : {"宏/复制.qx", "Ελληνικά/μακροεντολή.qx",
                                 "Office/a macro whose name is wider than the tree.qx"}) {
            fs::create_directories((library.path() / name).parent_path());
            qx::test::writeText(library.path() / name, "");
        }
        CQuillTreeCtrl tree(nullptr, 1038);
        tree.resize(184, 120);
        qx::loadMacroTreeImages(tree);
        qx::fillMacroTree(tree, nullptr, library.path(), nullptr, true);
        tree.expandAll();
        // The non-Latin names appear with their extension dropped, found by exact match.
        QVERIFY(findItem(tree, QStringLiteral("复制")) != nullptr);
        QVERIFY(findItem(tree, QStringLiteral("μακροεντολή")) != nullptr);
        qx::guitest::saveScreenshot(tree, "macro_tree_names");
    }
};

// Runs initTestCase once and then each private slot as a test, with its _data rows where it has
// them.
QTEST_MAIN(TestMacroTree)
#include "MacroTreeTest.moc"
