/*
 * Helpers shared by the GUI tests. initGuiTest readies a run: it takes skins and language files
 * from the folder named by QX_TEST_PROGRAM_DIR, sets language 1 and turns ModalRunner's report of
 * an unanswered dialog into a test failure. button and click find a dialog's control by id and
 * press it with the mouse. bandLines scans a background picture for thin bright horizontal lines,
 * and textsOnBandLines lists the visible text widgets whose rows overlap one of those lines.
 * saveScreenshot writes a PNG of a widget only when QX_SCREENSHOT_DIR names a folder.
 */
#include "GuiTestSupport.h"

#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "SkinFolder.h"
#include "core/i18n/Language.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace qx::guitest {

QString programFolder() {
    return qEnvironmentVariable("QX_TEST_PROGRAM_DIR");
}

void initGuiTest() {
    const std::filesystem::path folder = programFolder().toStdString();
    quillLib::setSkinFolder(folder / "skin");
    setLanguageFolder(folder / "Language");
    setLanguage(1);
    installControlTextLookup();
    // The failure is reported with ModalRunner's message at this file and line, not at the place
    // where the dialog was run. DialogsTest sets this hook again with another call after swapping
    // it out.
    ModalRunner::setAnswerMode(
        true, [](const QString& message) { QTest::qFail(qPrintable(message), __FILE__, __LINE__); });
}

quillLib::CQuillImageButton* button(QWidget& dialog, int id) {
    return control<quillLib::CQuillImageButton>(dialog, id);
}

void click(QWidget* widget, QPoint at) {
    QVERIFY(widget != nullptr);
    // A null `at` means the centre; since QPoint(0, 0) is null, a click meant for the top-left
    // corner also lands in the centre. A null widget fails the QVERIFY above, which returns before
    // any click.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

namespace {
/// The mean brightness of a row over its middle four fifths (the bands' lines fade out at the ends).
double rowBrightness(const QImage& image, int y) {
    // For a width of 200, from is 20 and to is 180, so 160 pixels are averaged.
    const int from = image.width() / 10;
    const int to = image.width() - from;
    double sum = 0;
    for (int x = from; x < to; ++x) {
        sum += qGray(image.pixel(x, y));
    }
    return sum / (to - from);
}
} // namespace

QList<std::pair<int, int>> bandLines(const QImage& background) {
    constexpr int kReach = 4;           // rows above and below that are looked at
    constexpr double kBrighterBy = 6.0; // grey levels: a line, not the picture's gradient
    QList<std::pair<int, int>> lines;
    // Rows within kReach of the top or bottom are not checked, because they have no row that far
    // away on one side.
    for (int y = kReach; y < background.height() - kReach; ++y) {
        const double row = rowBrightness(background, y);
        // A row counts only if it is more than 6 grey levels brighter than both the row 4 above
        // and the row 4 below. A slow gradient changes too little over 4 rows to pass.
        if (row - rowBrightness(background, y - kReach) <= kBrighterBy ||
            row - rowBrightness(background, y + kReach) <= kBrighterBy) {
            continue;
        }
        // Adjacent passing rows merge: rows 150, 151 and 152 give one pair (150, 152).
        if (!lines.isEmpty() && lines.back().second == y - 1) {
            lines.back().second = y;
        } else {
            lines.append({y, y});
        }
    }
    return lines;
}

QStringList textsOnBandLines(QWidget& dialog, const QImage& background) {
    QList<QWidget*> texts;
    for (auto* text : dialog.findChildren<quillLib::CQuillText*>()) {
        texts << text;
    }
    // Labels, edits and plain text boxes are gathered from all descendants, not only from direct
    // children.
    for (auto* edit : dialog.findChildren<quillLib::CQuillEditEx*>()) {
        texts << edit;
    }
    for (auto* box : dialog.findChildren<QPlainTextEdit*>()) {
        texts << box;
    }
    const QList<std::pair<int, int>> lines = bandLines(background);
    QStringList crossed;
    for (QWidget* text : texts) {
        if (!text->isVisible()) {
            continue;
        }
        const QRect rect = text->geometry();
        for (const auto& [first, last] : lines) {
            // Both ends are inclusive: a line covering rows 150..152 crosses a widget whose
            // rectangle starts at row 152.
            if (last >= rect.top() && first <= rect.bottom()) {
                const auto* label = qobject_cast<quillLib::CQuillText*>(text);
                // An entry reads like CQuillText "Name": 140..160 crosses 150. Only labels give
                // their text; other widgets show empty quotes.
                crossed << QStringLiteral("%1 \"%2\": %3..%4 crosses %5")
                               .arg(QString::fromLatin1(text->metaObject()->className()),
                                    label != nullptr ? label->text() : QString())
                               .arg(rect.top())
                               .arg(rect.bottom())
                               .arg(first);
            }
        }
    }
    return crossed;
}

QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    // Without the folder, nothing is written and an empty string is returned. A failed save also
    // returns an empty string; a successful one returns the file's path.
    if (folder.isEmpty()) {
        return {};
    }
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(file) ? file : QString();
}

} // namespace qx::guitest
