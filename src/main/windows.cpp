// The overview window, the message window and the control panel's frame.
#include "main/frames.hpp"

#include "main/app.hpp"
#include "main/overview_html.hpp"
#include "main/wxtext.hpp"

#include "auxiliary/files.hpp"

#include <cmath>
#include <wx/filefn.h>
#include <wx/html/htmlwin.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tharnok {

void set_icon_from(wxTopLevelWindow& window, const std::string& filename) {
    // Beside the data: in the working directory when run from the sources, in the
    // installed data folder otherwise.
    const std::string found = app().rule_data().folders.find(filename);
    if (found.empty()) return;
    // Read as every file the program did not write: a pipe or a device in its place
    // must not hang the start.
    std::string bytes;
    try {
        bytes = read_regular_file(found, found, FileKind::icon);
    } catch (const FileError&) {
        return; // the toolkit's default icon
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxLogNull quiet; // a broken file must not raise the toolkit's error box
    // The bundle keeps every size the file holds, for title bar and task switcher.
    const wxIconBundle icons(stream, wxBITMAP_TYPE_ICO);
    if (icons.IsOk()) window.SetIcons(icons);
}

void bind_zoom_keys(wxWindow& frame, wxWindow& view, std::function<void(ZoomStep)> step) {
    // The key hook sees the keys before the focused child; the characters cover the
    // plus key with and without Shift on both German and English keyboards.
    frame.Bind(wxEVT_CHAR_HOOK, [step](wxKeyEvent& event) {
        if (event.GetModifiers() & wxMOD_CONTROL) {
            const int key = event.GetKeyCode();
            const wxChar ch = event.GetUnicodeKey();
            if (ch == '+' || ch == '=' || key == WXK_NUMPAD_ADD) return step(ZoomStep::in);
            if (ch == '-' || key == WXK_NUMPAD_SUBTRACT) return step(ZoomStep::out);
            if (ch == '0' || key == WXK_NUMPAD0) return step(ZoomStep::reset);
        }
        event.Skip();
    });
    view.Bind(wxEVT_MOUSEWHEEL, [step](wxMouseEvent& event) {
        if (!event.ControlDown() || event.GetWheelRotation() == 0) return event.Skip();
        step(event.GetWheelRotation() > 0 ? ZoomStep::in : ZoomStep::out);
    });
}

namespace {
// Fixed when the toolkit was built. Asking wxPlatformInfo at run time instead costs
// a fifth of the start: it runs lsb_release four times to name the distribution.
constexpr bool on_gtk2() {
#if defined(__WXGTK__) && !defined(__WXGTK3__)
    return true;
#else
    return false;
#endif
}
int scaled(double size, int percent) { return std::max(1, static_cast<int>(std::lround(size * percent / 100.0))); }
} // namespace

ShowFrame::ShowFrame(wxWindow* parent, const wxString& title, const wxString& content, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style) {
    view_ = new OverviewHtml(this);
    html = view_;
    if (on_gtk2()) view_->change_fonts([this] { html->SetStandardFonts(); });
    page_.heading = from_wx(content);
    view_->show(page_);
    set_icon_from(*this, "combatants.ico");
}

void ShowFrame::set_page(const OverviewPage& page) {
    // A command that changed nothing on the page leaves the window as it is.
    if (page == page_ && !page_.rows.empty()) return;
    page_ = page;
    view_->show(page);
}

void zoom_html(wxHtmlWindow& html, int percent) {
    if (on_gtk2()) {
        html.SetStandardFonts(scaled(wxNORMAL_FONT->GetPointSize(), percent));
        return;
    }
    // The HTML window's own sizes for <font size=1> to 7, from the usual base of
    // the system font (at least 10 points), with the base scaled.
    const double base = std::max(10, wxNORMAL_FONT->GetPointSize()) * percent / 100.0;
    const double factors[7] = {0.75, 0.83, 1.0, 1.2, 1.44, 1.73, 2.0};
    int sizes[7];
    for (int i = 0; i < 7; ++i)
        sizes[i] = std::max(1, static_cast<int>(base * factors[i]));
    html.SetFonts(wxEmptyString, wxEmptyString, sizes);
}

void ShowFrame::set_zoom(int percent) {
    zoom_ = percent;
    view_->change_fonts([&] { zoom_html(*html, percent); });
}

StatusFrame::StatusFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Status", wxPoint(400, 1), wxSize(400, 500),
              wxCAPTION | wxMINIMIZE_BOX | wxRESIZE_BORDER) {
    text_ctrl_1 = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
    text_ctrl_1->SetMinSize(wxSize(400, 500));
    base_font_ = text_ctrl_1->GetFont();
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

// At the end, wherever a click into the text put the insertion point: the log reads
// in the order it was written.
void StatusFrame::write(const wxString& text) { text_ctrl_1->AppendText(text); }

void StatusFrame::show_all(const wxString& text) {
    text_ctrl_1->ChangeValue(text);
    show_end();
}

void StatusFrame::show_end() { text_ctrl_1->ShowPosition(text_ctrl_1->GetLastPosition()); }

void StatusFrame::set_zoom(int percent) {
    zoom_ = percent;
    wxFont font = base_font_;
    font.SetFractionalPointSize(base_font_.GetFractionalPointSize() * percent / 100.0);
    text_ctrl_1->SetFont(font);
    show_end();
}

} // namespace tharnok
