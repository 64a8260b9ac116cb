#pragma once
// The fixture of the window tests: the desktop program started anew for each test,
// its dialogs answered from queues, helpers that type, press and choose as a user.
#include "main/app.hpp"
#include "main/overview_html.hpp"
#include "main/wxtext.hpp"

#include "auxiliary/errors.hpp"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/html/htmlwin.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace tharnok::desk {

namespace fs = std::filesystem;

// Answers the file dialogs with queued paths and records the message boxes.
class AnsweringDialogs final : public Dialogs {
public:
    std::deque<std::optional<std::string>> paths;
    int filter = 0;                                         // the filter entry chosen when saving
    std::vector<std::string> asked;                         // dialog messages
    std::vector<std::pair<std::string, std::string>> boxes; // caption, message
    std::deque<bool> answers;                               // for the yes/no questions
    std::vector<std::pair<std::string, std::string>> questions;

    std::optional<std::string> open_path(wxWindow*, const std::string& message,
                                         const std::string& wildcard) override {
        return answer(message, wildcard);
    }
    std::optional<SaveAnswer> save_path(wxWindow*, const std::string& message,
                                        const std::string& wildcard) override {
        auto p = answer(message, wildcard);
        if (!p) return std::nullopt;
        return SaveAnswer{*p, filter};
    }
    void error_box(wxWindow*, const std::string& message, const std::string& caption) override {
        boxes.emplace_back(caption, message);
    }
    bool ask_yes_no(wxWindow*, const std::string& message, const std::string& caption) override {
        questions.emplace_back(caption, message);
        EXPECT_FALSE(answers.empty()) << "an unexpected question: " << message;
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

private:
    std::optional<std::string> answer(const std::string& message, const std::string& wildcard) {
        asked.push_back(message);
        EXPECT_EQ(wildcard, message.rfind("Protokoll", 0) == 0 ? "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*"
                                                               : "Tharnok JSON (*.thk)|*.thk|Alle Dateien (*.*)|*.*");
        if (paths.empty()) return std::nullopt;
        auto p = paths.front();
        paths.pop_front();
        return p;
    }
};

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        scratch_ = fs::temp_directory_path() /
                   ("tharnok-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        boot();
    }
    void TearDown() override {
        halt();
        fs::current_path(home_);
        fs::remove_all(scratch_);
    }

    void boot() {
        auto dialogs = std::make_unique<AnsweringDialogs>();
        dialogs_ = dialogs.get();
        app().use_dialogs(std::move(dialogs));
        auto rng = std::make_unique<ScriptedRandom>();
        rng_ = rng.get();
        app().use_random(std::move(rng));
        app().use_view_file(view_file());
        app().start();
        settle();
    }
    // Generating fighters draws many dice: those tests run on seeded dice and check
    // what follows from the draws, not the draws themselves.
    void boot_with_seeded_dice() {
        halt();
        auto dialogs = std::make_unique<AnsweringDialogs>();
        dialogs_ = dialogs.get();
        app().use_dialogs(std::move(dialogs));
        rng_ = nullptr;
        app().use_random(std::make_unique<EngineRandom>(20240601ULL));
        app().use_view_file(view_file());
        app().start();
        settle();
    }
    // The zoom of this test's runs, never the user's own.
    fs::path view_file() const { return scratch_ / "config" / "tharnok" / "ansicht.conf"; }
    // Chooses an entry of a list as a click would.
    static void choose(wxComboBox* box, const std::string& entry) {
        const int index = box->FindString(u8(entry), true);
        ASSERT_NE(index, wxNOT_FOUND) << entry;
        box->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(index);
        event.SetString(u8(entry));
        box->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    // The page as the overview window shows it, as plain text (every row, also those
    // out of view).
    std::string shown_page() {
        wxHtmlWindow* html = app().showframe()->html;
        if (auto* pieces = dynamic_cast<OverviewHtml*>(html)) pieces->parse_all_rows();
        return from_wx(html->ToText());
    }
    void halt() {
        app().shutdown();
        settle();
    }
    // Starts the program anew with `dir` as the working directory.
    void restart_in(const fs::path& dir) {
        halt();
        fs::current_path(dir);
        boot();
    }
    static void settle() {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    MainFrame& main() { return *app().mainframe(); }
    wxTextCtrl& command_line() { return *main().text_ctrl_1; }

    // Types a line into the command line and presses Enter.
    void enter(const std::string& line) {
        command_line().ChangeValue(u8(line));
        wxCommandEvent event(wxEVT_TEXT_ENTER, command_line().GetId());
        event.SetEventObject(&command_line());
        command_line().GetEventHandler()->ProcessEvent(event);
        settle();
    }
    void key(int code) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(&command_line());
        command_line().GetEventHandler()->ProcessEvent(event);
        settle();
    }
    static void press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        settle();
    }
    static void type_into(wxComboBox* box, const std::string& text) {
        box->SetValue(u8(text)); // sends the text-changed event like typing does
        settle();
    }
    // Lets the toolkit work until the condition holds (real input takes a moment).
    static bool pump_until(const std::function<bool()>& done) {
        for (int i = 0; i < 300; ++i) {
            wxYield();
            if (done()) return true;
            wxMilliSleep(10);
        }
        return done();
    }
    std::string shown_line() { return from_wx(command_line().GetValue()); }
    std::string messages() { return from_wx(app().statusframe()->text_ctrl_1->GetValue()); }
    // What the message window gained since the last call.
    std::string new_messages() {
        std::string all = messages();
        std::string fresh = all.substr(std::min(seen_, all.size()));
        seen_ = all.size();
        return fresh;
    }
    std::string page() { return app().showframe()->page(); }
    std::size_t depth() { return app().session().undo_depth(); }

    fs::path write_file(const std::string& name, const std::string& content) {
        fs::path p = scratch_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return p;
    }

    AnsweringDialogs* dialogs_ = nullptr;
    ScriptedRandom* rng_ = nullptr;
    fs::path home_;
    fs::path scratch_;
    std::size_t seen_ = 0;
};

} // namespace tharnok::desk
