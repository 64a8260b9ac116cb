#pragma once
// The four windows of the desktop program.

#include "main/view_settings.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <wx/frame.h>

class wxButton;
class wxComboBox;
class wxHtmlWindow;
class wxPanel;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

namespace tharnok {

// Sets a window icon from an icon file in the working directory; a missing or
// unreadable file leaves the toolkit's default icon.
void set_icon_from(wxTopLevelWindow& window, const std::string& filename);

// Ctrl++, Ctrl+-, Ctrl+0 anywhere in `frame` and the wheel with Ctrl over `view` ask
// for a zoom step.
void bind_zoom_keys(wxWindow& frame, wxWindow& view, std::function<void(ZoomStep)> step);

// The overview window: the HTML overview page of all shown fighters.
class ShowFrame final : public wxFrame {
public:
    ShowFrame(wxWindow* parent, const wxString& title, const wxString& content,
              const wxPoint& pos = wxPoint(1, 1), const wxSize& size = wxSize(600, 300),
              long style = wxDEFAULT_FRAME_STYLE);
    // Shows a complete page (UTF-8 HTML).
    void set_page(const std::string& page);
    // The page last given, as given.
    const std::string& page() const { return page_; }
    // Font sizes in percent of the usual ones; the page is laid out anew.
    void set_zoom(int percent);
    int zoom() const { return zoom_; }

    wxHtmlWindow* html = nullptr;

private:
    std::string page_;
    int zoom_ = 100;
};

// The message window: every line the program writes. It has no close box.
class StatusFrame final : public wxFrame {
public:
    explicit StatusFrame(wxWindow* parent);
    // Inserts the text at the insertion point, unchanged.
    void write(const wxString& text);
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

// The control panel. Its lists and buttons are not built yet; the window already
// takes its place in the tiling.
class ControlFrame final : public wxFrame {
public:
    ControlFrame();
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

private:
    void build_controls();
    void show_history_entry();
};

} // namespace tharnok
