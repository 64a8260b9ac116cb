// The main window: adding fighters and groups, the command line with its history,
// loading and saving.
#include "main/app.hpp"
#include "main/wxtext.hpp"

#include "auxiliary/sections.hpp"

#include <filesystem>
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace tharnok {

// Sets up the window in which the game master adds fighters and groups, types commands and loads
// or saves. Menu items, buttons and keys end in short handlers that pass their text to the
// application or its shell, and most then return the focus to the command line. The lists' texts
// are copied into the selection members as they change, and the buttons read those members, not
// the controls. Both save paths go through one helper that settles the file name. Construction
// order matters: the lists of names come first, then the controls built from them, then the
// handlers bound to those controls.
MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, "Tharnok", wxPoint(800, 550), wxSize(400, 250), wxDEFAULT_FRAME_STYLE) {
    Ecombatants = get_Ecombatants(app().rule_data().folders);
    Kcombatants = get_Kcombatants(app().rule_data().folders);
    set_icon_from(*this, "tharnok.ico");

    auto* menubar = new wxMenuBar();
    auto* datei = new wxMenu();
    datei->Append(ID_LOAD, "&Laden");
    datei->Append(ID_SAVE, "&Speichern");
    datei->Append(ID_SAVE_LOG, u8("&Protokoll speichern…"));
    datei->AppendSeparator();
    datei->Append(ID_SUMMARY, "Kampf&bilanz");
    menubar->Append(datei, "Datei");
    auto* ansicht = new wxMenu();
    ansicht->Append(ID_SHOW_OVERVIEW, u8("&Kämpfer"));
    ansicht->Append(ID_SHOW_CONTROL, "&Controller");
    ansicht->AppendSeparator();
    ansicht->Append(ID_SHOW_PLAYERS, "&Spieleransicht");
    ansicht->Append(ID_NET_VIEW, u8("Spieleransicht im &Netz…"));
    ansicht->AppendCheckItem(ID_ENEMY_NUMBERS, u8("&Gegner als „Gegner 1, 2 …“"));
    menubar->Append(ansicht, "Ansicht");
    // From here the frame owns the menu bar, and with it both menus and their items, so nothing
    // here deletes them.
    SetMenuBar(menubar);
    CreateToolBar()->Realize();

    // The control pointers are null until this returns, so the bindings on the lists, buttons and
    // command line below have to come after it.
    build_controls();

    Bind(wxEVT_MENU, &MainFrame::evt_load, this, ID_LOAD);
    Bind(wxEVT_MENU, &MainFrame::evt_save, this, ID_SAVE);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            do_save_log();
            app().focus_command_line();
        },
        ID_SAVE_LOG);
    // The window opened again is in front; the keys stay with the command line.
    Bind(wxEVT_MENU, [](wxCommandEvent&) { app().reopen_overview(); app().focus_command_line(); }, ID_SHOW_OVERVIEW);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { app().reopen_controlframe(); app().focus_command_line(); },
         ID_SHOW_CONTROL);
    // Unlike the two window entries above, this one and the next leave the focus where the call
    // puts it.
    Bind(wxEVT_MENU, [](wxCommandEvent&) { app().reopen_players(); }, ID_SHOW_PLAYERS);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { app().open_net_view(); }, ID_NET_VIEW);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            app().enter("bilanz");
            app().focus_command_line();
        },
        ID_SUMMARY);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent& event) {
            // The toolkit has already flipped the check mark when the event arrives, so IsChecked
            // gives the new state.
            app().set_enemy_names(event.IsChecked() ? EnemyNames::numbered : EnemyNames::names);
            app().focus_command_line();
        },
        ID_ENEMY_NUMBERS);
    // Each list reports typing and picking from the drop-down as separate events; both are bound
    // so that the stored selection follows either way of entry.
    combo_box_2_copy->Bind(wxEVT_TEXT, &MainFrame::evt_writeE, this);
    combo_box_2_copy->Bind(wxEVT_COMBOBOX, &MainFrame::evt_selectE, this);
    button_1->Bind(wxEVT_BUTTON, &MainFrame::evt_pressE, this);
    combo_box_2->Bind(wxEVT_TEXT, &MainFrame::evt_writeK, this);
    combo_box_2->Bind(wxEVT_COMBOBOX, &MainFrame::evt_selectK, this);
    combo_box_3->Bind(wxEVT_TEXT, &MainFrame::evt_wirteN, this);
    combo_box_3->Bind(wxEVT_COMBOBOX, &MainFrame::evt_selectN, this);
    button_2->Bind(wxEVT_BUTTON, &MainFrame::evt_pressK, this);
    text_ctrl_1->Bind(wxEVT_TEXT_ENTER, &MainFrame::evt_enter_text, this);
    // The command line has the focus while the game master types, so its keys come here.
    text_ctrl_1->Bind(wxEVT_CHAR, &MainFrame::evt_char, this);

    // Ctrl+L and Ctrl+S also work while a list or a button has the focus.
    wxAcceleratorEntry keys[2];
    // The accelerators send the menu's own ids, so a key press runs the same evt_load or evt_save
    // as the menu item.
    keys[0].Set(wxACCEL_CTRL, 'L', ID_LOAD);
    keys[1].Set(wxACCEL_CTRL, 'S', ID_SAVE);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
}

void MainFrame::build_controls() {
    // The panel and its controls belong to their parent windows, which destroy them; the members
    // are plain pointers for access and must not be deleted.
    panel_1 = new wxPanel(this, wxID_ANY);
    panel_1->SetMinSize(wxSize(400, 180));

    label_1 = new wxStaticText(panel_1, wxID_ANY, u8("Einzelkämpfer"));
    combo_box_2_copy = new wxComboBox(panel_1, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      to_choices(Ecombatants), wxCB_DROPDOWN);
    combo_box_2_copy->SetMinSize(wxSize(280, 20));
    button_1 = new wxButton(panel_1, wxID_ANY, u8("Hinzufügen"));

    label_2 = new wxStaticText(panel_1, wxID_ANY, "Kampfgruppen");
    combo_box_2 = new wxComboBox(panel_1, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 to_choices(Kcombatants), wxCB_DROPDOWN);
    combo_box_2->SetMinSize(wxSize(220, 20));
    wxArrayString numbers;
    // The numbers 1 to 15 are only suggestions: the list is not read-only, so other text can be
    // typed into it.
    for (int i = 1; i <= 15; ++i)
        numbers.Add(wxString::Format("%d", i));
    combo_box_3 =
        new wxComboBox(panel_1, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, numbers, wxCB_DROPDOWN);
    // Selecting from code sends no event, so Nselection is not set by this; its initial "1" in the
    // class has to match the entry shown here.
    combo_box_3->SetSelection(0);
    // The toolkit's drop-down button alone is about 40 pixels wide: at 50 no digit
    // would show, so the number list gets room for two.
    combo_box_3->SetMinSize(wxSize(70, 20));
    button_2 = new wxButton(panel_1, wxID_ANY, u8("Hinzufügen"));

    static_line_1 = new wxStaticLine(panel_1, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER and evt_enter_text
    // would not run.
    text_ctrl_1 = new wxTextCtrl(panel_1, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);

    auto* single = new wxBoxSizer(wxVERTICAL);
    single->Add(label_1, 0, 0, 0);
    single->Add(combo_box_2_copy, 0, wxEXPAND, 0);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(single, 1, wxALL, 2);
    row1->Add(button_1, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    auto* group = new wxBoxSizer(wxVERTICAL);
    group->Add(label_2, 0, 0, 0);
    group->Add(combo_box_2, 0, wxEXPAND, 0);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 0 keeps the group list at its own width, whereas the single-fighter column above
    // has proportion 1 and grows with the window.
    row2->Add(group, 0, wxALL, 2);
    row2->Add(combo_box_3, 0, wxALL | wxALIGN_BOTTOM, 4);
    row2->Add(button_2, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    auto* command = new wxBoxSizer(wxVERTICAL);
    command->Add(static_line_1, 0, wxTOP | wxBOTTOM | wxEXPAND, 10);
    command->Add(text_ctrl_1, 0, wxALL | wxEXPAND, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row1, 0, wxALL | wxEXPAND, 2);
    top->Add(row2, 0, wxALL | wxEXPAND, 2);
    // This part takes the spare height, but the command line inside it has proportion 0 and keeps
    // its own height.
    top->Add(command, 1, wxEXPAND, 0);
    panel_1->SetSizer(top);

    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(panel_1, 1, wxEXPAND, 0);
    SetSizer(frame_sizer);
    Layout();
}

// The menu and its keys: the dialogs gone, typing goes on in the command line.
void MainFrame::evt_load(wxCommandEvent&) {
    do_load();
    app().focus_command_line();
}
void MainFrame::evt_save(wxCommandEvent&) {
    do_save();
    app().focus_command_line();
}

// Eselection and Kselection stay empty until the first change of their lists; from then on they
// hold the full text, which may be an empty string.
void MainFrame::evt_writeE(wxCommandEvent& event) { Eselection = from_wx(event.GetString()); }
void MainFrame::evt_selectE(wxCommandEvent& event) { Eselection = from_wx(event.GetString()); }
void MainFrame::evt_writeK(wxCommandEvent& event) { Kselection = from_wx(event.GetString()); }
void MainFrame::evt_selectK(wxCommandEvent& event) { Kselection = from_wx(event.GetString()); }
// The number is kept as text and goes to add_group unchanged; it is not checked here.
void MainFrame::evt_wirteN(wxCommandEvent& event) { Nselection = from_wx(event.GetString()); }
void MainFrame::evt_selectN(wxCommandEvent& event) { Nselection = from_wx(event.GetString()); }

void MainFrame::evt_pressE(wxCommandEvent&) {
    // A selection never made and a list emptied again look the same to the shell: both arrive as
    // "".
    app().shell().add_fighter(Eselection.value_or(""));
    app().scroll_messages_to_end();
    app().focus_command_line();
}

void MainFrame::evt_pressK(wxCommandEvent&) {
    app().shell().add_group(Kselection.value_or(""), Nselection);
    app().scroll_messages_to_end();
    app().focus_command_line();
}

void MainFrame::evt_enter_text(wxCommandEvent&) {
    // The text is read before the field is cleared, and an empty line is passed on as well.
    app().enter(from_wx(text_ctrl_1->GetValue()));
    text_ctrl_1->Clear();
}

void MainFrame::show_history_entry(const std::optional<std::string>& entry) {
    // No entry leaves whatever is being typed untouched.
    if (!entry) return;
    // ChangeValue replaces the text without sending a text event, unlike SetValue.
    text_ctrl_1->ChangeValue(u8(*entry));
    text_ctrl_1->SetInsertionPointEnd();
}

void MainFrame::evt_char(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_UP:
        // Up and Down are not skipped, so the text control does not also act on them.
        return show_history_entry(app().shell().history_up());
    case WXK_DOWN:
        return show_history_entry(app().shell().history_down());
    // With Ctrl held, a letter arrives as its control character: 'S' is 83, less 64 gives 19, and
    // 'L' is 76, which gives 12.
    case 19: // Ctrl+S
        do_save();
        return;
    case 12: // Ctrl+L
        do_load();
        return;
    default:
        // Skipping hands the key on to the text control; without it ordinary typing would never
        // appear.
        event.Skip();
    }
}

void MainFrame::do_load() {
    Tharnok& a = app();
    const auto path = a.dialogs().open_path(this, "Datei Auswählen", wildcard);
    // A cancelled dialog gives no path, and the shell is not called.
    if (path) a.shell().load(*path);
}

std::optional<std::string> MainFrame::ask_save_path(const std::string& message, const std::string& filter,
                                                    const std::string& ending) {
    Tharnok& a = app();
    const auto answer = a.dialogs().save_path(this, message, filter);
    if (!answer) return std::nullopt;
    // For example, "kampf" saved under the first filter becomes "kampf.thk". That differs from the
    // dialog's answer, so the check below applies; a name that comes back unchanged is not asked
    // about twice.
    const std::string path = with_ending(answer->path, answer->filter, ending);
    // The dialog asked about the name as typed; the file written is the one with the
    // ending, so a file of that name is asked about here.
    if (path != answer->path && std::filesystem::exists(path)) {
        const std::string name = std::filesystem::path(path).filename().string();
        // Answering no gives the same empty result as cancelling, so the callers need only one
        // test and write nothing in either case.
        if (!a.dialogs().ask_yes_no(this, "Die Datei \"" + name + "\" gibt es schon. Soll sie ersetzt werden?",
                                    message))
            return std::nullopt;
    }
    return path;
}

void MainFrame::do_save() {
    // The ending passed here has to match the first pattern in the wildcard, since it is added for
    // that filter.
    if (const auto path = ask_save_path("Speichern unter...", wildcard, ".thk")) app().shell().save(*path);
}

void MainFrame::do_save_log() {
    if (const auto path = ask_save_path("Protokoll speichern unter...", log_wildcard, ".txt"))
        app().shell().save_log(*path);
}

} // namespace tharnok
