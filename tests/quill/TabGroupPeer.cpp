// One copy of a program with a tab group, for the test of two copies side by side: it shows three
// tab buttons (ids 5, 6, 7) drawn from n.png/p.png of the skin folder it is given, selects one,
// says "ready", and on each line of standard input answers with the selection it holds and the
// tabs that look selected: "selected=<id> pressed=<id>,<id>,".
#include "CDialogBG.h"
#include "CQuillTabButton.h"
#include "QuillTestSupport.h"
#include "SkinFolder.h"

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: tab_group_peer SKIN_FOLDER SELECT_ID PRESSED_RGB\n");
        return 2;
    }
    quillLib::setSkinFolder(argv[1]);
    const int selectId = std::stoi(argv[2]);
    const QColor pressed(QString::fromLatin1(argv[3]));

    quillLib::CDialogBG dialog;
    dialog.resize(300, 60);
    QList<quillLib::CQuillTabButton*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* tab = new quillLib::CQuillTabButton(&dialog, 5 + i);
        tab->setGeometry(10 + 90 * i, 10, 80, 30);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setImages("n.png", "p.png", "p.png");
        tabs.append(tab);
        if (tab->controlId() == selectId) {
            tab->select();
        }
    }
    dialog.show();
    QApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        QApplication::processEvents();
        std::printf("selected=%d pressed=", tabs.first()->selectedId());
        for (auto* tab : tabs) {
            const QImage shot = quilltest::grabImage(*tab);
            if (quilltest::pixel(shot, shot.width() / 2, shot.height() / 2) == pressed) {
                std::printf("%d,", tab->controlId());
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
