// What the game master needs at the table beside the rules: the newest message in
// view, a zoom that is remembered, windows that come back, save names with their ending.
#include "desk_test.hpp"

#include "main/view_settings.hpp"
#include "support/tempdir.hpp"
#include "persistence/savefile.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

namespace tharnok {
namespace {

namespace fs = std::filesystem;
using desk::DeskTest;
using testing::read_file;

// Whether the text control shows the line that holds `pos`.
bool in_view(wxTextCtrl& text, long pos) {
    const wxPoint at = text.PositionToCoords(pos);
    return at != wxDefaultPosition && at.y >= 0 && at.y < text.GetClientSize().GetHeight();
}

TEST_F(DeskTest, TheNewestLineComesIntoViewAfterACommandAButtonAndUndo) {
    wxTextCtrl& text = *app().statusframe()->text_ctrl_1;
    enter("add Hagen 12");
    for (int i = 0; i < 150; ++i)
        app().statusframe()->write(wxString::Format("Zeile %d\n", i));
    // The game master scrolls up to read an old line.
    auto scrolled_up = [&] {
        text.ShowPosition(0);
        return pump_until([&] { return in_view(text, 0) && !in_view(text, text.GetLastPosition()); });
    };
    ASSERT_TRUE(scrolled_up());
    enter("kr");
    EXPECT_TRUE(pump_until([&] { return in_view(text, text.GetLastPosition()); }));
    EXPECT_FALSE(in_view(text, 0));

    ASSERT_TRUE(scrolled_up());
    enter("back");
    EXPECT_TRUE(pump_until([&] { return in_view(text, text.GetLastPosition()); }));

    ASSERT_TRUE(scrolled_up());
    press(main().button_1); // "Bitte zuerst einen Einzelkämpfer auswählen."
    EXPECT_TRUE(pump_until([&] { return in_view(text, text.GetLastPosition()); }));
}

TEST(Zoom, StepsGoAlongTheUsualLevels) {
    EXPECT_EQ(zoomed(100, ZoomStep::in), 110);
    EXPECT_EQ(zoomed(100, ZoomStep::out), 90);
    EXPECT_EQ(zoomed(300, ZoomStep::in), 300);
    EXPECT_EQ(zoomed(50, ZoomStep::out), 50);
    EXPECT_EQ(zoomed(175, ZoomStep::reset), 100);
    EXPECT_EQ(zoomed(105, ZoomStep::in), 110); // off the list: the next step that way
    EXPECT_EQ(zoomed(105, ZoomStep::out), 100);
}

TEST(Zoom, TheFileKeepsBothWindowsAndIgnoresWhatItDoesNotKnow) {
    const fs::path dir = fs::temp_directory_path() / ("tharnok-zoom-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "tharnok" / "ansicht.conf";
    ViewSettings first(file);
    first.load(); // no file yet: the usual sizes
    EXPECT_EQ(first.overview, 100);
    EXPECT_EQ(first.messages, 100);
    first.overview = 150;
    first.messages = 80;
    EXPECT_EQ(first.save(), "");
    ViewSettings second(file);
    second.load();
    EXPECT_EQ(second.overview, 150);
    EXPECT_EQ(second.messages, 80);

    std::ofstream(file) << "overview=123\nmessages\nfarbe=rot\nmessages=abc\n";
    ViewSettings odd(file);
    odd.load();
    EXPECT_EQ(odd.overview, 100);
    EXPECT_EQ(odd.messages, 100);

    // A place that cannot be written is named with the German cause; nothing else goes
    // wrong.
    std::ofstream(dir / "datei") << "x";
    ViewSettings blocked(dir / "datei" / "ansicht.conf");
    EXPECT_EQ(blocked.save(), "Kann den Ordner " + (dir / "datei").string() +
                                  " nicht anlegen: Ein Teil des Pfades ist kein Ordner (" + std::strerror(ENOTDIR) +
                                  ")");
    fs::create_directories(dir / "ordner" / "ansicht.conf");
    ViewSettings folder(dir / "ordner" / "ansicht.conf");
    EXPECT_EQ(folder.save(), "Kann nicht schreiben: " + folder.file().string() + ": Das ist ein Ordner (" +
                                 std::strerror(EISDIR) + ")");
    EXPECT_EQ(ViewSettings().save(), "");
    fs::remove_all(dir);
}

TEST_F(DeskTest, CtrlPlusEnlargesTheOverviewAndTheZoomSurvivesARestart) {
    enter("add Hagen 12");
    enter("add Ulf 8");
    ShowFrame& show = *app().showframe();
    auto tall = [&] { return app().showframe()->html->GetInternalRepresentation()->GetHeight(); };
    const int usual = tall();
    EXPECT_EQ(show.zoom(), 100);

    // Real keys, as the toolkit delivers them to the focused overview.
    show.Raise();
    show.html->SetFocus();
    ASSERT_TRUE(pump_until([&] { return show.html->HasFocus(); }));
    wxUIActionSimulator keyboard;
    keyboard.Char('+', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return show.zoom() == 110; }));
    EXPECT_GT(tall(), usual);
    EXPECT_EQ(page(), app().list1().get_status()); // the same page, only larger
    keyboard.Char('-', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return show.zoom() == 100; }));
    EXPECT_EQ(tall(), usual);

    // The wheel with Ctrl zooms; without Ctrl it scrolls and leaves the zoom.
    auto wheel = [&](int rotation, bool ctrl) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_controlDown = ctrl;
        event.SetEventObject(show.html);
        show.html->GetEventHandler()->ProcessEvent(event);
        settle();
    };
    wheel(120, false);
    EXPECT_EQ(show.zoom(), 100);
    wheel(120, true);
    wheel(120, true);
    EXPECT_EQ(show.zoom(), 125);
    const int zoomed_height = tall();
    EXPECT_GT(zoomed_height, usual);

    // The message window has a zoom of its own.
    StatusFrame& status = *app().statusframe();
    const double font = status.text_ctrl_1->GetFont().GetFractionalPointSize();
    status.Raise();
    status.text_ctrl_1->SetFocus();
    ASSERT_TRUE(pump_until([&] { return status.text_ctrl_1->HasFocus(); }));
    keyboard.Char('+', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return status.zoom() == 110; }));
    EXPECT_GT(status.text_ctrl_1->GetFont().GetFractionalPointSize(), font);
    EXPECT_EQ(show.zoom(), 125);
    EXPECT_EQ(read_file(view_file()), "# Tharnok: Zoom der Fenster in Prozent\noverview=125\nmessages=110\nplayers=100\n");

    // The next start shows both windows as they were left, at their usual places.
    halt();
    boot();
    EXPECT_EQ(app().statusframe()->GetPosition(), wxPoint(1 + app().controlframe()->GetSize().GetWidth(), 1));
    enter("add Hagen 12");
    enter("add Ulf 8");
    EXPECT_EQ(app().showframe()->zoom(), 125);
    EXPECT_EQ(tall(), zoomed_height);
    EXPECT_EQ(app().statusframe()->zoom(), 110);
    EXPECT_EQ(app().showframe()->GetSize(), wxSize(600, 300));

    // Ctrl+0 gives the usual size back.
    app().zoom_overview(ZoomStep::reset);
    EXPECT_EQ(app().showframe()->zoom(), 100);
    EXPECT_EQ(tall(), usual);
}

TEST_F(DeskTest, AZoomThatCannotBeKeptIsSaidOnceARun) {
    fs::create_directories(view_file()); // a folder where the file belongs
    new_messages();
    app().zoom_overview(ZoomStep::in);
    app().zoom_messages(ZoomStep::in);
    EXPECT_EQ(new_messages(), "Der Zoom kann nicht für den nächsten Start gespeichert werden. Kann nicht schreiben: " +
                                  view_file().string() + ": Das ist ein Ordner (" + std::strerror(EISDIR) + ")\n");
    EXPECT_EQ(app().showframe()->zoom(), 110); // the zoom itself works
    EXPECT_EQ(app().statusframe()->zoom(), 110);
}

TEST_F(DeskTest, TheMenuAnsichtOpensAClosedOverviewWithTheCurrentPage) {
    auto choose_menu = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        main().ProcessWindowEvent(event);
        settle();
    };
    // Closed before anything was shown: it comes back blank.
    app().showframe()->Close();
    settle();
    ASSERT_EQ(app().showframe(), nullptr);
    choose_menu(MainFrame::ID_SHOW_OVERVIEW);
    ASSERT_NE(app().showframe(), nullptr);
    EXPECT_EQ(page(), " ");

    enter("add Hagen 12");
    enter("kr");
    app().zoom_overview(ZoomStep::in);
    app().showframe()->Close();
    settle();
    enter("add Ulf 8"); // while it is closed
    choose_menu(MainFrame::ID_SHOW_OVERVIEW);
    ShowFrame* show = app().showframe();
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->IsShown());
    EXPECT_EQ(page(), app().list1().get_status());
    EXPECT_NE(shown_page().find("Ulf"), std::string::npos);
    EXPECT_EQ(show->GetPosition(), wxPoint(1, 1));
    EXPECT_EQ(show->GetSize(), wxSize(600, 300));
    EXPECT_EQ(from_wx(show->GetTitle()), "Kämpfer");
    EXPECT_EQ(show->zoom(), 110);
    // Choosing it while it is open keeps the same window.
    choose_menu(MainFrame::ID_SHOW_OVERVIEW);
    EXPECT_EQ(app().showframe(), show);
    enter("back");
    EXPECT_EQ(shown_page().find("Ulf"), std::string::npos);

    // The control panel comes back the same way.
    app().controlframe()->Close();
    settle();
    ASSERT_EQ(app().controlframe(), nullptr);
    choose_menu(MainFrame::ID_SHOW_CONTROL);
    ASSERT_NE(app().controlframe(), nullptr);
    EXPECT_TRUE(app().controlframe()->IsShown());
    EXPECT_EQ(app().controlframe()->GetPosition(), wxPoint(1, 330));
    EXPECT_GE(app().controlframe()->GetSize().GetWidth(), 600);
    EXPECT_EQ(app().controlframe()->GetSize().GetHeight(), 450);
}

TEST_F(DeskTest, ASaveTypedWithoutItsEndingGetsIt) {
    enter("add Hagen 12");
    const fs::path typed = scratch_ / "kampf";
    dialogs_->paths.push_back(typed.string());
    key(19); // Ctrl+S
    EXPECT_TRUE(dialogs_->boxes.empty());
    EXPECT_TRUE(fs::exists(scratch_ / "kampf.thk"));
    EXPECT_FALSE(fs::exists(typed));
    EXPECT_TRUE(dialogs_->questions.empty()); // nothing was there to replace

    // Typed again: the question is about the file that would be replaced.
    enter("add Ulf 8");
    dialogs_->paths.push_back(typed.string());
    dialogs_->answers.push_back(false);
    key(19);
    ASSERT_EQ(dialogs_->questions.size(), 1u);
    EXPECT_EQ(dialogs_->questions[0],
              (std::pair<std::string, std::string>{"Speichern unter...",
                                                   "Die Datei \"kampf.thk\" gibt es schon. Soll sie ersetzt werden?"}));
    EXPECT_EQ(load_combatlist((scratch_ / "kampf.thk").string(), app().services()).combatants.size(), 1u);
    dialogs_->paths.push_back(typed.string());
    dialogs_->answers.push_back(true);
    key(19);
    EXPECT_EQ(load_combatlist((scratch_ / "kampf.thk").string(), app().services()).combatants.size(), 2u);

    // A name with the ending, in any case, stays as typed; so does any name saved
    // under "Alle Dateien".
    for (const char* name : {"zwei.thk", "Drei.THK"}) {
        dialogs_->paths.push_back((scratch_ / name).string());
        key(19);
        EXPECT_TRUE(fs::exists(scratch_ / name)) << name;
    }
    dialogs_->filter = 1;
    dialogs_->paths.push_back((scratch_ / "roh").string());
    key(19);
    EXPECT_TRUE(fs::exists(scratch_ / "roh"));
    EXPECT_EQ(dialogs_->questions.size(), 2u);
}

} // namespace
} // namespace tharnok
