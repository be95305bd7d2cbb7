// The yardsticks for the program's start-up: a bare Qt Widgets window of the main window's size,
// and with --text the same window painting the program's kind of text (Chinese and Latin lines in
// the dialog font the skinned windows use) and nothing else. Their first paint is reported by the
// program's own code (qx::reportFirstPaint, with QX_REPORT_FIRST_PAINT naming the file), so all
// are measured alike.

#include "DialogHelpers.h"
#include "gui/mainwnd/FirstPaintReport.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool withText) : m_withText(withText) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (m_withText) {
            paintText();
        }
        if (!m_reported) {
            m_reported = true;
            qx::reportFirstPaint();
        }
    }

private:
    /// About as many lines as the main window shows, in both scripts.
    void paintText() {
        static const char* const kLines[] = {
            "配置文件 1  Profile 1",
            "宏编辑器 Macro editor",
            "灯光模式 Light mode",
            "灯光颜色 Light colour",
            "亮度 Brightness",
            "速度 Speed",
            "游戏模式 Game mode",
            "恢复出厂设置 Factory reset",
            "确定 OK  取消 Cancel  应用 Apply",
            "点击按键可更改其功能，高亮显示的按键表示功能已更改。 Click a key to change its function.",
        };
        QPainter painter(this);
        painter.setFont(quillLib::dialogFont());
        int y = 30;
        for (const char* line : kLines) {
            painter.drawText(30, y, QString::fromUtf8(line));
            y += 30;
        }
    }

    bool m_withText;
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window(QApplication::arguments().contains(QStringLiteral("--text")));
    // Fixed, as the main window is: a tiling compositor floats it instead of stretching it.
    window.setFixedSize(1000, 640);
    window.show();
    return QApplication::exec();
}
