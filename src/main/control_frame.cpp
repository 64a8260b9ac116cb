// The control panel: every command composed from its rows of controls.
#include "main/app.hpp"
#include "main/wxtext.hpp"

#include <algorithm>
#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

namespace tharnok {

namespace {

// A null text leaves the control without a tooltip; the hand list, for one, passes nullptr.
void tip(wxWindow* w, const char* text) {
    if (text) w->SetToolTip(u8(text));
}

// A list; read-only unless `editable`. `initial` empty: nothing chosen.
wxComboBox* list(wxWindow* parent, const std::vector<std::string>& choices, const std::string& initial, wxSize min,
                 const char* tooltip, bool editable = false) {
    auto* box = new wxComboBox(parent, wxID_ANY, u8(initial), wxDefaultPosition, wxDefaultSize, to_choices(choices),
                               editable ? wxCB_DROPDOWN : wxCB_DROPDOWN | wxCB_READONLY);
    // An empty `initial` skips this and the box starts without a choice, which text_of later
    // reports as an empty string. A text that is not among the choices selects nothing here.
    if (!initial.empty()) box->SetStringSelection(u8(initial));
    box->SetMinSize(min);
    tip(box, tooltip);
    return box;
}

// Filled with the fighters held (show_fighters); two digits need room beside the
// toolkit's drop-down button (as in the main window's number list).
wxComboBox* fighter_list(wxWindow* parent, const char* tooltip) {
    return list(parent, {}, "", wxSize(70, 20), tooltip);
}

// The size a control needs in the font it has now: a list wide enough for its
// longest entry beside the drop-down button, a button for its label, and every
// control tall enough for a line of its text; never below the size it was laid out
// with.
int widest_entry(const wxComboBox* box) {
    int widest = 0;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        widest = std::max(widest, box->GetTextExtent(box->GetString(i)).GetWidth());
    return widest;
}

// `widest`: the widest entry's text of a list, where it is known already.
wxSize fitted(wxWindow* control, wxSize design, std::optional<int> widest = std::nullopt) {
    int width = design.GetWidth();
    if (auto* box = dynamic_cast<wxComboBox*>(control)) {
        width = std::max(width, box->GetSizeFromTextSize(widest ? *widest : widest_entry(box)).GetWidth());
    } else if (dynamic_cast<wxButton*>(control)) {
        control->InvalidateBestSize();
        width = std::max(width, control->GetBestSize().GetWidth());
    }
    return wxSize(width, std::max(design.GetHeight(), control->GetCharHeight() + 6));
}

wxTextCtrl* field(wxWindow* parent, wxSize min, const char* tooltip, const char* value = "") {
    auto* text = new wxTextCtrl(parent, wxID_ANY, u8(value), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    text->SetMinSize(min);
    tip(text, tooltip);
    return text;
}

// Like the other helpers, this returns a raw pointer that the caller must not delete: the toolkit
// destroys a child window together with its parent.
wxButton* button(wxWindow* parent, const char* label, wxSize min, const char* tooltip) {
    auto* b = new wxButton(parent, wxID_ANY, u8(label));
    b->SetMinSize(min);
    tip(b, tooltip);
    return b;
}

wxCheckBox* tick(wxWindow* parent, const char* label, const char* tooltip = nullptr) {
    auto* c = new wxCheckBox(parent, wxID_ANY, u8(label));
    tip(c, tooltip);
    return c;
}

std::string text_of(const wxComboBox* box) { return from_wx(box->GetValue()); }
// The slot number of the fighter a fighter list shows.
std::string slot_in(const wxComboBox* box) { return slot_of(text_of(box)); }
std::string text_of(const wxTextCtrl* field) { return from_wx(field->GetValue()); }

// Lines the controls up from left to right in the order given, each at its minimum size with 2
// pixels around it. The sizer is handed on to the grid, which then owns it; the controls still
// belong to their parent window.
wxBoxSizer* row(std::initializer_list<wxWindow*> controls) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* c : controls)
        sizer->Add(c, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    return sizer;
}

} // namespace

ControlFrame::ControlFrame(Build when)
    : wxFrame(nullptr, wxID_ANY, "Controller", wxPoint(1, 330), wxSize(600, 450), wxDEFAULT_FRAME_STYLE) {
    SetToolTip(u8("'help' für Hilfe eingeben."));
    set_icon_from(*this, "controller.ico");
    // Another screen or text scale: the lists are measured anew.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        if (built()) fit_lists();
        event.Skip();
    });
    if (when == Build::now) build();
}

void ControlFrame::build() {
    if (built()) return;
    build_controls();
    bind_events();
    if (!fighters_shown_.empty()) fill_fighter_lists();
}

void ControlFrame::build_controls() {
    const PanelChoices& c = PanelChoices::get();
    // "0" (no zone) first, then the zone names.
    auto zone_list = [](const Table<std::string>& names) {
        std::vector<std::string> list = {"0"};
        for (const auto& z : table_keys(names))
            list.push_back(z);
        return list;
    };
    const std::vector<std::string> zones = zone_list(c.zones);

    panel_2 = new wxPanel(this, wxID_ANY);
    wxPanel* p = panel_2;

    nahkampf_char = fighter_list(p, "Die Nummer des Kämpfers der im Nahkampf angreift");
    hand = list(p, {"haupt", "neben", "1", "2", "3", "4", "5"}, "", wxSize(70, 20), nullptr, true);
    distanzklasse = list(p, c.distance_classes, "N", wxSize(70, 20), "Distanzklasse");
    nahkampf_button = button(p, "Attacke", wxSize(50, 20), "Nahkampfangriff ausführen");
    wuchtschlag = tick(p, "Wuchtschlag");
    wuchtschlag_mod = field(p, wxSize(60, 20), "Wuchtschlag Ansage");
    finte = tick(p, "Finte");
    finte_mod = field(p, wxSize(60, 20), "Finten Ansage");
    manoever = list(p, c.attackmaneuvers, "", wxSize(100, 20), "Zusätzliche Angriffsmanöver");
    manoever_mod = field(p, wxSize(60, 20), "Ansage für das zusätzliche Manöver");
    manoever_add = button(p, "Add", wxSize(40, 20), "Zusätzliches Manöver hinzufügen");
    clear_button = button(p, "Clear", wxSize(50, 20), "Manöver löschen");

    fernkampf_char = fighter_list(p, "Die Nummer des Kämpfers der im Fernkampf angreift");
    distanz = field(p, wxSize(40, 20), "Distanz in Schritt");
    groesse = list(p, table_keys(c.sizes), "klein", wxSize(100, 20), "Größe des Ziels");
    mod_ziel = list(p, zone_list(c.shot_zones), "0", wxSize(120, 20), "Fernkampfansage oder Trefferzone");
    fernkampf_mod = field(p, wxSize(60, 20), "Zusätzliche Fernkampfmodifikatoren");
    schnellschuss = tick(p, "Schnell", "Schnellschuß");
    fernkampf_button = button(p, "Schuß", wxSize(50, 20), "Fernkampfangriff ausführen");

    lang_char = fighter_list(p, "Die Nummer des Kämpfers der eine längerfristige Handlung ausführen will");
    lang_was = field(p, wxSize(200, 20), "Was führt der Kämpfer aus (keine Spaces)");
    lang_zeit = field(p, wxSize(60, 20), "Dauer der Handlung in Aktionen");
    lang_button = button(p, "Los", wxSize(50, 20), "Längerfristige Handlung ausführen");

    misc_char = fighter_list(p, "Die Nummer des Kämpfers der eine andere Handlung ausführen will");
    misc_what = list(p, table_keys(c.misc_dict), "", wxSize(150, 20), "Auszuführende Aktion");
    misc_mod = field(p, wxSize(60, 20), "genauere Angaben für die Aktion");
    misc_button = button(p, "Apply", wxSize(50, 20), "Aktion ausführen");

    attack_target = fighter_list(p, "Die Nummer des Kämpfers der angegriffen wird");
    attack_dk = list(p, c.distance_classes, "N", wxSize(70, 20), "Distanzklasse");
    attack_tp = field(p, wxSize(60, 20), "Trefferpunkte des Angriffs (mit * für Bögen usw)");
    attack_zone = list(p, zones, "Brust", wxSize(120, 20), "Getroffene Zone");
    attack_defman = list(p, c.defensemaneuvers, "nichts", wxSize(120, 20), "Verteidigungsmanöver");
    attack_defman_mod = field(p, wxSize(60, 20), "Modifikator auf das Verteidigungsmanöver", "0");
    attack_defend_button = button(p, "Parade", wxSize(50, 20), nullptr);
    attack_wuchtschlag = tick(p, "Wuchtschlag");
    attack_wuchtschlag_mod = field(p, wxSize(60, 20), "Wuchtschlag Ansage");
    attack_finte = tick(p, "Finte");
    attack_finte_mod = field(p, wxSize(60, 20), "Finten Ansage");
    attack_manoever = list(p, c.attackmaneuvers, "", wxSize(100, 20), "Zusätzliche Angriffsmanöver");
    attack_manoever_mod = field(p, wxSize(60, 20), "Ansage für das zusätzliche Manöver");
    attack_manoever_add = button(p, "Add", wxSize(40, 20), "Zusätzliches Manöver hinzufügen");
    attack_clear_button = button(p, "Clear", wxSize(50, 20), "Manöver löschen");

    misc_target = fighter_list(p, "Die nummer des Kämpfers auf den ein Ereignis wirkt");
    misc_target_what = list(p, table_keys(c.misc_target_dict), "", wxSize(150, 20), "Zu erzielender Effekt");
    misc_target_mod = field(p, wxSize(40, 20), "Genauere Angabe für den Effekt");
    misc_target_button = button(p, "Apply", wxSize(50, 20), "Effekt anbringen");
    tpsp_target = fighter_list(p, "Die Nummer des Kämpfers der TP oder SP erleiden soll");
    tpsp = list(p, {"tp", "sp"}, "", wxSize(70, 20), nullptr);
    tpsp_tpsp = field(p, wxSize(40, 20), "Zahl der TP/SP (mit * für Bögen usw)");
    tpsp_zone = list(p, zones, "Brust", wxSize(120, 20), "Betroffene Zone");
    tpsp_button = button(p, "Apply", wxSize(50, 20), "TP/SP anbringen");

    add_name = field(p, wxSize(120, 20), "Der Name des Spielercharakters der hinzugefügt werden soll");
    add_ini = field(p, wxSize(40, 20), nullptr);
    const wxString extras[] = {"nichts", "pw2", "sk2", "bk2"};
    add_extra = new wxRadioBox(p, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 4, extras, 1,
                               wxRA_SPECIFY_ROWS);
    add_button = button(p, "Add", wxSize(50, 20), "Charakter hinzufügen");
    licht = list(p, c.light_keys, "", wxSize(120, 20), "Lichtverhältnisse ändern");
    w20_button = button(p, "w20", wxSize(50, 20), "W20 würfeln");
    w6_button = button(p, "w6", wxSize(50, 20), "W6 würfeln");
    bereit_button = button(p, "Bereit", wxSize(50, 20), "Alle NSC bereit machen (Waffen ziehen lassen)");
    back_button = button(p, "Back", wxSize(50, 20), "letzte EIngabe rückgängig machen");
    clear_all_button = button(p, "Kampf leeren", wxSize(50, 20), "Den ganzen Kampf leeren (alle Kämpfer entfernen)");
    kr_button = button(p, "KR", wxSize(50, 20), "neue KampfRunde");

    auto* grid = new wxFlexGridSizer(2, 0, 0);
    auto cell = [&](wxSizer* left, wxWindow* right) {
        grid->Add(left, 0, 0, 0);
        grid->Add(right, 0, wxALL, 2);
    };
    auto line = [&] {
        grid->Add(new wxStaticLine(p, wxID_ANY), 0, wxALL | wxEXPAND, 2);
        grid->Add(new wxPanel(p, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), 0, 0, 0);
    };
    cell(row({nahkampf_char, hand, distanzklasse}), nahkampf_button);
    cell(row({wuchtschlag, wuchtschlag_mod, finte, finte_mod, manoever, manoever_mod, manoever_add}), clear_button);
    line();
    cell(row({fernkampf_char, distanz, groesse, mod_ziel, fernkampf_mod, schnellschuss}), fernkampf_button);
    cell(row({lang_char, lang_was, lang_zeit}), lang_button);
    cell(row({misc_char, misc_what, misc_mod}), misc_button);
    line();
    cell(row({attack_target, attack_dk, attack_tp, attack_zone, attack_defman, attack_defman_mod}),
         attack_defend_button);
    cell(row({attack_wuchtschlag, attack_wuchtschlag_mod, attack_finte, attack_finte_mod, attack_manoever,
              attack_manoever_mod, attack_manoever_add}),
         attack_clear_button);
    line();
    cell(row({misc_target, misc_target_what, misc_target_mod}), misc_target_button);
    cell(row({tpsp_target, tpsp, tpsp_tpsp, tpsp_zone}), tpsp_button);
    line();
    auto* bottom = new wxBoxSizer(wxVERTICAL);
    bottom->Add(row({add_name, add_ini, add_extra, add_button}), 0, wxTOP | wxBOTTOM, 5);
    bottom->Add(row({licht, w20_button, w6_button, bereit_button, back_button, clear_all_button, kr_button}), 0,
                wxTOP | wxBOTTOM, 5);
    grid->Add(bottom, 0, 0, 0);
    grid->Add(new wxPanel(p, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), 0, 0, 0);
    p->SetSizer(grid);

    // A size set wins over what the text needs, so each one is fitted to its text
    // (fit_lists) from the size it was given here.
    for (wxWindow* control : p->GetChildren())
        if (dynamic_cast<wxControl*>(control) && !dynamic_cast<wxStaticLine*>(control) &&
            control->GetMinSize() != wxDefaultSize)
            design_sizes_.emplace_back(control, control->GetMinSize());

    auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
    frame_sizer->Add(panel_2, 1, wxEXPAND, 0);
    SetSizer(frame_sizer);
    fit_lists();
}

void ControlFrame::fit_lists() {
    const std::vector<wxComboBox*> fighters = fighter_lists();
    // The fighter lists that are up to date hold the same entries (in the panel's one
    // font): measured once, not seven times, which at 2,000 fighters is seconds. One
    // that is not is fitted when it is filled.
    std::optional<int> fighters_widest;
    for (const auto& [control, design] : design_sizes_) {
        const auto fighter = std::find(fighters.begin(), fighters.end(), control);
        if (fighter == fighters.end()) {
            control->SetMinSize(fitted(control, design));
            continue;
        }
        if (stale_.count(*fighter)) continue;
        if (!fighters_widest) fighters_widest = widest_entry(*fighter);
        control->SetMinSize(fitted(control, design, fighters_widest));
    }
    fit_frame();
}

void ControlFrame::fit_frame() {
    // The rows first: the panel lays them out only when its own size changes.
    panel_2->Layout();
    Layout();
    // The rows grow with their lists; the panel grows with them, never shrinks.
    const wxSize needed = GetBestSize();
    const wxSize now = GetSize();
    if (needed.GetWidth() > now.GetWidth() || needed.GetHeight() > now.GetHeight())
        SetSize(wxSize(std::max(needed.GetWidth(), now.GetWidth()), std::max(needed.GetHeight(), now.GetHeight())));
    Layout();
    panel_2->Layout();
}

std::vector<wxComboBox*> ControlFrame::fighter_lists() const {
    return {nahkampf_char, fernkampf_char, lang_char, misc_char, attack_target, misc_target, tpsp_target};
}

void ControlFrame::show_fighters(const std::vector<std::string>& entries) {
    if (entries == fighters_shown_) return;
    fighters_shown_ = entries;
    if (built()) fill_fighter_lists();
}

void ControlFrame::fill_fighter_lists() {
    // The toolkit builds a list's menu entry by entry, in time that grows with the
    // square of its length: 0.5 s for each list of 2,000 fighters. So only a list that
    // holds a choice follows every change at once; the others are filled when the game
    // master reaches for them (pointer, keys or click), and a load or a group added
    // never waits for lists nobody uses.
    const wxArrayString choices = to_choices(fighters_shown_);
    for (wxComboBox* box : fighter_lists()) {
        if (slot_in(box).empty())
            stale_.insert(box);
        else
            fill(box, choices);
    }
    fit_lists();
}

void ControlFrame::fill(wxComboBox* box, const wxArrayString& choices) {
    // The fighter chosen stays chosen under its new entry while its slot is held.
    const std::string slot = slot_in(box);
    box->Set(choices);
    for (std::size_t i = 0; i < fighters_shown_.size(); ++i)
        if (!slot.empty() && slot_of(fighters_shown_[i]) == slot) box->SetSelection(static_cast<int>(i));
    stale_.erase(box);
}

void ControlFrame::reach(wxComboBox* box) {
    if (!stale_.count(box)) return;
    fill(box, to_choices(fighters_shown_));
    fit_lists();
}

void ControlFrame::bind_events() {
    using Handler = void (ControlFrame::*)(wxCommandEvent&);
    const std::pair<wxButton*, Handler> buttons[] = {
        {nahkampf_button, &ControlFrame::evt_press_nahkampf_button},
        {manoever_add, &ControlFrame::evt_press_manoever_add},
        {clear_button, &ControlFrame::evt_press_clear_button},
        {fernkampf_button, &ControlFrame::evt_press_fernkampf_button},
        {lang_button, &ControlFrame::evt_press_lang_button},
        {misc_button, &ControlFrame::evt_press_misc_button},
        {attack_defend_button, &ControlFrame::evt_press_attack_defend_button},
        {attack_manoever_add, &ControlFrame::evt_press_attack_manoever_add},
        {attack_clear_button, &ControlFrame::evt_press_attack_clear_button},
        {misc_target_button, &ControlFrame::evt_press_misc_target_button},
        {tpsp_button, &ControlFrame::evt_press_tpsp_button},
        {add_button, &ControlFrame::evt_press_add_button},
        {w20_button, &ControlFrame::evt_press_w20_button},
        {w6_button, &ControlFrame::evt_press_w6_button},
        {bereit_button, &ControlFrame::evt_press_bereit_button},
        {back_button, &ControlFrame::evt_press_back_button},
        {clear_all_button, &ControlFrame::evt_press_clear_all_button},
        {kr_button, &ControlFrame::evt_press_kr_button},
    };
    // A button keeps the keys after a click, so the next blank or Enter would press it
    // again: every press hands them back to the command line.
    for (const auto& [b, handler] : buttons)
        b->Bind(wxEVT_BUTTON, [this, handler = handler](wxCommandEvent& event) {
            (this->*handler)(event);
            app().focus_command_line();
        });
    // A fighter list not yet filled is filled before the toolkit opens it or takes a key.
    for (wxComboBox* box : fighter_lists()) {
        box->Bind(wxEVT_ENTER_WINDOW, [this, box](wxMouseEvent& event) {
            reach(box);
            event.Skip();
        });
        box->Bind(wxEVT_LEFT_DOWN, [this, box](wxMouseEvent& event) {
            reach(box);
            event.Skip();
        });
        box->Bind(wxEVT_SET_FOCUS, [this, box](wxFocusEvent& event) {
            reach(box);
            event.Skip();
        });
    }
    // The light runs when an entry is chosen from the open list (a click, or Enter
    // there), not for every entry that the arrow keys pass on the closed one.
    licht->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { light_before_ = text_of(licht); });
    licht->Bind(wxEVT_COMBOBOX_CLOSEUP, &ControlFrame::evt_select_licht, this);

    // Enter in a row's field presses that row's button.
    const std::pair<wxTextCtrl*, wxButton*> fields[] = {
        {wuchtschlag_mod, nahkampf_button},
        {finte_mod, nahkampf_button},
        {manoever_mod, manoever_add},
        {distanz, fernkampf_button},
        {fernkampf_mod, fernkampf_button},
        {lang_was, lang_button},
        {lang_zeit, lang_button},
        {misc_mod, misc_button},
        {attack_tp, attack_defend_button},
        {attack_defman_mod, attack_defend_button},
        {attack_wuchtschlag_mod, attack_defend_button},
        {attack_finte_mod, attack_defend_button},
        {attack_manoever_mod, attack_manoever_add},
        {misc_target_mod, misc_target_button},
        {tpsp_tpsp, tpsp_button},
        {add_name, add_button},
        {add_ini, add_button},
    };
    for (const auto& [f, b] : fields)
        f->Bind(wxEVT_TEXT_ENTER, [b = b](wxCommandEvent&) {
            wxCommandEvent press(wxEVT_BUTTON, b->GetId());
            press.SetEventObject(b);
            b->GetEventHandler()->ProcessEvent(press);
        });
}

void ControlFrame::send(const std::string& line) { app().enter(line); }

bool ControlFrame::chosen(const wxComboBox* box, const char* missing) {
    if (!text_of(box).empty()) return true;
    // A line without it would be no command: say what is missing instead.
    app().services().out.line(missing);
    app().scroll_messages_to_end();
    return false;
}

bool ControlFrame::fighter_chosen(const wxComboBox* box) { return chosen(box, "Bitte zuerst einen Kämpfer auswählen."); }

void ControlFrame::evt_press_nahkampf_button(wxCommandEvent&) {
    if (!fighter_chosen(nahkampf_char)) return;
    const std::string fighter = slot_in(nahkampf_char);
    const std::string h = text_of(hand);
    const std::string dk = text_of(distanzklasse);
    const std::string part = manoever_list.take_part(wuchtschlag->GetValue(), text_of(wuchtschlag_mod),
                                                     finte->GetValue(), text_of(finte_mod));
    send(melee_line(fighter, h, dk, part));
}

// Only the panel's list changes here: no command runs and no snapshot is pushed. "Back" therefore
// does not remove a maneuver added by mistake, but the row's "Clear" does. The chosen maneuver and
// its number stay in their controls, so a second press passes the same pair again.
void ControlFrame::evt_press_manoever_add(wxCommandEvent&) {
    manoever_list.add(text_of(manoever), text_of(manoever_mod));
}

// Empties the collected maneuvers but leaves tick boxes and number fields as they are. Not to be
// confused with the other "Clear" button, which sends a command that acts on the encounter.
void ControlFrame::evt_press_clear_button(wxCommandEvent&) { manoever_list.clear(); }

void ControlFrame::evt_press_fernkampf_button(wxCommandEvent&) {
    if (!fighter_chosen(fernkampf_char)) return;
    send(shot_line(slot_in(fernkampf_char), text_of(distanz), text_of(groesse), text_of(mod_ziel),
                   text_of(fernkampf_mod), schnellschuss->GetValue()));
}

void ControlFrame::evt_press_lang_button(wxCommandEvent&) {
    if (!fighter_chosen(lang_char)) return;
    send(long_action_line(slot_in(lang_char), text_of(lang_was), text_of(lang_zeit)));
}

void ControlFrame::evt_press_misc_button(wxCommandEvent&) {
    if (!fighter_chosen(misc_char) || !chosen(misc_what, "Bitte zuerst eine Aktion auswählen.")) return;
    send(misc_line(slot_in(misc_char), text_of(misc_what), text_of(misc_mod)));
}

void ControlFrame::evt_press_attack_defend_button(wxCommandEvent&) {
    if (!fighter_chosen(attack_target)) return;
    const std::string target = slot_in(attack_target);
    const std::string dk = text_of(attack_dk);
    const std::string tp = text_of(attack_tp);
    const std::string zone = text_of(attack_zone);
    const std::string defense = text_of(attack_defman);
    const std::string defense_mod = text_of(attack_defman_mod);
    const std::string part = attack_manoever_list.take_part(attack_wuchtschlag->GetValue(),
                                                            text_of(attack_wuchtschlag_mod),
                                                            attack_finte->GetValue(), text_of(attack_finte_mod));
    send(attack_line(target, dk, part, tp, zone, defense, defense_mod));
}

void ControlFrame::evt_press_attack_manoever_add(wxCommandEvent&) {
    attack_manoever_list.add(text_of(attack_manoever), text_of(attack_manoever_mod));
}

void ControlFrame::evt_press_attack_clear_button(wxCommandEvent&) { attack_manoever_list.clear(); }

void ControlFrame::evt_press_misc_target_button(wxCommandEvent&) {
    if (!fighter_chosen(misc_target) || !chosen(misc_target_what, "Bitte zuerst einen Effekt auswählen.")) return;
    send(effect_line(text_of(misc_target_what), slot_in(misc_target), text_of(misc_target_mod)));
}

void ControlFrame::evt_press_tpsp_button(wxCommandEvent&) {
    if (!fighter_chosen(tpsp_target) || !chosen(tpsp, "Bitte zuerst tp oder sp auswählen.")) return;
    send(damage_line(text_of(tpsp), slot_in(tpsp_target), text_of(tpsp_tpsp), text_of(tpsp_zone)));
}

// Adding a fighter from this panel is an ordinary command line. do_it already pushes the snapshot;
// another push here would make one addition take two undo steps.
void ControlFrame::evt_press_add_button(wxCommandEvent&) {
    send(add_line(text_of(add_name), text_of(add_ini), from_wx(add_extra->GetStringSelection())));
}

void ControlFrame::evt_press_w20_button(wxCommandEvent&) { send("w20"); }
void ControlFrame::evt_press_w6_button(wxCommandEvent&) { send("w6"); }
void ControlFrame::evt_press_bereit_button(wxCommandEvent&) { send("b"); }
void ControlFrame::evt_press_clear_all_button(wxCommandEvent&) {
    // It stands beside "Back" and "KR" and empties the whole fight: asked first.
    if (!app().dialogs().ask_yes_no(this, "Soll der ganze Kampf geleert werden?", "Kampf leeren")) return;
    send("clear");
}
void ControlFrame::evt_press_kr_button(wxCommandEvent&) { send("kr"); }

void ControlFrame::evt_select_licht(wxCommandEvent&) {
    const std::string chosen = text_of(licht);
    if (chosen.empty() || chosen == light_before_) return; // closed without a new choice
    light_before_ = chosen;
    send(light_line(chosen));
    // After the list has closed, which takes the focus back to itself.
    CallAfter([] { app().focus_command_line(); });
}

void ControlFrame::evt_press_back_button(wxCommandEvent&) {
    // The undo step, as if typed: no snapshot, no history entry.
    app().enter("back");
}

} // namespace tharnok
