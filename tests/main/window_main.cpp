// One application object for the whole test process; each test starts and shuts
// down its windows (see DeskTest).
#include "main/app.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <wx/init.h>

namespace {

class ToolkitEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        wxApp::SetInstance(new tharnok::Tharnok());
        static char name[] = "tharnok_window_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display to open";
        // The shipped data set, as the program finds it when started from the repository.
        std::filesystem::current_path(THARNOK_SOURCE_DIR);
        tharnok::app().rule_data() = tharnok::RuleData::load();
        // No recovery file of the user's is read or written; the tests that need one
        // name their own.
        tharnok::app().use_journal_file({});
    }
    void TearDown() override {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment());
    return RUN_ALL_TESTS();
}
