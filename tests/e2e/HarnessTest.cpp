// The end-to-end harness on a small stand-in program: a window found on the private X server,
// clicks that reach its buttons, an upload that reaches the simulated keyboard in the program's
// process, and the program's exit code.

#include "ProgramOnX.h"

namespace qx::e2e {
namespace {

using namespace std::chrono_literals;

class HarnessOnX : public ProgramOnX {};

TEST_F(HarnessOnX, ClickUploadsToTheKeyboardAndQuitEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(launch(QX_DEMO_PROGRAM, QX_PROGRAM_FOLDER));
    EXPECT_EQ(window().width, 400);
    EXPECT_EQ(window().height, 300);
    const auto before = sandbox().keyboard();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->reports, 0u);

    click(110, 70); // Upload
    const std::filesystem::path result = sandbox().folder() / "result.txt";
    const auto sent = waitForKeyboard(
        10s, [&](const qxsim::SimSnapshot& s) { return s.reports >= 1 && std::filesystem::exists(result); });
    ASSERT_TRUE(sent && std::filesystem::exists(result)) << "the click on Upload did not reach the keyboard";
    EXPECT_EQ(qx::test::readText(result), "1\n") << "KeySet failed";
    EXPECT_EQ(sent->reports, 1u);
    EXPECT_EQ(sent->state.keyTable, qx::test::readAll(sandbox().folder() / "sent.bin"));

    click(290, 70); // Quit
    EXPECT_EQ(waitForExit(10s), 0);
}

} // namespace
} // namespace qx::e2e
