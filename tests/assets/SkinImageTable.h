#pragma once

// Every image the program loads from its skin folder, with the size the program relies on:
// dialog backgrounds at their dialog's design client size, icon strips as rows of 16 x 16 cells,
// the animations and the title at the size of the controls that show them at the design size, the keyboard
// picture at the size of the key table's design rectangles; a "name@2x" copy at twice its picture's size.
#include <string>
#include <vector>

namespace qxtest {

enum class SkinKind { Background, Button, Strip, Animation, Picture };

struct SkinImageRow {
    std::string name;
    int width;
    int height;
    SkinKind kind;
};

inline const std::vector<SkinImageRow> kSkinImages = {
    {"bg.png", 1000, 640, SkinKind::Background},
    {"msg_nr.png", 530, 200, SkinKind::Background},
    {"macro_nr.png", 724, 446, SkinKind::Background},
    {"pickfundlg.png", 724, 446, SkinKind::Background},
    {"colorBg_nr.png", 288, 210, SkinKind::Background},
    {"btn_nr.png", 80, 30, SkinKind::Button},
    {"btn_ov.png", 80, 30, SkinKind::Button},
    {"define_nr.png", 103, 31, SkinKind::Button},
    {"define_ov.png", 103, 31, SkinKind::Button},
    {"button_nr.png", 248, 30, SkinKind::Button},
    {"button_ov.png", 248, 30, SkinKind::Button},
    {"button_dn.png", 248, 30, SkinKind::Button},
    {"recbtn_nr.png", 158, 29, SkinKind::Button},
    {"recbtn_dn.png", 158, 29, SkinKind::Button},
    {"exit_nr.png", 20, 20, SkinKind::Button},
    {"exit_ov.png", 20, 20, SkinKind::Button},
    {"min_nr.png", 20, 20, SkinKind::Button},
    {"min_ov.png", 20, 20, SkinKind::Button},
    {"language_nr.png", 20, 20, SkinKind::Button},
    {"language_ov.png", 20, 20, SkinKind::Button},
    {"reback_nr.png", 30, 30, SkinKind::Button},
    {"reback_ov.png", 30, 30, SkinKind::Button},
    {"reback_dn.png", 30, 30, SkinKind::Button},
    {"reset_nr.png", 22, 22, SkinKind::Button},
    {"reset_ov.png", 22, 22, SkinKind::Button},
    {"reset_dn.png", 22, 22, SkinKind::Button},
    {"check_nr.png", 18, 18, SkinKind::Button},
    {"check_nr2.png", 18, 18, SkinKind::Button},
    {"check_ov.png", 18, 18, SkinKind::Button},
    {"check_dn.png", 18, 18, SkinKind::Button},
    {"lightmodelist.png", 248, 22, SkinKind::Button},
    {"sliderBright.png", 18, 18, SkinKind::Button},
    {"sliderBright@2x.png", 36, 36, SkinKind::Button},
    {"closeopen.png", 32, 16, SkinKind::Strip},
    {"FILE.png", 32, 16, SkinKind::Strip},
    {"UP_N.png", 16, 16, SkinKind::Strip},
    {"DN_N.png", 16, 16, SkinKind::Strip},
    {"TM_N.png", 16, 16, SkinKind::Strip},
    {"1.gif", 400, 30, SkinKind::Animation},
    {"2.gif", 280, 19, SkinKind::Animation},
    {"1@2x.gif", 800, 60, SkinKind::Animation},
    {"2@2x.gif", 560, 38, SkinKind::Animation},
    {"keyboard61.png", 640, 273, SkinKind::Picture},
    {"title.png", 359, 52, SkinKind::Picture},
    {"title@2x.png", 718, 104, SkinKind::Picture},
};

} // namespace qxtest
