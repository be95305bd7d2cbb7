#pragma once

// The macro editor's messages, questions, name and key prompts and popup menus, each run modally
// over the editor's window (ModalRunner, so tests answer them).

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace quillLib {
class CQuillMenu;
}

namespace qx {

class CSkinDialog;

class MacroEditorPrompts {
public:
    /// Shows a popup menu at a global position and returns the chosen command, 0 for none.
    using MenuChooser = std::function<int(quillLib::CQuillMenu& menu, const QPoint& globalPos)>;

    /// `designSize`: the window's design size, the fallback of its screen area.
    MacroEditorPrompts(CSkinDialog& window, QSize designSize) : m_window(window), m_designSize(designSize) {}

    /// How popup menus are run (tests choose the command themselves).
    void setMenuChooser(MenuChooser chooser) { m_menuChooser = std::move(chooser); }

    void showMessage(const QString& text);
    void showMessageKey(const char* key);
    /// Asks before something of the user's is replaced: true on OK. Cancel is the default.
    bool askBeforeOverwriting(const char* key);
    /// Runs the input box (in text mode opening on `initialText`, selected); the answer on OK,
    /// nothing on Cancel.
    std::optional<QString> ask(const char* promptKey, bool keyMode, const QString& initialText = {});
    /// The new name typed for a library entry, starting from `present` (a rename); nothing on Cancel.
    std::optional<std::string> askName(const char* promptKey, const std::string& present = {});
    int chooseFromMenu(quillLib::CQuillMenu& menu, const QPoint& globalPos);

private:
    CSkinDialog& m_window;
    QSize m_designSize;
    MenuChooser m_menuChooser;
};

} // namespace qx
