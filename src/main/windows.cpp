// The overview window, the message window and the control panel's frame.
#include "main/frames.hpp"

#include "main/wxtext.hpp"

#include <wx/filefn.h>
#include <wx/html/htmlwin.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/platinfo.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tharnok {

void set_icon_from(wxTopLevelWindow& window, const std::string& filename) {
    const wxString path = u8(filename);
    if (!wxFileExists(path)) return;
    wxLogNull quiet; // a broken file must not raise the toolkit's error box
    // The bundle keeps every size the file holds, for title bar and task switcher.
    const wxIconBundle icons(path, wxBITMAP_TYPE_ICO);
    if (icons.IsOk()) window.SetIcons(icons);
}

ShowFrame::ShowFrame(wxWindow* parent, const wxString& title, const wxString& content, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style) {
    html = new wxHtmlWindow(this, wxID_ANY);
    const wxPlatformInfo& platform = wxPlatformInfo::Get();
    if (platform.GetPortId() == wxPORT_GTK && platform.GetToolkitMajorVersion() == 2)
        html->SetStandardFonts();
    page_ = from_wx(content);
    html->SetPage(content);
    set_icon_from(*this, "combatants.ico");
}

void ShowFrame::set_page(const std::string& page) {
    page_ = page;
    html->SetPage(u8(page));
}

StatusFrame::StatusFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Status", wxPoint(400, 1), wxSize(400, 500),
              wxCAPTION | wxMINIMIZE_BOX | wxRESIZE_BORDER) {
    text_ctrl_1 = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
    text_ctrl_1->SetMinSize(wxSize(400, 500));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text_ctrl_1, 0, wxEXPAND, 0);
    SetSizer(sizer);
    Layout();
    set_icon_from(*this, "status.ico");
    // Without a close box a window manager may still send a close request (Alt+F4);
    // the messages of the whole run live here, so the window stays until shutdown.
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
}

void StatusFrame::write(const wxString& text) { text_ctrl_1->WriteText(text); }

ControlFrame::ControlFrame()
    : wxFrame(nullptr, wxID_ANY, "Controller", wxPoint(1, 330), wxSize(600, 450), wxDEFAULT_FRAME_STYLE) {
    SetToolTip(u8("'help' für Hilfe eingeben."));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  u8("Das Bedienfeld folgt in einer späteren Fassung. Bis dahin "
                                     "werden alle Befehle im Hauptfenster eingegeben."));
    note->Wrap(560);
    sizer->Add(note, 0, wxALL, 10);
    SetSizer(sizer);
    set_icon_from(*this, "controller.ico");
}

} // namespace tharnok
