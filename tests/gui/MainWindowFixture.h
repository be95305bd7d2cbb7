#pragma once
// What the tests that open the main window share: the simulated keyboard (started once per test
// executable), and per test a fresh data folder with its program log and the loader of the real
// libtactlink.so; at the end of each test, the check that every queued dialog answer was used and
// no dialog went unanswered.

#include "GuiTestSupport.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "core/device/CTactlinkLoader.h"
#include "core/logger/CLogger.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>

namespace qx::guitest {

/// A screen on which the main window keeps exactly its design size of 1000 × 640.
inline constexpr ScreenSize kDesignScreen{1280, 720};

class MainWindowFixture : public QObject {
protected:
    /// From initTestCase(): answer mode for dialogs, the simulated keyboard.
    void startFixture();
    /// From init(): a fresh data folder named after `tag`, its log and loader, English texts, the
    /// keyboard's failures and records cleared.
    void prepareTest(const char* tag);
    /// From cleanup(): waits for device jobs, drops the folder, and fails the test when a queued
    /// answer was not used or a dialog found none.
    void finishTest();

    /// A main window on the data folder, shown; once uploads are enabled unless told otherwise.
    /// nullptr when it did not start.
    std::unique_ptr<CQXKeyboardDriverDlg>
    openWindow(ScreenSize screen = kDesignScreen, bool waitForUploads = true,
               std::filesystem::path programFolder = guitest::programFolder().toStdString());

    /// Changes the window's store file as another program does (under its lock, on what the file
    /// holds) and waits until the window has taken the change. False when the write failed or the
    /// window did not take it within five seconds.
    static bool changeStoreOnDisk(CQXKeyboardDriverDlg& window,
                                  const std::function<void(ProfileStore&)>& change);

    std::unique_ptr<qxsim::SimKeyboard> m_keyboard;
    std::unique_ptr<test::TempFolder> m_data;
    std::unique_ptr<LOGGER::CLogger> m_log;
    std::unique_ptr<CTactlinkLoader> m_loader;
};

} // namespace qx::guitest
