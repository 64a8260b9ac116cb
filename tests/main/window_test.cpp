// The desktop program driven through its windows: lines typed into the command line,
// history keys, the add buttons, loading and saving with answered dialogs.
#include "main/app.hpp"
#include "main/wxtext.hpp"

#include "auxiliary/errors.hpp"
#include "persistence/savefile.hpp"
#include "support/tempdir.hpp"

#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "desk_test.hpp"

namespace tharnok {
namespace {

namespace fs = std::filesystem;
using desk::AnsweringDialogs;
using desk::DeskTest;
using testing::read_file;

TEST_F(DeskTest, StartUpTilesFourWindowsAndShowsABlankPage) {
    Tharnok& a = app();
    ASSERT_NE(a.mainframe(), nullptr);
    ASSERT_NE(a.controlframe(), nullptr);
    ASSERT_NE(a.showframe(), nullptr);
    ASSERT_NE(a.statusframe(), nullptr);
    EXPECT_EQ(a.GetTopWindow(), a.mainframe());
    // Typing goes to the command line from the first moment.
    EXPECT_EQ(wxWindow::FindFocus(), a.mainframe()->text_ctrl_1);

    struct Expected {
        wxFrame* frame;
        std::string title;
        wxPoint pos;
        wxSize size;
    };
    // The control panel is at least 600 by 450, wider where its lists need it; the
    // message and main windows stand right of it.
    const wxSize panel = a.controlframe()->GetSize();
    EXPECT_GE(panel.GetWidth(), 600);
    EXPECT_EQ(panel.GetHeight(), 450);
    const int right = 1 + panel.GetWidth();
    for (const auto& e : std::vector<Expected>{
             {a.showframe(), "Kämpfer", {1, 1}, {600, 300}},
             {a.controlframe(), "Controller", {1, 330}, panel},
             {a.statusframe(), "Status", {right, 1}, {400, 500}},
             {a.mainframe(), "Tharnok", {right, 530}, {400, 250}},
         }) {
        SCOPED_TRACE(e.title);
        EXPECT_EQ(from_wx(e.frame->GetTitle()), e.title);
        EXPECT_EQ(e.frame->GetPosition(), e.pos);
        EXPECT_EQ(e.frame->GetSize(), e.size);
        EXPECT_TRUE(e.frame->IsShown());
        EXPECT_TRUE(e.frame->GetIcon().IsOk()); // the icon files lie in the working directory
    }
    // The message window cannot be closed by the user.
    EXPECT_FALSE(a.statusframe()->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(a.showframe()->HasFlag(wxCLOSE_BOX));

    EXPECT_EQ(page(), " ");
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(shown_line(), "");
    EXPECT_EQ(from_wx(main().combo_box_3->GetValue()), "1");
    EXPECT_EQ(main().combo_box_3->GetCount(), 15u);
    EXPECT_EQ(from_wx(main().combo_box_3->GetString(14)), "15");

    // The texts of the main window, letter by letter.
    wxMenuBar* menus = main().GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->GetMenuCount(), 2u);
    EXPECT_EQ(from_wx(menus->GetMenuLabel(0)), "Datei");
    EXPECT_EQ(from_wx(menus->GetMenuLabel(1)), "Ansicht");
    EXPECT_EQ(from_wx(menus->FindItem(MainFrame::ID_SHOW_OVERVIEW)->GetItemLabel()), "&Kämpfer");
    EXPECT_EQ(from_wx(menus->FindItem(MainFrame::ID_SHOW_CONTROL)->GetItemLabel()), "&Controller");
    ASSERT_NE(menus->FindItem(1), nullptr);
    ASSERT_NE(menus->FindItem(2), nullptr);
    EXPECT_EQ(from_wx(menus->FindItem(1)->GetItemLabel()), "&Laden");
    EXPECT_EQ(from_wx(menus->FindItem(2)->GetItemLabel()), "&Speichern");
    EXPECT_EQ(from_wx(menus->FindItem(MainFrame::ID_SAVE_LOG)->GetItemLabel()), "&Protokoll speichern…");
    EXPECT_EQ(from_wx(main().label_1->GetLabel()), "Einzelkämpfer");
    EXPECT_EQ(from_wx(main().label_2->GetLabel()), "Kampfgruppen");
    EXPECT_EQ(from_wx(main().button_1->GetLabel()), "Hinzufügen");
    EXPECT_EQ(from_wx(main().button_2->GetLabel()), "Hinzufügen");
    EXPECT_TRUE(main().text_ctrl_1->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_EQ(from_wx(menus->FindItem(1)->GetHelp()), "");
    EXPECT_EQ(from_wx(menus->FindItem(2)->GetHelp()), "");
    ASSERT_NE(main().GetToolBar(), nullptr);
    EXPECT_EQ(main().GetToolBar()->GetToolsCount(), 0u);

    // Styles, minimum sizes and what the lists show at start.
    EXPECT_EQ(main().GetWindowStyleFlag() & wxDEFAULT_FRAME_STYLE, wxDEFAULT_FRAME_STYLE);
    for (int flag : {wxCAPTION, wxMINIMIZE_BOX, wxRESIZE_BORDER})
        EXPECT_TRUE(a.statusframe()->HasFlag(flag)) << flag;
    for (int flag : {wxMAXIMIZE_BOX, wxSYSTEM_MENU})
        EXPECT_FALSE(a.statusframe()->HasFlag(flag)) << flag;
    wxTextCtrl& text = *a.statusframe()->text_ctrl_1;
    for (long flag : {wxTE_MULTILINE, wxTE_READONLY, wxTE_BESTWRAP})
        EXPECT_EQ(text.GetWindowStyleFlag() & flag, flag) << flag;
    EXPECT_EQ(text.GetMinSize(), wxSize(400, 500));
    EXPECT_EQ(main().panel_1->GetMinSize(), wxSize(400, 180));
    EXPECT_EQ(main().combo_box_2_copy->GetMinSize(), wxSize(280, 20));
    EXPECT_EQ(main().combo_box_2->GetMinSize(), wxSize(220, 20));
    for (wxComboBox* list : {main().combo_box_2_copy, main().combo_box_2, main().combo_box_3})
        EXPECT_FALSE(list->HasFlag(wxCB_READONLY)); // names and counts may be typed
    EXPECT_EQ(main().combo_box_2_copy->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(main().combo_box_2->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(main().combo_box_3->GetSelection(), 0);
    EXPECT_FALSE(main().Eselection.has_value());
    EXPECT_FALSE(main().Kselection.has_value());
    EXPECT_EQ(main().Nselection, "1");
    EXPECT_EQ(a.showframe()->html->GetSize(), a.showframe()->GetClientSize());
    // The message text stretches to the window's width but keeps its height.
    a.statusframe()->SetSize(500, 700);
    a.statusframe()->Layout();
    EXPECT_EQ(text.GetSize(), wxSize(a.statusframe()->GetClientSize().GetWidth(), 500));
}

TEST_F(DeskTest, EmptyLineLeavesAHistoryEntryAndAnEmptyLineButNoStep) {
    enter("");
    EXPECT_EQ(messages(), "\n\n"); // its echo and the empty line
    EXPECT_EQ(depth(), 0u);
    EXPECT_EQ(app().history(), Session::History{""});
    EXPECT_EQ(page(), " "); // no fighter was ever added
    EXPECT_EQ(shown_line(), "");
}

TEST_F(DeskTest, BackAtStartSaysThatNothingIsLeft) {
    enter("back");
    EXPECT_EQ(messages(), "back\nEs gibt nichts mehr zurückzunehmen.\n");
    EXPECT_EQ(shown_line(), "");
    EXPECT_TRUE(app().history().empty());
    EXPECT_EQ(depth(), 0u);
}

TEST_F(DeskTest, ThreeLinesAndThreeUndosRestoreTheStart) {
    enter("add Hagen 12");
    EXPECT_EQ(app().list1().combatants.size(), 1u);
    EXPECT_EQ(page(), app().list1().get_status());
    enter("add Ulf 8");
    enter("kr");
    EXPECT_EQ(app().list1().round_counter, 2);
    EXPECT_NE(new_messages().find("Neue Kamprunde (2)\n"), std::string::npos);
    EXPECT_EQ(depth(), 3u);

    enter("back");
    EXPECT_EQ(new_messages(), "back\nStelle vorherigen Zustand wieder her.\nZurückgenommen: kr\n");
    EXPECT_EQ(app().list1().round_counter, 1);
    EXPECT_EQ(app().list1().combatants.size(), 2u);
    EXPECT_EQ(page(), app().list1().get_status());
    enter("back");
    EXPECT_EQ(app().list1().combatants.size(), 1u);
    new_messages();
    enter("back");
    EXPECT_EQ(new_messages(), "back\nStelle vorherigen Zustand wieder her.\nZurückgenommen: add Hagen 12\n");
    EXPECT_TRUE(app().list1().combatants.empty());
    EXPECT_FALSE(app().list1().set);
    // The restored list never held a fighter, and still the page is rendered from it.
    EXPECT_EQ(page(), app().list1().get_status());
    EXPECT_EQ(depth(), 0u);

    enter("back"); // nothing left to undo
    EXPECT_EQ(new_messages(), "back\nEs gibt nichts mehr zurückzunehmen.\n");
    // The undo word is never recorded.
    EXPECT_EQ(app().history(), (Session::History{"add Hagen 12", "add Ulf 8", "kr"}));
}

TEST_F(DeskTest, BackWithABlankIsAnOrdinaryLine) {
    enter("add Hagen 12");
    new_messages();
    enter("back ");
    EXPECT_EQ(new_messages(),
              "back \nDiesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n\n");
    EXPECT_EQ(app().list1().combatants.size(), 1u);
    EXPECT_EQ(app().history().back(), "back ");
    EXPECT_EQ(depth(), 1u); // an unknown line changes nothing
}

TEST_F(DeskTest, HistoryKeysBrowseTheExecutedLines) {
    // With an empty history the keys change nothing.
    command_line().ChangeValue("halb");
    key(WXK_UP);
    EXPECT_EQ(shown_line(), "halb");
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "halb");

    enter("add Hagen 12");
    enter("add Ulf 8");
    enter("kr");
    for (const char* expected : {"kr", "add Ulf 8", "add Hagen 12", "add Hagen 12"}) {
        key(WXK_UP);
        EXPECT_EQ(shown_line(), expected);
    }
    EXPECT_EQ(app().shell().history_position(), -3);
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "add Ulf 8");
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "kr");
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "");
    EXPECT_EQ(app().shell().history_position(), 0);
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "");

    // Executing a browsed line resets the position; the undo word does not.
    key(WXK_UP);
    key(WXK_UP);
    enter(shown_line()); // "add Ulf 8" again
    EXPECT_EQ(app().shell().history_position(), 0);
    key(WXK_UP);
    EXPECT_EQ(shown_line(), "add Ulf 8");
    command_line().ChangeValue("");
    enter("back");
    EXPECT_EQ(app().shell().history_position(), -1);
    key(WXK_UP);
    EXPECT_EQ(shown_line(), "kr");
    // Nor does an add button, which is no command line.
    press(main().button_1);
    EXPECT_EQ(app().shell().history_position(), -2);
    EXPECT_EQ(app().history().size(), 4u);
    key(WXK_DOWN);
    EXPECT_EQ(shown_line(), "add Ulf 8");
}

TEST_F(DeskTest, AShippedGroupFightsARoundAndBackRestoresIt) {
    boot_with_seeded_dice();
    EXPECT_EQ(main().combo_box_2->GetCount(), main().Kcombatants.size());
    choose(main().combo_box_2, "Wolfsrudel");
    choose(main().combo_box_3, "4");
    press(main().button_2);
    combatlist& list = app().list1();
    EXPECT_EQ(list.combatants.size(), 4u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(app().history().empty()); // the button is no command line
    const std::string shown = shown_page();
    for (auto& [slot, c] : list.combatants)
        EXPECT_NE(shown.find(c.name), std::string::npos) << c.name << " in\n" << shown;
    // The page is the overview of the list (which orders the rows by action position).
    EXPECT_EQ(page(), list.get_status());
    const std::string before_round = page();

    new_messages();
    enter("kr");
    EXPECT_NE(new_messages().find("Neue Kamprunde (2)"), std::string::npos);
    EXPECT_NE(shown_page().find("Kampfrunde: 2"), std::string::npos) << shown_page();
    enter("back");
    EXPECT_EQ(app().list1().round_counter, 1);
    EXPECT_EQ(page(), before_round);
    enter("back"); // and the group is gone again
    EXPECT_TRUE(app().list1().combatants.empty());
}

TEST_F(DeskTest, AddingOneFighterRendersThePageBeforeAnyCommandLine) {
    boot_with_seeded_dice();
    EXPECT_NE(std::find(main().Ecombatants.begin(), main().Ecombatants.end(), "Söldner"),
              main().Ecombatants.end());
    EXPECT_EQ(main().combo_box_2_copy->GetCount(), main().Ecombatants.size());
    choose(main().combo_box_2_copy, "Söldner");
    press(main().button_1);
    ASSERT_EQ(app().list1().combatants.size(), 1u);
    const std::string name = app().list1().combatants.begin()->second.name;
    // The press names whom it added, as the terminal's ":neu" does.
    const std::string added = new_messages();
    EXPECT_EQ(added.substr(added.rfind('\n', added.size() - 2) + 1), "Hinzugefügt: 1 " + name + ".\n") << added;
    EXPECT_NE(shown_page().find(name), std::string::npos) << shown_page();
    EXPECT_TRUE(app().history().empty());
    // Once a fighter was added the page follows every line, also after "clear".
    enter("clear");
    EXPECT_TRUE(app().list1().combatants.empty());
    EXPECT_EQ(page(), app().list1().get_status());
    EXPECT_EQ(shown_page().find(name), std::string::npos);
    // An untouched number list makes a group of one.
    choose(main().combo_box_2, "Wolfsrudel");
    press(main().button_2);
    EXPECT_EQ(app().list1().combatants.size(), 1u);
}

TEST_F(DeskTest, TheAddListsShowTheUsersOwnFilesBesideTheShippedOnes) {
    // The game master's own archetype and group, in their data folder; the shipped set
    // in the working directory.
    std::string bandit = read_file("einzelne/Bandit.txt");
    const std::string named = "#name\nBandit\n";
    ASSERT_NE(bandit.find(named), std::string::npos);
    write_file("mine/einzelne/Hexe.txt", bandit.replace(bandit.find(named), named.size(), "#name\nHexe\n"));
    write_file("mine/gruppen/Hexenzirkel.txt", "#Z\n#single\n#fraction\nHexe\t1\t0\n");
    const DataFolders kept = app().rule_data().folders;
    app().rule_data().folders = DataFolders({DataRoot{}, DataRoot{(scratch_ / "mine").string(), DataOrigin::user}});
    halt();
    boot_with_seeded_dice();
    const auto& names = main().Ecombatants;
    EXPECT_NE(std::find(names.begin(), names.end(), "Hexe"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Bandit"), names.end());
    EXPECT_EQ(main().combo_box_2_copy->GetCount(), names.size());
    EXPECT_NE(std::find(main().Kcombatants.begin(), main().Kcombatants.end(), "Hexenzirkel"),
              main().Kcombatants.end());
    choose(main().combo_box_2, "Hexenzirkel");
    choose(main().combo_box_2_copy, "Hexe");
    press(main().button_1);
    press(main().button_2);
    app().rule_data().folders = kept;
    ASSERT_EQ(app().list1().combatants.size(), 2u);
    EXPECT_EQ(app().list1().combatants.at(1).name, "Hexe");
    EXPECT_EQ(app().list1().combatants.at(2).archetype, "Hexe");
}

TEST_F(DeskTest, AddButtonsWithoutAChoiceSayWhyAndAddNothing) {
    press(main().button_1);
    EXPECT_EQ(new_messages(), "Bitte zuerst einen Einzelkämpfer auswählen.\n");
    press(main().button_2);
    EXPECT_EQ(new_messages(), "Bitte zuerst eine Kampfgruppe auswählen.\n");
    type_into(main().combo_box_2, "Wegelagerer");
    for (const char* count : {"viele", "0", "-3", "101", "99999999999999999999"}) {
        type_into(main().combo_box_3, count);
        press(main().button_2);
        EXPECT_EQ(new_messages(), "Die Anzahl der Kämpfer muss eine ganze Zahl von 1 bis 100 sein.\n")
            << count;
    }
    // Typed names are taken only when the folder lists them: a path never leaves it.
    type_into(main().combo_box_3, "3");
    press(main().button_2);
    EXPECT_EQ(new_messages(), "Die Kampfgruppe \"Wegelagerer\" gibt es nicht.\n");
    type_into(main().combo_box_2_copy, "../gruppen/Wolfsrudel");
    press(main().button_1);
    EXPECT_EQ(new_messages(), "Den Einzelkämpfer \"../gruppen/Wolfsrudel\" gibt es nicht.\n");
    EXPECT_TRUE(app().list1().combatants.empty());
    // A refused press leaves no step, and none touches the history.
    EXPECT_EQ(depth(), 0u);
    EXPECT_TRUE(app().history().empty());
    EXPECT_EQ(main().Kselection, "Wegelagerer");
    EXPECT_EQ(main().Nselection, "3");
}

TEST_F(DeskTest, ABrokenArchetypeFileAbortsOnlyThatPress) {
    write_file("einzelne/Kaputt.txt", "\t\t\t\n");
    write_file("status.ico", "kein Bild");
    restart_in(scratch_);
    // Missing and unreadable icon files leave the toolkit's default icon.
    EXPECT_FALSE(app().mainframe()->GetIcon().IsOk());
    EXPECT_FALSE(app().statusframe()->GetIcon().IsOk());
    enter("add Hagen 12");
    new_messages();

    EXPECT_EQ(main().Ecombatants, std::vector<std::string>{"Kaputt"});
    EXPECT_TRUE(main().Kcombatants.empty());
    choose(main().combo_box_2_copy, "Kaputt");
    EXPECT_EQ(main().Eselection, "Kaputt");
    press(main().button_1);
    const std::string said = new_messages();
    EXPECT_EQ(said.rfind("Der Befehl wurde abgebrochen: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(app().list1().combatants.size(), 1u);

    // The program goes on; the press added nobody and left no step, so one undo
    // step takes back the round and keeps the fighter.
    EXPECT_EQ(depth(), 1u);
    enter("kr");
    EXPECT_EQ(app().list1().round_counter, 2);
    enter("back");
    EXPECT_EQ(app().list1().combatants.size(), 1u);
    EXPECT_EQ(app().list1().round_counter, 1);
}

// A pipe nobody writes and a link to an endless device among the data files: the
// lists leave them out, and a name typed for one is answered with one German line at
// once (before, the press hung in the open of the pipe).
TEST_F(DeskTest, PipesAndDevicesInTheDataFoldersAreNamedNotOpened) {
    write_file("einzelne/Wache.txt", "");
    fs::create_directories(scratch_ / "gruppen");
    ASSERT_EQ(::mkfifo((scratch_ / "einzelne/Fifo.txt").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((scratch_ / "gruppen/Fifo.txt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", scratch_ / "einzelne/Null.txt");
    // The window icons too: the start does not wait for them.
    ASSERT_EQ(::mkfifo((scratch_ / "tharnok.ico").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", scratch_ / "status.ico");
    restart_in(scratch_);
    EXPECT_FALSE(app().mainframe()->GetIcon().IsOk());
    EXPECT_FALSE(app().statusframe()->GetIcon().IsOk());
    new_messages();
    EXPECT_EQ(main().Ecombatants, std::vector<std::string>{"Wache"});
    EXPECT_TRUE(main().Kcombatants.empty());
    const std::string pipe = ": Das ist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket). Die Datei "
                             "wird nicht angeboten.\n";
    type_into(main().combo_box_2_copy, "Fifo");
    press(main().button_1);
    EXPECT_EQ(new_messages(), "einzelne/Fifo.txt" + pipe);
    type_into(main().combo_box_2_copy, "Null");
    press(main().button_1);
    EXPECT_EQ(new_messages(), "einzelne/Null.txt" + pipe);
    type_into(main().combo_box_2, "Fifo");
    press(main().button_2);
    EXPECT_EQ(new_messages(), "gruppen/Fifo.txt" + pipe);
    EXPECT_TRUE(app().list1().combatants.empty());
}

TEST_F(DeskTest, ABrokenSaveFileIsRefusedAndChangesNothing) {
    enter("add Hagen 12");
    const std::string before = page();
    const fs::path broken = write_file("kaputt.thk", "{ das ist kein Spielstand");
    dialogs_->paths.push_back(broken.string());
    key(12); // Ctrl+L
    ASSERT_EQ(dialogs_->asked, std::vector<std::string>{"Datei Auswählen"});
    ASSERT_EQ(dialogs_->boxes.size(), 1u);
    EXPECT_EQ(dialogs_->boxes[0].first, "Laden fehlgeschlagen");
    try {
        load_combatlist(broken.string(), app().services());
        ADD_FAILURE() << "the reader took a broken file";
    } catch (const PersistenceError& e) {
        EXPECT_EQ(dialogs_->boxes[0].second, e.what()); // the reader's own message
    }
    EXPECT_EQ(app().list1().combatants.size(), 1u);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(app().history().size(), 1u);
    EXPECT_EQ(page(), before);

    // Cancelling the dialog does nothing at all.
    key(12);
    EXPECT_EQ(dialogs_->boxes.size(), 1u);
    EXPECT_EQ(app().list1().combatants.size(), 1u);
}

TEST_F(DeskTest, LoadingAfterCommandsThenUndoReturnsToTheStateBeforeTheLastCommand) {
    const std::string empty = (scratch_ / "leer.thk").string();
    const std::string one = (scratch_ / "kampf.thk").string();
    dialogs_->paths.push_back(empty);
    key(19); // Ctrl+S: an encounter that never held a fighter
    enter("add Hagen 12");
    new_messages();
    dialogs_->paths.push_back(one);
    key(19);
    EXPECT_TRUE(dialogs_->boxes.empty());
    ASSERT_TRUE(fs::exists(one));
    EXPECT_EQ(new_messages(), "Gespeichert: " + one + " (1 Kämpfer, Kampfrunde 1).\n");
    enter("add Ulf 8");
    enter("kr");
    const std::size_t stack = depth();
    new_messages();

    dialogs_->paths.push_back(one);
    app().statusframe()->text_ctrl_1->SetInsertionPoint(0); // the user clicked into the text
    key(12);                                                // Ctrl+L
    EXPECT_TRUE(dialogs_->boxes.empty());
    // The load names its file and what it held, at the end of the text.
    EXPECT_EQ(new_messages(), "Geladen: " + one + " (1 Kämpfer, Kampfrunde 1).\n");
    ASSERT_EQ(app().list1().combatants.size(), 1u);
    EXPECT_EQ(app().list1().combatants.begin()->second.name, "Hagen");
    EXPECT_EQ(app().list1().round_counter, 1);
    EXPECT_EQ(page(), app().list1().get_status());
    EXPECT_NE(shown_page().find("Hagen"), std::string::npos);
    EXPECT_EQ(shown_page().find("Ulf"), std::string::npos);
    EXPECT_EQ(depth(), stack); // no snapshot for a load
    EXPECT_EQ(app().history().size(), 3u);

    // The undo step discards the loaded encounter: back to before "kr".
    enter("back");
    EXPECT_EQ(new_messages(), "back\nStelle vorherigen Zustand wieder her.\nZurückgenommen: kr\n");
    EXPECT_EQ(app().list1().combatants.size(), 2u);
    EXPECT_EQ(app().list1().round_counter, 1);
    EXPECT_NE(shown_page().find("Ulf"), std::string::npos);

    // A loaded encounter is shown at once, even one that never held a fighter.
    wxCommandEvent load(wxEVT_MENU, MainFrame::ID_LOAD);
    dialogs_->paths.push_back(empty);
    main().ProcessWindowEvent(load);
    settle();
    EXPECT_TRUE(app().list1().combatants.empty());
    EXPECT_FALSE(app().list1().set);
    EXPECT_EQ(page(), app().list1().get_status());
    EXPECT_NE(page(), " ");
    EXPECT_EQ(shown_page().find("Hagen"), std::string::npos);
}

TEST_F(DeskTest, SavingToAPlaceThatCannotBeWrittenShowsTheFailure) {
    enter("add Hagen 12");
    dialogs_->paths.push_back((scratch_ / "fehlt" / "kampf.thk").string());
    wxCommandEvent menu(wxEVT_MENU, MainFrame::ID_SAVE);
    main().ProcessWindowEvent(menu);
    ASSERT_EQ(dialogs_->asked, std::vector<std::string>{"Speichern unter..."});
    ASSERT_EQ(dialogs_->boxes.size(), 1u);
    EXPECT_EQ(dialogs_->boxes[0].first, "Speichern fehlgeschlagen");
    EXPECT_FALSE(fs::exists(scratch_ / "fehlt" / "kampf.thk"));
}

TEST_F(DeskTest, AClosedOverviewWindowIsNeverUsedAgain) {
    app().showframe()->Close();
    settle();
    EXPECT_EQ(app().showframe(), nullptr);
    // The message window refuses a close request and stays.
    EXPECT_FALSE(app().statusframe()->Close());
    settle();
    ASSERT_NE(app().statusframe(), nullptr);
    enter("add Hagen 12");
    enter("back");
    EXPECT_EQ(app().list1().combatants.size(), 0u);
    EXPECT_EQ(new_messages(),
              "add Hagen 12\n\nback\nStelle vorherigen Zustand wieder her.\nZurückgenommen: add Hagen 12\n");
}

TEST_F(DeskTest, ShutdownRoutesOutputBackAndDestroysEveryWindow) {
    app().controlframe()->Close(); // the user may close the control panel first
    settle();
    app().mainframe()->Close(); // asks nothing, saves nothing
    settle();
    EXPECT_EQ(app().mainframe(), nullptr);
    EXPECT_EQ(app().showframe(), nullptr);
    EXPECT_EQ(app().statusframe(), nullptr);
    EXPECT_EQ(app().controlframe(), nullptr);
    ::testing::internal::CaptureStdout();
    app().services().out.line("danach");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "danach\n");
    boot(); // TearDown shuts down once more
}

TEST_F(DeskTest, EveryTextGoesToTheEndWhereverTheInsertionPointStands) {
    StatusFrame& status = *app().statusframe();
    enter("add Hagen 12");
    status.write("ein");
    status.write("e Zeile\n");
    EXPECT_EQ(messages(), "add Hagen 12\n\neine Zeile\n");
    // A click into the text moves the insertion point; the typed line's echo, its
    // output, error output (umlauts intact) and an add button's line all follow
    // at the end, in the order they were written.
    status.text_ctrl_1->SetInsertionPoint(0);
    enter("kr");
    std::cerr << "Würfel "
              << "fehlen\n";
    status.text_ctrl_1->SetInsertionPoint(3);
    press(main().button_1);
    enter("back");
    EXPECT_EQ(messages(), "add Hagen 12\n\neine Zeile\nkr\nNeue Kamprunde (2)\n\nWürfel fehlen\n"
                          "Bitte zuerst einen Einzelkämpfer auswählen.\nback\nStelle vorherigen Zustand wieder her.\n"
                          "Zurückgenommen: kr\n"); // the refused press left no step
}

TEST_F(DeskTest, AMissingRuleFileStopsTheStartWithItsName) {
    halt();
    fs::current_path(scratch_); // no daten/ here
    RuleData kept = app().rule_data();
    EXPECT_FALSE(app().OnInit());
    ASSERT_EQ(dialogs_->boxes.size(), 1u);
    EXPECT_EQ(dialogs_->boxes[0].first, "Tharnok kann nicht starten");
    EXPECT_NE(dialogs_->boxes[0].second.find("daten/skills.txt"), std::string::npos)
        << dialogs_->boxes[0].second;
    EXPECT_EQ(app().mainframe(), nullptr); // no window was opened
    app().rule_data() = kept;
    fs::current_path(home_);
    boot(); // TearDown shuts down once more
}

// Real key presses through the display server, not synthesized events: the keys must
// arrive at the command line's handlers as the toolkit delivers them.
TEST_F(DeskTest, RealKeystrokesReachTheCommandLine) {
    main().Raise();
    command_line().SetFocus();
    ASSERT_TRUE(pump_until([&] { return command_line().HasFocus(); }));
    wxUIActionSimulator keyboard;
    keyboard.Text("add Hagen 12");
    keyboard.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return app().history().size() == 1; }));
    keyboard.Text("kr");
    keyboard.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return app().history().size() == 2; }));
    EXPECT_EQ(app().list1().round_counter, 2);
    EXPECT_EQ(shown_line(), "");

    keyboard.Char(WXK_UP);
    keyboard.Char(WXK_UP);
    ASSERT_TRUE(pump_until([&] { return app().shell().history_position() == -2; }));
    EXPECT_EQ(shown_line(), "add Hagen 12");
    keyboard.Char(WXK_DOWN);
    ASSERT_TRUE(pump_until([&] { return app().shell().history_position() == -1; }));
    EXPECT_EQ(shown_line(), "kr");
    // Typing after browsing edits the entry shown; the edited line is what runs.
    keyboard.Text("x");
    keyboard.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return app().history().size() == 3; }));
    EXPECT_EQ(app().history().back(), "krx");
    EXPECT_EQ(app().shell().history_position(), 0);
    keyboard.Char(WXK_UP);
    ASSERT_TRUE(pump_until([&] { return app().shell().history_position() == -1; }));
    EXPECT_EQ(shown_line(), "krx");

    command_line().ChangeValue("");
    keyboard.Text("back");
    keyboard.Char(WXK_RETURN);
    // "krx" changed nothing: "back" takes back the round.
    ASSERT_TRUE(pump_until([&] { return depth() == 1; }));
    EXPECT_EQ(app().list1().round_counter, 1);
    EXPECT_EQ(app().history().size(), 3u);
    EXPECT_EQ(shown_line(), "");

    // Each control key opens its dialog once (answered with "cancel").
    keyboard.Char('s', wxMOD_CONTROL);
    keyboard.Char('l', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return dialogs_->asked.size() >= 2; }));
    pump_until([] { return false; });
    EXPECT_EQ(dialogs_->asked, (std::vector<std::string>{"Speichern unter...", "Datei Auswählen"}));
}

} // namespace
} // namespace tharnok

namespace tharnok {
namespace {

// Looks at the toolkit's own dialogs before they would show and answers them at once.
class DialogPeek final : public wxModalDialogHook {
public:
    struct File {
        std::string message, directory, filename, wildcard;
        long style;
        int filter;
    };
    std::vector<File> files;
    std::vector<std::pair<std::string, long>> boxes; // caption, style
    bool confirm = false;

    int Enter(wxDialog* dialog) override {
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
            files.push_back({from_wx(file->GetMessage()), from_wx(file->GetDirectory()),
                             from_wx(file->GetFilename()), from_wx(file->GetWildcard()),
                             file->GetWindowStyleFlag() & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
                             file->GetFilterIndex()});
            // Confirmed unseen, the dialog gives no path, which neither reading nor
            // writing can use: so each confirmed dialog ends in its message box.
            return confirm ? wxID_OK : wxID_CANCEL;
        }
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            boxes.emplace_back(from_wx(box->GetCaption()), box->GetMessageDialogStyle());
            return wxID_OK;
        }
        ADD_FAILURE() << "an unexpected dialog";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST_F(DeskTest, TheToolkitDialogsAskWithTheirTitlesFilterAndFlags) {
    app().use_dialogs(std::make_unique<ToolkitDialogs>());
    dialogs_ = nullptr;
    DialogPeek peek;
    peek.Register();
    key(12);
    key(19);
    EXPECT_TRUE(peek.boxes.empty()); // cancelled: nothing to report
    peek.confirm = true;
    key(12);
    key(19);
    peek.Unregister();

    const std::string here = fs::current_path().string();
    const std::string filter = "Tharnok JSON (*.thk)|*.thk|Alle Dateien (*.*)|*.*";
    const DialogPeek::File open{"Datei Auswählen", here, "", filter, wxFD_OPEN, 0};
    const DialogPeek::File save{"Speichern unter...", here, "", filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, 0};
    ASSERT_EQ(peek.files.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& want = i % 2 == 0 ? open : save;
        const auto& got = peek.files[i];
        EXPECT_EQ(got.message, want.message);
        EXPECT_EQ(got.directory, want.directory);
        EXPECT_EQ(got.filename, want.filename);
        EXPECT_EQ(got.wildcard, want.wildcard);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.filter, want.filter);
    }
    const long error_box = wxOK | wxICON_ERROR;
    EXPECT_EQ(peek.boxes, (std::vector<std::pair<std::string, long>>{
                              {"Laden fehlgeschlagen", error_box}, {"Speichern fehlgeschlagen", error_box}}));
}

// The toolkit's yes/no question answers in German, whatever language the system has.
TEST_F(DeskTest, TheToolkitQuestionAnswersJaOrNein) {
    struct Peek final : wxModalDialogHook {
        std::vector<std::string> labels;
        int Enter(wxDialog* dialog) override {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            if (!box) return wxID_CANCEL;
            // The mnemonic marker is the toolkit's own ("&" or "_").
            auto plain = [](const wxString& label) {
                std::string text = from_wx(label);
                std::erase_if(text, [](char c) { return c == '&' || c == '_'; });
                return text;
            };
            labels = {from_wx(box->GetMessage()), plain(box->GetYesLabel()), plain(box->GetNoLabel())};
            return wxID_YES;
        }
        void Exit(wxDialog*) override {}
    } peek;
    peek.Register();
    const bool yes = ToolkitDialogs().ask_yes_no(&main(), "Soll es so sein?", "Frage");
    peek.Unregister();
    EXPECT_TRUE(yes);
    EXPECT_EQ(peek.labels, (std::vector<std::string>{"Soll es so sein?", "Ja", "Nein"}));
}

// The desktop program ended without its main window being closed (killed, crashed):
// the next start asks once and brings the encounter back, or drops it.
TEST_F(DeskTest, AnEncounterLeftByAKilledRunIsRestoredWithItsLogAfterOneQuestion) {
    halt();
    const fs::path journal = scratch_ / "state" / "tharnok" / "desktop.thk";
    auto start_with = [&](std::deque<bool> answers) {
        auto dialogs = std::make_unique<AnsweringDialogs>();
        dialogs_ = dialogs.get();
        dialogs_->answers = std::move(answers);
        app().use_dialogs(std::move(dialogs));
        app().use_random(std::make_unique<EngineRandom>(7ULL));
        app().use_view_file(view_file());
        app().use_journal_file(journal);
        app().start();
        settle();
    };
    start_with({});
    EXPECT_TRUE(dialogs_->questions.empty());
    for (const char* line : {"add Hagen 12", "add Kunar 9", "kr", "1 lang Zauber 3", "ini2 4"})
        app().enter(line);
    const std::string fight = encode_save(app().list1());
    const std::string log = messages();
    EXPECT_EQ(app().journal().flush(), ""); // written behind the commands
    ASSERT_TRUE(fs::exists(journal));
    // A killed process never reaches the shutdown that removes the file.
    const std::string left = read_file(journal);
    halt();
    const std::string restored = "Der Kampf des abgebrochenen Laufs ist wiederhergestellt: " +
                                 (journal.parent_path() / "desktop-abgebrochen.thk").string() +
                                 " (2 Kämpfer, Kampfrunde 2).\n";
    EXPECT_FALSE(fs::exists(journal)) << "a normal end leaves nothing to restore";
    std::ofstream(journal, std::ios::binary) << left;

    start_with({true});
    ASSERT_EQ(dialogs_->questions.size(), 1u);
    EXPECT_EQ(dialogs_->questions[0],
              (std::pair<std::string, std::string>{
                  "Kampf wiederherstellen",
                  "Tharnok wurde zuletzt nicht regulär beendet. Soll der Kampf von damals wiederhergestellt "
                  "werden?"}));
    EXPECT_EQ(encode_save(app().list1()), fight);
    EXPECT_EQ(app().list1().round_counter, 2);
    EXPECT_EQ(shown_page(), from_wx(app().showframe()->html->ToText()));
    EXPECT_NE(shown_page().find("Zauber"), std::string::npos) << shown_page();
    // The log comes back before the line that says so, and is saved as a text file
    // with its ending.
    EXPECT_EQ(messages(), log + restored);
    const std::string all = messages();
    dialogs_->paths.push_back((scratch_ / "protokoll").string());
    wxCommandEvent save_log(wxEVT_MENU, MainFrame::ID_SAVE_LOG);
    main().ProcessWindowEvent(save_log);
    settle();
    EXPECT_EQ(dialogs_->asked.back(), "Protokoll speichern unter...");
    EXPECT_EQ(read_file(scratch_ / "protokoll.txt"), all);
    seen_ = all.size();
    EXPECT_EQ(new_messages(), "Protokoll gespeichert: " + (scratch_ / "protokoll.txt").string() + " (" +
                                  std::to_string(std::count(all.begin(), all.end(), '\n')) + " Zeilen).\n");
    halt();

    // A recovery file of a run that kept no log restores all the same.
    std::ofstream(journal, std::ios::binary) << fight;
    start_with({true});
    EXPECT_EQ(encode_save(app().list1()), fight);
    EXPECT_EQ(messages(), restored);
    halt();

    // Answered "Nein", the old encounter is dropped and the program starts empty.
    std::ofstream(journal, std::ios::binary) << left;
    start_with({false});
    EXPECT_EQ(dialogs_->questions.size(), 1u);
    EXPECT_TRUE(app().list1().combatants.empty());
    EXPECT_FALSE(fs::exists(journal));
    halt();
    app().use_journal_file({});
    boot();
}

} // namespace
} // namespace tharnok
