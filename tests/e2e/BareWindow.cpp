// The yardstick for the program's start-up: a bare Qt Widgets window of the main window's size.
// Its first paint is reported by the program's own code (qx::reportFirstPaint, with
// QX_REPORT_FIRST_PAINT naming the file), so both are measured alike.

#include "mainwnd/FirstPaintReport.h"

#include <QApplication>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!m_reported) {
            m_reported = true;
            qx::reportFirstPaint();
        }
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    // Fixed, as the main window is: a tiling compositor floats it instead of stretching it.
    window.setFixedSize(1000, 640);
    window.show();
    return QApplication::exec();
}
