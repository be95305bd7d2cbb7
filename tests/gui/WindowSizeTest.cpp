// Every window keeps its own size on every window system: it tells the window system that its
// size is fixed (so tiling window managers float it), a dialog stands over the window that opened
// it (its transient parent, which a Wayland compositor places it by), and a window that is given
// another size anyway lays its controls out for that size.
#include "CQuillImageButton.h"
#include "CQuillSlider.h"
#include "CWidgetBase.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "core/profile/LightModeList.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/keyboard/CKeyboardPayer.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace qx;
using Dlg = CQXKeyboardDriverDlg;

namespace {

/// The panels drawn into the main window's picture (bg.png, 1000 × 640), a pixel or two generous:
/// the title bar, the settings column, the keyboard picture's panel and the button panel below it.
const QRect kMainPanels[] = {
    QRect(QPoint(0, 0), QPoint(999, 100)),
    QRect(QPoint(13, 118), QPoint(292, 632)),
    QRect(QPoint(298, 118), QPoint(987, 547)),
    QRect(QPoint(298, 556), QPoint(987, 632)),
};

/// The screens people have, each with the main window's size on it (¾ × 85 %, at least the design
/// size); with QT_SCALE_FACTOR=2 a screen counts half its pixels, so 3840 × 2160 at 2 is 1920 × 1080.
/// A screen and the main window's size on it: 3/4 of its width and 85 % of its height (whole
/// pixels, rounded down), never below the design size of 1000 x 640.
struct ScreenRow {
    const char* name;
    ScreenSize screen;
    QSize window;
};
const ScreenRow kScreens[] = {
    {"1280x720 (design size)", {1280, 720}, QSize(1000, 640)},
    {"1366x768", {1366, 768}, QSize(1024, 652)},
    {"1920x1080", {1920, 1080}, QSize(1440, 918)},
    {"2560x1440", {2560, 1440}, QSize(1920, 1224)},
    {"3840x2160", {3840, 2160}, QSize(2880, 1836)},
};

/// Sizes a window manager may give a window that asked for a fixed size and was not floated.
const QSize kImposedSizes[] = {QSize(1333, 753), QSize(1000, 900), QSize(900, 560)};

/// Checks what a shown window tells the window system: minimum = maximum = its size, and for a
/// dialog the window that opened it as its transient parent.
void expectFixedSize(QWidget& window, QWidget* opener) {
    QWindow* handle = window.windowHandle();
    QVERIFY(handle != nullptr);
    QCOMPARE(handle->minimumSize(), window.size());
    QCOMPARE(handle->maximumSize(), window.size());
    if (opener != nullptr) {
        QVERIFY(handle->transientParent() != nullptr);
        QCOMPARE(handle->transientParent(), opener->window()->windowHandle());
    }
}

/// Gives a shown window another size, as a window manager that ignores the size hints does.
void imposeSize(QWidget& window, QSize size) {
    window.windowHandle()->setMinimumSize(QSize(0, 0));
    window.windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    window.windowHandle()->resize(size);
    QTRY_COMPARE(window.size(), size);
}

struct Placed {
    QWidget* control;
    QRect rect;
};

/// The window's visible controls and their rectangles.
std::vector<Placed> controlsOf(QWidget& window) {
    std::vector<Placed> controls;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisible()) {
            controls.push_back({child, child->geometry()});
        }
    }
    return controls;
}

/// Every visible widget inside `window`, at any depth, with its rectangle in window coordinates.
std::vector<Placed> visibleWidgetsOf(QWidget& window) {
    std::vector<Placed> widgets;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isWindow() && child->isVisibleTo(&window)) {
            widgets.push_back({child, QRect(child->mapTo(&window, QPoint(0, 0)), child->size())});
        }
    }
    return widgets;
}

QRect scaled(QRect rect, double rx, double ry) {
    return QRect(QPoint(static_cast<int>(rect.left() * rx), static_cast<int>(rect.top() * ry)),
                 QPoint(static_cast<int>((rect.right() + 1) * rx) - 1,
                        static_cast<int>((rect.bottom() + 1) * ry) - 1));
}

QString describe(const Placed& placed) {
    const QRect r = placed.control->geometry();
    if (const quillLib::CWidgetBase* skinned = quillLib::CWidgetBase::of(placed.control)) {
        return QStringLiteral("control %1 (%2) at %3,%4 %5x%6")
            .arg(skinned->controlId())
            .arg(placed.control->metaObject()->className())
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    }
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(placed.control->metaObject()->className(), placed.control->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

/// After the window got `size`, every control that was in part p of `parts` (rectangles at the
/// window's own size) lies in part p scaled to the new size, a pixel of rounding allowed.
void expectControlsInTheirParts(QWidget& window, const std::vector<Placed>& before, QSize own,
                                const std::function<QRect(const Placed&)>& partOf) {
    const double rx = static_cast<double>(window.width()) / own.width();
    const double ry = static_cast<double>(window.height()) / own.height();
    for (const Placed& placed : before) {
        const QRect part = partOf(placed);
        QVERIFY2(part.isValid(), qPrintable(QStringLiteral("in no panel: ") + describe(placed)));
        const QRect room = scaled(part, rx, ry).adjusted(-1, -1, 1, 1);
        QVERIFY2(room.contains(placed.control->geometry()),
                 qPrintable(describe(placed) + QStringLiteral(" is outside its panel, now %1,%2 %3x%4")
                                                   .arg(room.x())
                                                   .arg(room.y())
                                                   .arg(room.width())
                                                   .arg(room.height())));
    }
}

} // namespace

class WindowSizeTest : public guitest::MainWindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<Dlg> m_window;

    /// One window the program opens: how the main window opens it, and the dialog it opens it
    /// from (nullptr: the main window).
    struct Opening {
        const char* name;
        std::function<void(Dlg&)> open;
    };
    static const std::vector<Opening>& openings() {
        static const std::vector<Opening> table = {
            {"macro editor", [](Dlg& w) { w.OnBnClickedMacroEditor(); }},
            {"key-function dialog", [](Dlg& w) { w.keyboardPicture().activateKey(52); }},
            {"colour board", [](Dlg& w) { w.OnBnClickedLightColour(); }},
            {"message box", [](Dlg& w) { w.OnBnClickedFactoryReset(); }},
            {"progress dialog", [](Dlg& w) { w.OnBnClickedApply(); }},
        };
        return table;
    }

    /// Checks a shown dialog: its hints, its transient parent, and its controls at their places
    /// once it is given each of the imposed sizes.
    static void checkDialog(QDialog& dialog, QWidget* opener) {
        expectFixedSize(dialog, opener);
        const QSize own = dialog.size();
        const std::vector<Placed> before = controlsOf(dialog);
        QVERIFY(!before.empty());
        for (const QSize& other : kImposedSizes) {
            const QSize size(other.width() * own.width() / 1000, other.height() * own.height() / 640);
            imposeSize(dialog, size);
            // A dialog's controls each stand on their own part of its picture.
            expectControlsInTheirParts(dialog, before, own, [](const Placed& placed) { return placed.rect; });
        }
    }

    /// One row per screen of kScreens, with its width and height and the window's size there.
    static void addScreenRows() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("windowSize");
        for (const ScreenRow& row : kScreens) {
            QTest::newRow(row.name) << row.screen.width << row.screen.height << row.window;
        }
    }
    /// Replaces the window with one opened on a screen of this size; true once it is on show.
    bool openOnScreen(int width, int height) {
        m_window.reset();
        m_window = openWindow({width, height});
        return m_window && QTest::qWaitForWindowExposed(m_window.get());
    }

private slots:
    void initTestCase() { startFixture(); }
    void init() {
        prepareTest("sizes");
        m_window = openWindow();
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        finishTest();
    }

    void mainWindowTellsItsSizeIsFixed() {
        QCOMPARE(m_window->size(), QSize(1000, 640));
        expectFixedSize(*m_window, nullptr);
    }

    void mainWindowGivenAnotherSizeKeepsEveryControlInItsPanel_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : kImposedSizes) {
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
        }
    }
    void mainWindowGivenAnotherSizeKeepsEveryControlInItsPanel() {
        QFETCH(QSize, size);
        const QSize own = m_window->size();
        const std::vector<Placed> before = controlsOf(*m_window);
        QVERIFY(before.size() > 10);
        imposeSize(*m_window, size);
        expectControlsInTheirParts(*m_window, before, own, [](const Placed& placed) {
            for (const QRect& panel : kMainPanels) {
                if (panel.contains(placed.rect)) {
                    return panel;
                }
            }
            return QRect();
        });
        // The keys follow the picture: the last key still lies on it, in its right-hand part.
        const QRect picture = m_window->control(Dlg::kIdKeyboard)->geometry();
        const KeyRect last = m_window->keyboardPicture().keys()[kKeyCount - 1].rect;
        QVERIFY(last.right <= picture.width() + 1 && last.bottom <= picture.height() + 1);
        QVERIFY(last.right > picture.width() * 3 / 4);

        // Given its own size back, every control is where it was.
        imposeSize(*m_window, own);
        for (const Placed& placed : before) {
            QVERIFY2(placed.control->geometry().adjusted(-2, -2, 2, 2).contains(placed.rect),
                     qPrintable(describe(placed)));
        }
    }

    void mainWindowOnEachScreenHasNoOverlapsAndNothingOutside_data() { addScreenRows(); }
    // Controls that overlap hide each other's text or take each other's clicks; the title and the
    // animations must stay apart on every screen, and so must the other controls from them.
    void mainWindowOnEachScreenHasNoOverlapsAndNothingOutside() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, windowSize);
        QVERIFY(openOnScreen(width, height));
        QCOMPARE(m_window->size(), windowSize);
        QWidget* title = m_window->control(Dlg::kIdTitle);
        QVERIFY(title != nullptr && title->isVisible());
        for (const int id : {Dlg::kIdAnimation1, Dlg::kIdAnimation2}) {
            QWidget* animation = m_window->control(id);
            QVERIFY(animation != nullptr);
            QTRY_VERIFY(animation->isVisible());
            QVERIFY2(!animation->geometry().intersects(title->geometry()),
                     qPrintable(QStringLiteral("animation %1 overlaps the title").arg(id)));
        }
        // A light mode with a colour and a speed shows the light controls, game view the game
        // controls; between them every control of the window is on show.
        QStringList faults;
        const int colourMode = findLightModeWithColourAndSpeed();
        QVERIFY(colourMode >= 0);
        QVERIFY(changeStoreOnDisk(
            *m_window, [colourMode](ProfileStore& store) { store.record(2).light.lampMode = colourMode; }));
        m_window->OnBnClickedProfile(2);
        QVERIFY(m_window->control(Dlg::kIdLightColour)->isVisible());
        QVERIFY(m_window->control(Dlg::kIdSpeed)->isVisible());
        collectOverlaps(faults);
        guitest::click(m_window->control(Dlg::kIdGameMode));
        QVERIFY(m_window->control(Dlg::kIdGamePresetList)->isVisible());
        collectOverlaps(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The header's pictures and the slider knobs grow with the window, as the controls around
    // them do: the title (30, 11, 359 x 52 at the design size 1000 x 640), the animations
    // (0, 66, 400 x 30 and 400, 27, 280 x 19) by the window's width and height growths, the
    // knobs (sliderBright.png, 18 x 18) by the smaller of the two.
    void mainWindowHeaderAndKnobsGrowWithIt_data() { addScreenRows(); }
    void mainWindowHeaderAndKnobsGrowWithIt() {
        QFETCH(int, width);
        QFETCH(int, height);
        QVERIFY(openOnScreen(width, height));
        const double rx = m_window->width() / 1000.0;
        const double ry = m_window->height() / 640.0;
        const auto expectPlaced = [&](int id, QRect design) {
            QWidget* control = m_window->control(id);
            QVERIFY(control != nullptr);
            const QRect at = control->geometry();
            const QRect expected = scaled(design, rx, ry);
            const QString where = QStringLiteral("control %1 at %2,%3 %4x%5, expected %6,%7 %8x%9")
                                      .arg(id)
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(at.width())
                                      .arg(at.height())
                                      .arg(expected.x())
                                      .arg(expected.y())
                                      .arg(expected.width())
                                      .arg(expected.height());
            QVERIFY2(std::abs(at.left() - expected.left()) <= 2 && std::abs(at.top() - expected.top()) <= 2 &&
                         std::abs(at.width() - expected.width()) <= 2 &&
                         std::abs(at.height() - expected.height()) <= 2,
                     qPrintable(where));
        };
        expectPlaced(Dlg::kIdTitle, QRect(30, 11, 359, 52));
        QTRY_VERIFY(m_window->control(Dlg::kIdAnimation1)->isVisible());
        QTRY_VERIFY(m_window->control(Dlg::kIdAnimation2)->isVisible());
        expectPlaced(Dlg::kIdAnimation1, QRect(0, 66, 400, 30));
        expectPlaced(Dlg::kIdAnimation2, QRect(400, 27, 280, 19));

        const int knob = static_cast<int>(std::lround(18 * std::min(rx, ry)));
        for (const int id : {Dlg::kIdBrightness, Dlg::kIdSpeed}) {
            auto* slider = qobject_cast<quillLib::CQuillSlider*>(m_window->control(id));
            QVERIFY(slider != nullptr);
            const QRect thumb = slider->thumbRect();
            QVERIFY2(std::abs(thumb.width() - knob) <= 1 && std::abs(thumb.height() - knob) <= 1,
                     qPrintable(QStringLiteral("slider %1: knob %2 x %3, expected %4")
                                    .arg(id)
                                    .arg(thumb.width())
                                    .arg(thumb.height())
                                    .arg(knob)));
            QVERIFY(slider->rect().contains(thumb));
        }
    }

    static int findLightModeWithColourAndSpeed() {
        const auto& rows = lightModeList();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].colorIndex != kNoLightValue && rows[i].speed != kNoLightValue) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    /// Adds to `faults` every visible widget outside the window and every pair of unrelated
    /// widgets that overlap.
    void collectOverlaps(QStringList& faults) {
        const std::vector<Placed> widgets = visibleWidgetsOf(*m_window);
        QVERIFY(widgets.size() > 20);
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const Placed& a = widgets[i];
            if (!m_window->rect().contains(a.rect)) {
                faults << describe(a) + QStringLiteral(" is outside the window");
            }
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                const Placed& b = widgets[j];
                // A widget lies on its panel: only unrelated ones must stay apart.
                if (!a.control->isAncestorOf(b.control) && !b.control->isAncestorOf(a.control) &&
                    a.rect.intersects(b.rect)) {
                    faults << describe(a) + QStringLiteral(" overlaps ") + describe(b);
                }
            }
        }
    }

    void dialogsTellTheirSizeIsFixedAndStandOverTheirOpener_data() {
        QTest::addColumn<int>("opening");
        for (std::size_t i = 0; i < openings().size(); ++i) {
            QTest::newRow(openings()[i].name) << static_cast<int>(i);
        }
    }
    void dialogsTellTheirSizeIsFixedAndStandOverTheirOpener() {
        QFETCH(int, opening);
        bool checked = false;
        ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog& dialog) {
            checkDialog(dialog, m_window.get());
            checked = true;
        }));
        openings()[static_cast<std::size_t>(opening)].open(*m_window);
        QVERIFY(checked);
    }

    void inputBoxStandsOverTheMacroEditor() {
        bool checked = false;
        ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog& editor) {
            ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog& input) {
                checkDialog(input, &editor);
                checked = true;
            }));
            guitest::click(guitest::button(editor, CDialogEditPage::IdNewMacro));
        }));
        m_window->OnBnClickedMacroEditor();
        QVERIFY(checked);
    }
};

QTEST_MAIN(WindowSizeTest)
#include "WindowSizeTest.moc"
