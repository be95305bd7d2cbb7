// The yardstick for the program's start-up: a bare Qt Widgets window of the main window's size.
// Reports its first paint as the program does: with QX_REPORT_FIRST_PAINT naming a file, the
// first paint appends "<milliseconds since process start> <VmRSS kB>" to it.

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

/// Milliseconds since the kernel started this process (its start time is kept in clock ticks
/// since boot), -1 when unknown.
long long millisecondsSinceStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs -
           static_cast<long long>(startTicks * 1000 / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (m_reported) {
            return;
        }
        m_reported = true;
        const QString file = qEnvironmentVariable("QX_REPORT_FIRST_PAINT");
        QFile out(file);
        if (!file.isEmpty() && out.open(QIODevice::Append)) {
            out.write(QByteArray::number(millisecondsSinceStart()) + ' ' +
                      QByteArray::number(residentKilobytes()) + '\n');
        }
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1000, 640);
    window.show();
    return QApplication::exec();
}
