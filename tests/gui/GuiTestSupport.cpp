#include "GuiTestSupport.h"

#include "CQuillImageButton.h"
#include "SkinFolder.h"
#include "core/i18n/Language.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

#include <QCoreApplication>
#include <QDir>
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
    ModalRunner::setAnswerMode(
        true, [](const QString& message) { QTest::qFail(qPrintable(message), __FILE__, __LINE__); });
}

quillLib::CQuillImageButton* button(QWidget& dialog, int id) {
    return control<quillLib::CQuillImageButton>(dialog, id);
}

void click(QWidget* widget, QPoint at) {
    QVERIFY(widget != nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return {};
    }
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(file) ? file : QString();
}

} // namespace qx::guitest
