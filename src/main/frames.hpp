#pragma once
// The four windows of the desktop program.

#include "combatlist/combatlist.hpp"
#include "main/control_lines.hpp"
#include "main/view_settings.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <wx/frame.h>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioBox;
class wxHtmlWindow;
class wxPanel;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

namespace tharnok {

class OverviewHtml;

// Sets a window icon from an icon file in the working directory; a missing or
// unreadable file leaves the toolkit's default icon.
void set_icon_from(wxTopLevelWindow& window, const std::string& filename);

// Ctrl++, Ctrl+-, Ctrl+0 anywhere in `frame` and the wheel with Ctrl over `view` ask
// for a zoom step.
void bind_zoom_keys(wxWindow& frame, wxWindow& view, std::function<void(ZoomStep)> step);

// Font sizes of an HTML window in percent of the usual ones.
void zoom_html(wxHtmlWindow& html, int percent);

// The overview window: the HTML overview page of all shown fighters.
class ShowFrame final : public wxFrame {
public:
    ShowFrame(wxWindow* parent, const wxString& title, const wxString& content,
              const wxPoint& pos = wxPoint(1, 1), const wxSize& size = wxSize(600, 300),
              long style = wxDEFAULT_FRAME_STYLE);
    // Shows an overview page (UTF-8 HTML).
    void set_page(const OverviewPage& page);
    // The page last given, as one text.
    std::string page() const { return page_.joined(); }
    // Font sizes in percent of the usual ones; the page is laid out anew.
    void set_zoom(int percent);
    int zoom() const { return zoom_; }

    wxHtmlWindow* html = nullptr;

private:
    OverviewHtml* view_ = nullptr; // the same window as `html`
    OverviewPage page_;
    int zoom_ = 100;
};

// The message window: every line the program writes. It has no close box.
class StatusFrame final : public wxFrame {
public:
    explicit StatusFrame(wxWindow* parent);
    // Appends the text at the end, unchanged.
    void write(const wxString& text);
    // Shows this text in place of all there was, its end in view.
    void show_all(const wxString& text);
    // Scrolls so that the last line is in view.
    void show_end();
    // Font size in percent of the usual one.
    void set_zoom(int percent);
    int zoom() const { return zoom_; }

    wxTextCtrl* text_ctrl_1 = nullptr;

private:
    wxFont base_font_;
    int zoom_ = 100;
};

// The control panel: composes command lines from lists, fields and buttons and hands
// each to the application's `enter`, which echoes it into the message window.
class ControlFrame final : public wxFrame {
public:
    // Building the controls is most of the desktop start: the start shows the frame
    // blank and builds them once the windows are on the screen.
    enum class Build { now, later };
    explicit ControlFrame(Build when = Build::now);
    // Builds the controls, once, and lists the fighters handed over before.
    void build();
    bool built() const { return panel_2 != nullptr; }

    PendingManeuvers manoever_list;        // the melee row's pending maneuvers
    PendingManeuvers attack_manoever_list; // the attack row's

    wxPanel* panel_2 = nullptr;
    // Melee
    wxComboBox* nahkampf_char = nullptr;
    wxComboBox* hand = nullptr;
    wxComboBox* distanzklasse = nullptr;
    wxButton* nahkampf_button = nullptr;
    wxCheckBox* wuchtschlag = nullptr;
    wxTextCtrl* wuchtschlag_mod = nullptr;
    wxCheckBox* finte = nullptr;
    wxTextCtrl* finte_mod = nullptr;
    wxComboBox* manoever = nullptr;
    wxTextCtrl* manoever_mod = nullptr;
    wxButton* manoever_add = nullptr;
    wxButton* clear_button = nullptr;
    // Ranged
    wxComboBox* fernkampf_char = nullptr;
    wxTextCtrl* distanz = nullptr;
    wxComboBox* groesse = nullptr;
    wxComboBox* mod_ziel = nullptr;
    wxTextCtrl* fernkampf_mod = nullptr;
    wxCheckBox* schnellschuss = nullptr;
    wxButton* fernkampf_button = nullptr;
    // Long action
    wxComboBox* lang_char = nullptr;
    wxTextCtrl* lang_was = nullptr;
    wxTextCtrl* lang_zeit = nullptr;
    wxButton* lang_button = nullptr;
    // Other action
    wxComboBox* misc_char = nullptr;
    wxComboBox* misc_what = nullptr;
    wxTextCtrl* misc_mod = nullptr;
    wxButton* misc_button = nullptr;
    // Attack on a fighter
    wxComboBox* attack_target = nullptr;
    wxComboBox* attack_dk = nullptr;
    wxTextCtrl* attack_tp = nullptr;
    wxComboBox* attack_zone = nullptr;
    wxComboBox* attack_defman = nullptr;
    wxTextCtrl* attack_defman_mod = nullptr;
    wxButton* attack_defend_button = nullptr;
    wxCheckBox* attack_wuchtschlag = nullptr;
    wxTextCtrl* attack_wuchtschlag_mod = nullptr;
    wxCheckBox* attack_finte = nullptr;
    wxTextCtrl* attack_finte_mod = nullptr;
    wxComboBox* attack_manoever = nullptr;
    wxTextCtrl* attack_manoever_mod = nullptr;
    wxButton* attack_manoever_add = nullptr;
    wxButton* attack_clear_button = nullptr;
    // Effect and damage
    wxComboBox* misc_target = nullptr;
    wxComboBox* misc_target_what = nullptr;
    wxTextCtrl* misc_target_mod = nullptr;
    wxButton* misc_target_button = nullptr;
    wxComboBox* tpsp_target = nullptr;
    wxComboBox* tpsp = nullptr;
    wxTextCtrl* tpsp_tpsp = nullptr;
    wxComboBox* tpsp_zone = nullptr;
    wxButton* tpsp_button = nullptr;
    // Player characters, light, dice and the fixed commands
    wxTextCtrl* add_name = nullptr;
    wxTextCtrl* add_ini = nullptr;
    wxRadioBox* add_extra = nullptr;
    wxButton* add_button = nullptr;
    wxComboBox* licht = nullptr;
    wxButton* w20_button = nullptr;
    wxButton* w6_button = nullptr;
    wxButton* bereit_button = nullptr;
    wxButton* back_button = nullptr;
    wxButton* clear_all_button = nullptr;
    wxButton* kr_button = nullptr;

    void evt_press_nahkampf_button(wxCommandEvent& event);
    void evt_press_manoever_add(wxCommandEvent& event);
    void evt_press_clear_button(wxCommandEvent& event);
    void evt_press_fernkampf_button(wxCommandEvent& event);
    void evt_press_lang_button(wxCommandEvent& event);
    void evt_press_misc_button(wxCommandEvent& event);
    void evt_press_attack_defend_button(wxCommandEvent& event);
    void evt_press_attack_manoever_add(wxCommandEvent& event);
    void evt_press_attack_clear_button(wxCommandEvent& event);
    void evt_press_misc_target_button(wxCommandEvent& event);
    void evt_press_tpsp_button(wxCommandEvent& event);
    void evt_press_add_button(wxCommandEvent& event);
    void evt_press_w20_button(wxCommandEvent& event);
    void evt_press_w6_button(wxCommandEvent& event);
    void evt_press_bereit_button(wxCommandEvent& event);
    void evt_press_clear_all_button(wxCommandEvent& event);
    void evt_press_kr_button(wxCommandEvent& event);
    void evt_select_licht(wxCommandEvent& event);
    void evt_press_back_button(wxCommandEvent& event);

    // The seven fighter lists, in the order of the rows.
    std::vector<wxComboBox*> fighter_lists() const;
    // The fighter lists offer these entries ("3 Söldner_1"), each list wide enough for
    // the longest; nothing happens when they are the ones shown. A list that holds no
    // choice is filled only when reached for (reach); before build() the entries are
    // only kept.
    void show_fighters(const std::vector<std::string>& entries);
    // The pointer, the keys or a click reach a fighter list: filled if it is behind.
    void reach(wxComboBox* box);
    // Fits every control to its text in the font it has now (never below the size
    // it was laid out with), then the panel to its rows.
    void fit_lists();

private:
    void build_controls();
    void bind_events();
    void fill_fighter_lists();
    void fill(wxComboBox* box, const wxArrayString& choices);
    // Lays the rows out and widens the panel to hold them all.
    void fit_frame();
    // Echoed and run as if typed.
    void send(const std::string& line);
    // False, with the line `missing`, when the list shows nothing.
    static bool chosen(const wxComboBox* box, const char* missing);
    static bool fighter_chosen(const wxComboBox* box);

    std::vector<std::string> fighters_shown_;
    std::set<wxComboBox*> stale_; // fighter lists behind fighters_shown_
    std::vector<std::pair<wxWindow*, wxSize>> design_sizes_; // every sized control, as laid out
    std::string light_before_; // the light list's entry when it was opened
};

class MainFrame final : public wxFrame {
public:
    MainFrame();

    std::vector<std::string> Ecombatants;
    std::vector<std::string> Kcombatants;
    std::optional<std::string> Eselection;
    std::optional<std::string> Kselection;
    std::string Nselection = "1";
    const std::string wildcard = "Tharnok JSON (*.thk)|*.thk|Alle Dateien (*.*)|*.*";
    const std::string log_wildcard = "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*";

    wxPanel* panel_1 = nullptr;
    wxStaticText* label_1 = nullptr;
    wxComboBox* combo_box_2_copy = nullptr;
    wxButton* button_1 = nullptr;
    wxStaticText* label_2 = nullptr;
    wxComboBox* combo_box_2 = nullptr;
    wxComboBox* combo_box_3 = nullptr;
    wxButton* button_2 = nullptr;
    wxStaticLine* static_line_1 = nullptr;
    wxTextCtrl* text_ctrl_1 = nullptr;

    void do_load();
    void do_save();
    // "Datei → Protokoll speichern…": the message window's text as a text file.
    void do_save_log();

    void evt_load(wxCommandEvent& event);
    void evt_save(wxCommandEvent& event);
    void evt_writeE(wxCommandEvent& event);
    void evt_selectE(wxCommandEvent& event);
    void evt_pressE(wxCommandEvent& event);
    void evt_writeK(wxCommandEvent& event);
    void evt_selectK(wxCommandEvent& event);
    void evt_wirteN(wxCommandEvent& event);
    void evt_selectN(wxCommandEvent& event);
    void evt_pressK(wxCommandEvent& event);
    void evt_enter_text(wxCommandEvent& event);
    void evt_char(wxKeyEvent& event);

    static constexpr int ID_LOAD = 1;
    static constexpr int ID_SAVE = 2;
    static constexpr int ID_SHOW_OVERVIEW = 3;
    static constexpr int ID_SHOW_CONTROL = 4;
    static constexpr int ID_SHOW_PLAYERS = 5;
    static constexpr int ID_NET_VIEW = 6;
    static constexpr int ID_ENEMY_NUMBERS = 7;
    static constexpr int ID_SUMMARY = 8;
    static constexpr int ID_SAVE_LOG = 9;

private:
    void build_controls();
    // The path a save dialog gave, with the ending of its first filter where that was
    // chosen, and asked about when a file of that name exists; nothing when cancelled.
    std::optional<std::string> ask_save_path(const std::string& message, const std::string& filter,
                                             const std::string& ending);
    // The entry the history gave, if it gave one.
    void show_history_entry(const std::optional<std::string>& entry);
};

} // namespace tharnok
