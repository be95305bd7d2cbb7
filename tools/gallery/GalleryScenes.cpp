/*
 * Renders every skinned control of the library as pictures handed to a GalleryWriter, in the fixed
 * order renderGallery calls the groups. Most pictures come from the scene template: for each named
 * state it builds a fresh stage dialog, places one control on it, runs the shared setup, shows the
 * stage and lets events settle. It then applies the state's step, settles again and grabs the
 * stage. Setups load images by bare file name, so the skin folder has to be set before
 * renderGallery runs. The open combo list, the menu and the animated pictures are captured by
 * hand, because they do not fit a single stage.
 */
#include "GalleryScenes.h"

#include "CDialogBG.h"
#include "CQuillButtonEx.h"
#include "CQuillCheckButton.h"
#include "CQuillColorBoard.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillListBoxST.h"
#include "CQuillMenu.h"
#include "CQuillPicture.h"
#include "CQuillProgress.h"
#include "CQuillRadioButton.h"
#include "CQuillSlider.h"
#include "CQuillTabButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "DrawHelpers.h"
#include "FontMap.h"
#include "GalleryWriter.h"
#include "SkinFolder.h"
#include "SkinSetups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QThread>
#include <functional>

using namespace quillLib;

namespace {

constexpr ColorRef kWhite = rgb(255, 255, 255);

// A state's step, given the control after it has been set up and shown.
template <typename Control> using Step = std::function<void(Control&)>;

// name becomes the state part of the saved file name, e.g. "hover" in button_hover.png.
template <typename Control> struct State {
    const char* name;
    Step<Control> apply;
};

// Three passes of the event loop, not a wait on a condition, so that events posted while earlier
// ones are handled (show, layout, repaint) are also handled before a grab.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

/// One picture per state: a skinned stage with the control on it, set up and then put in the state.
template <typename Control>
void scene(GalleryWriter& out, const QString& name, QSize stageSize, QRect geometry,
           const std::function<void(Control&, CDialogBG&)>& setup, const QList<State<Control>>& states) {
    // Every state gets its own newly built stage, so a step such as disabling or checking never
    // carries over into the next picture.
    for (const State<Control>& state : states) {
        CDialogBG stage;
        // The stage's background is the picture FallbackSkin's constructor cuts out of bg.png.
        stage.setBackground(QStringLiteral("gallery_stage.png"));
        stage.resize(stageSize);
        auto* control = new Control(&stage);
        control->setGeometry(geometry);
        applyDialogFont(&stage);
        setup(*control, stage);
        stage.show();
        // The stage is made the active window because some states depend on it, for instance the
        // edit's focus.
        stage.activateWindow();
        settle();
        // The step runs only after the first settle, so it acts on a control that has already been
        // shown and laid out.
        state.apply(*control);
        settle();
        // The grab renders the stage together with its child controls.
        out.add(name, QString::fromLatin1(state.name), stage.grab().toImage());
    }
}

// State 1 is what every hover step in this file sets; pressed steps use 2.
template <typename Control> void hover(Control& c) {
    c.setState(1);
}

void buttons(GalleryWriter& out) {
    using B = CQuillButton;
    // Each stage leaves a margin around the control: 20 + 100 + 20 = 140 wide and 10 + 30 + 10 =
    // 50 tall.
    scene<B>(out, "button", {140, 50}, {20, 10, 100, 30},
             [](B& b, CDialogBG& d) {
                 b.setText(QStringLiteral("确定 OK"));
                 b.setTextColour(kWhite);
                 b.setBackgroundSource(&d);
             },
             {{"normal", [](B&) {}},
              {"hover", hover<B>},
              {"pressed", [](B& b) { b.setState(2); }},
              {"disabled", [](B& b) { b.setEnabled(false); }}});

    using I = CQuillImageButton;
    scene<I>(out, "image_button", {140, 54}, {20, 10, 100, 34},
             [](I& b, CDialogBG& d) {
                 applyButtonSkin(b, &d);
                 b.setText(QStringLiteral("应用 Apply"));
             },
             {{"normal", [](I&) {}},
              {"hover", hover<I>},
              {"pressed",
               [](I& b) {
                   // The image button's pressed picture is reached through display mode 1 and
                   // display state 2 rather than through setState(2).
                   b.setDisplayMode(1);
                   b.setDisplayState(2);
               }},
              {"disabled", [](I& b) { b.setEnabled(false); }}});
    // Same margins for the define button: 20 + 103 + 20 = 143 and 10 + 31 + 10 = 51.
    scene<I>(out, "define_button", {143, 51}, {20, 10, 103, 31},
             [](I& b, CDialogBG& d) {
                 applyDefineSkin(b, &d);
                 b.setText(QStringLiteral("新建宏"));
             },
             {{"normal", [](I&) {}}, {"hover", hover<I>}});

    using C = CQuillCheckButton;
    scene<C>(out, "check", {200, 36}, {10, 10, 180, 16},
             [](C& b, CDialogBG& d) {
                 applyCheckSkin(b, &d);
                 b.setText(QStringLiteral("自动延时 Auto delay"));
             },
             {{"unchecked", [](C&) {}},
              {"checked", [](C& b) { b.setChecked(true); }},
              {"hover", hover<C>},
              {"disabled", [](C& b) { b.setEnabled(false); }}});

    using R = CQuillRadioButton;
    scene<R>(out, "radio", {200, 36}, {10, 10, 180, 16},
             [](R& b, CDialogBG& d) {
                 // The radio button reuses the three check images in place of images of its own.
                 b.setImages(QStringLiteral("check_nr.png"), QStringLiteral("check_ov.png"),
                             QStringLiteral("check_dn.png"));
                 b.setTextColour(kWhite);
                 b.setBackgroundSource(&d);
                 b.setText(QStringLiteral("循环次数 Repeat"));
             },
             {{"unchecked", [](R&) {}},
              {"unchecked_hover", [](R& b) { b.setState(1); }},
              {"checked", [](R& b) { b.setChecked(true); }},
              {"checked_hover",
               [](R& b) {
                   b.setChecked(true);
                   b.setState(1);
               }},
              {"disabled", [](R& b) { b.setEnabled(false); }}});

    using E = CQuillButtonEx;
    // The setup does nothing here, so the picture shows the control exactly as constructed.
    scene<E>(out, "button_ex", {80, 40}, {10, 10, 60, 20}, [](E&, CDialogBG&) {},
             {{"unsubclassed", [](E&) {}}});
}

void tabs(GalleryWriter& out) {
    // Three tabs of one group; the middle one is selected, the last one hovered.
    using T = CQuillTabButton;
    // Only the first tab is created by scene; setup adds the other two with the stage as their
    // parent, and at y = 10 + 40 * i they sit at 10, 50 and 90, so the last one ends at 120 inside
    // the 130-high stage.
    scene<T>(out, "tabs", {290, 130}, {20, 10, 248, 30},
             [](T& first, CDialogBG& d) {
                 // The two extra tabs are constructed with 6 and 7, and the first one is given 5
                 // through setControlId.
                 QList<T*> all{&first, new T(&d, 6), new T(&d, 7)};
                 first.setControlId(5);
                 for (int i = 0; i < 3; ++i) {
                     all[i]->setGeometry(20, 10 + 40 * i, 248, 30);
                     all[i]->setImages(QStringLiteral("button_nr.png"), QStringLiteral("button_ov.png"),
                                       QStringLiteral("button_dn.png"));
                     all[i]->setTextColour(kWhite);
                     all[i]->setBackgroundSource(&d);
                     all[i]->setText(QStringLiteral("配置 Profile  %1").arg(i + 1));
                     all[i]->setFont(pixelFont(QStringLiteral("微软雅黑"), 14));
                     all[i]->setFocusPolicy(Qt::NoFocus);
                     all[i]->show();
                 }
             },
             {{"second_selected_third_hover", [](T& first) {
                   // findChildren lists the stage's tab buttons in the order they were created, so
                   // index 0 is the control itself, index 1 the middle tab and index 2 the last.
                   auto siblings = first.parentWidget()->findChildren<T*>();
                   siblings[1]->select();
                   siblings[2]->setState(1);
               }}});

    using B = CQuillButton;
    scene<B>(out, "swatch", {60, 50}, {10, 10, 28, 26},
             [](B& b, CDialogBG&) { applyColourSwatch(b, rgb(0, 255, 255), kPresetSwatchFrame); },
             {{"normal", [](B&) {}}, {"hover", hover<B>}});
}

void texts(GalleryWriter& out) {
    using T = CQuillText;
    // The states share one setup and differ only in alignment (0, 1, 2), the enabled flag, or an
    // opaque dark fill.
    const QList<State<T>> states{{"left", [](T& t) { t.setTextAlignment(0); }},
                                 {"centred", [](T& t) { t.setTextAlignment(1); }},
                                 {"right", [](T& t) { t.setTextAlignment(2); }},
                                 {"disabled", [](T& t) { t.setEnabled(false); }},
                                 {"filled", [](T& t) {
                                      t.setTransparent(false);
                                      t.setFillColour(rgb(30, 30, 30));
                                  }}};
    scene<T>(
        out, "text", {240, 40}, {10, 10, 220, 20},
        [](T& t, CDialogBG& d) {
            t.setText(QStringLiteral("宏列表 Macro list"));
            t.setTextColour(kWhite);
            t.setBackgroundSource(&d);
        },
        states);

    using E = CQuillEditEx;
    // The edit gets an explicit black background and white text, and does not use the stage as its
    // background source.
    scene<E>(out, "edit", {160, 56}, {20, 10, 100, 36},
             [](E& e, CDialogBG&) {
                 e.setBackgroundColour(rgb(0, 0, 0));
                 e.setTextColour(kWhite);
                 e.setText(QStringLiteral("255"));
                 e.setAlignment(Qt::AlignHCenter);
                 e.setFont(pointFont(QStringLiteral("微软雅黑"), 10));
             },
             {{"normal", [](E& e) { e.clearFocus(); }},
              {"hover",
               [](E& e) {
                   // The only edit of an active window has the focus, which hover does not change.
                   e.clearFocus();
                   // Enter and leave come from the mouse, so hover is produced with a synthetic
                   // enter event; local, scene and global position are all (5, 5).
                   QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                   QApplication::sendEvent(&e, &enter);
               }},
              {"focused", [](E& e) { e.setFocus(); }},
              {"disabled", [](E& e) { e.setEnabled(false); }}});
}

void lists(GalleryWriter& out) {
    using C = CQuillComBox;
    // This setup is kept in a variable because both the scene and the hand-built open-list picture
    // below use it.
    const auto combo = [](C& c, CDialogBG&) {
        c.setFaceImage(QStringLiteral("lightmodelist.png"));
        c.setTextColour(kWhite);
        c.setFont(pointFont(QStringLiteral("微软雅黑"), 9));
        for (const char* mode : {"常亮 Static", "呼吸 Breathing", "波浪 Wave", "彩虹 Rainbow"}) {
            c.addItem(QString::fromUtf8(mode));
        }
    };
    // Index -1 clears the selection; index 2 picks the third of the four modes added by the setup.
    scene<C>(out, "combo", {290, 50}, {20, 10, 248, 30}, combo,
             {{"nothing_selected", [](C& c) { c.setCurrentIndex(-1); }},
              {"selected", [](C& c) { c.setCurrentIndex(2); }}});
    {
        // The open list is a separate popup window, so a grab of the stage would not show it; this
        // stage is built by hand and has no background image.
        CDialogBG stage;
        stage.resize(290, 50);
        auto* box = new C(&stage);
        box->setGeometry(20, 10, 248, 30);
        combo(*box, stage);
        stage.show();
        // The current index is set before the popup opens, so the list shows a highlighted row.
        box->setCurrentIndex(1);
        box->showPopup();
        settle();
        out.add(QStringLiteral("combo"), QStringLiteral("open_list"),
                box->view()->window()->grab().toImage());
        // The popup is closed before the block ends and the stage goes away.
        box->hidePopup();
    }

    using L = CQuillListBoxST;
    scene<L>(out, "list", {224, 200}, {20, 10, 184, 180},
             [](L& l, CDialogBG&) {
                 QList<QPixmap> icons;
                 for (const char* name : {"UP_N.png", "DN_N.png", "TM_N.png"}) {
                     // The icons are appended in the order UP_N, DN_N, TM_N.
                     icons.append(loadIconStrip(skinFile(QString::fromLatin1(name)), 16));
                 }
                 l.setImageList(icons, QSize(16, 16));
                 l.setFont(pointFont(QStringLiteral("微软雅黑"), 9));
                 l.addString(QStringLiteral("按下 A"), 1);
                 l.addString(QStringLiteral("延时 50 ms"), 2);
                 l.addString(QStringLiteral("松开 A"), 0);
                 l.addString(QStringLiteral("a long line that wraps onto a second row of the list"), 2);
                 l.addString(QStringLiteral("disabled row"), 0);
                 // Row 4 is the fifth string added, the one labelled as disabled.
                 l.setItemDisabled(4, true);
             },
             {{"icons", [](L&) {}}, {"selected", [](L& l) { l.setCurrentRow(1); }}, {"empty", [](L& l) {
                                                                                         // The empty state clears every row that the setup
                                                                                         // added.
                                                                                         l.resetContent();
                                                                                     }}});

    // The menu is grabbed directly, with no stage; each id is the action count before the addition
    // plus one, so 1, 2 and 3 if every addItem adds one action.
    CQuillMenu menu;
    for (const char* item : {"显示 Show", "语言 Language", "退出 Exit"}) {
        menu.addItem(static_cast<int>(menu.actions().size()) + 1, QString::fromUtf8(item));
    }
    // The second of the three items is made the active one.
    menu.setActiveAction(menu.actions().at(1));
    out.add(QStringLiteral("menu"), QStringLiteral("second_selected"), menu.grab().toImage());
}

void bars(GalleryWriter& out) {
    using P = CQuillProgress;
    // Builds one step per target value; the step sets the value and then spins the event loop with
    // 2 ms sleeps until the bar stops animating, so the grab shows the final fill rather than a
    // frame in between.
    const auto progress = [](int value) {
        return [value](P& p) {
            p.setValue(value);
            while (p.isAnimating()) {
                QApplication::processEvents();
                QThread::msleep(2);
            }
        };
    };
    // 20 + 576 + 20 = 616 wide and 10 + 14 + 10 = 34 tall.
    scene<P>(out, "progress", {616, 34}, {20, 10, 576, 14},
             [](P& p, CDialogBG& d) {
                 p.setBackgroundSource(&d);
                 p.setFont(pixelFont(QStringLiteral("微软雅黑"), 11));
             },
             {{"0", progress(0)}, {"50", progress(50)}, {"100", progress(100)}});

    using S = CQuillSlider;
    scene<S>(out, "slider", {288, 46}, {20, 10, 248, 26},
             [](S& s, CDialogBG& d) {
                 // Range 0 to 3 with the value 2, so the thumb stands two thirds of the way along.
                 s.setRange(0, 3);
                 s.setValue(2);
                 s.setBackgroundSource(&d);
             },
             {{"drawn_thumb", [](S&) {}},
              {"image_thumb", [](S& s) { s.setThumbImage(QStringLiteral("sliderBright.png")); }},
              {"disabled", [](S& s) { s.setEnabled(false); }}});

    using H = CQuillColorBoard;
    scene<H>(out, "hue_strip", {274, 36}, {20, 10, 234, 16},
             [](H& h, CDialogBG& d) {
                 h.setBackgroundSource(&d);
                 // The colour board is shown only in hue mode, as a single picture.
                 h.setHueMode(true);
             },
             {{"hue", [](H&) {}}});
}

void pictures(GalleryWriter& out) {
    // A file that is missing or fails to load is skipped without a picture; the state name is the
    // file name up to its first dot, e.g. "keyboard61.png" becomes "keyboard61".
    for (const char* name : {"1.gif", "2.gif", "keyboard61.png"}) {
        const QString file = skinFile(QString::fromLatin1(name));
        if (!QFile::exists(file)) {
            continue;
        }
        CQuillPicture picture;
        if (!picture.loadFromFile(file)) {
            continue;
        }
        picture.setBlackBackground();
        picture.draw();
        QThread::msleep(150); // let the first frame be composed
        // Playback is stopped before the snapshot is taken.
        picture.stop();
        out.add(QStringLiteral("picture"), QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0),
                picture.snapshot());
    }
}

} // namespace

// This call order is also the order of the rows on the overview sheet, since the writer orders
// rows by the first picture of each control.
void renderGallery(GalleryWriter& out) {
    buttons(out);
    tabs(out);
    texts(out);
    lists(out);
    bars(out);
    pictures(out);
}
