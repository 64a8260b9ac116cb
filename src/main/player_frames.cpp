/*
 * Shows the players' page in a window of its own and runs the dialog that serves it on the
 * network. The dialog keeps no running flag: the server held by the app knows whether it runs, and
 * show_state() sets every control from that. A click on the button goes through evt_start_stop(),
 * which stops the server or reads port and addresses and starts it, then calls show_state() again.
 */
#include "main/player_frames.hpp"

#include "main/app.hpp"
#include "main/wxtext.hpp"

#include "auxiliary/num.hpp"
#include "netview/qr.hpp"
#include "netview/server.hpp"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tharnok {

PlayerFrame::PlayerFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Spieleransicht", wxDefaultPosition, wxSize(800, 600)) {
    html = new wxHtmlWindow(this);
    set_icon_from(*this, "combatants.ico");
    // wxEVT_CHAR_HOOK reaches the frame before the focused HTML window handles the key, so F11
    // works wherever the focus is. Other keys must be skipped, or scrolling by keyboard would stop
    // working.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F11 && event.GetModifiers() == wxMOD_NONE) return toggle_full_screen();
        event.Skip();
    });
}

void PlayerFrame::set_page(const std::string& page) {
    // SetPage() parses anew and scrolls back to the top, so an unchanged page must not get that
    // far.
    if (page == page_) return;
    page_ = page;
    html->SetPage(u8(page));
}

void PlayerFrame::set_zoom(int percent) {
    zoom_ = percent;
    zoom_html(*html, percent);
}

void PlayerFrame::toggle_full_screen() { ShowFullScreen(!IsFullScreen()); }

namespace {

constexpr int DEFAULT_PORT = 8080;

// The code drawn black on white, a few pixels per module, with its quiet zone.
wxBitmap qr_bitmap(const std::string& text) {
    // A code of size 0 gives an invalid bitmap, which shows as no picture.
    const netview::QrCode code = netview::qr_code(text);
    if (code.size == 0) return wxBitmap();
    constexpr int QUIET = 4;
    const int modules = code.size + 2 * QUIET;
    // Whole pixels per module keep the edges sharp. A code of 21 modules has 29 with its quiet
    // zone, so 240 / 29 gives 8 pixels each and an image 232 wide; from 121 modules on, the
    // minimum of 2 applies and the image grows past 240.
    const int scale = std::max(2, 240 / modules);
    wxImage image(modules * scale, modules * scale);
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), 255, 255, 255);
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.at(x, y))
                image.SetRGB(wxRect((x + QUIET) * scale, (y + QUIET) * scale, scale, scale), 0, 0, 0);
    return wxBitmap(image);
}

} // namespace

NetViewDialog::NetViewDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Spieleransicht im Netz", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // The list shows these addresses in this order after its first entry, so entry i is own_[i -
    // 1]; evt_start_stop() relies on that.
    own_ = netview::own_addresses();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* port_row = new wxBoxSizer(wxHORIZONTAL);
    port_row->Add(new wxStaticText(this, wxID_ANY, "Port:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    port = new wxTextCtrl(this, wxID_ANY, std::to_string(DEFAULT_PORT));
    port_row->Add(port, 0);
    sizer->Add(port_row, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Erreichbar unter:"), 0, wxLEFT | wxRIGHT, 8);
    wxArrayString choices;
    choices.Add(u8("Allen Adressen dieses Rechners"));
    for (const auto& a : own_)
        choices.Add(u8(a));
    addresses = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices);
    addresses->Check(0);
    sizer->Add(addresses, 0, wxEXPAND | wxALL, 8);
    start_stop = new wxButton(this, wxID_ANY, "Starten");
    sizer->Add(start_stop, 0, wxLEFT | wxRIGHT, 8);
    state = new wxStaticText(this, wxID_ANY, "");
    sizer->Add(state, 0, wxEXPAND | wxALL, 8);
    // wxHyperlinkCtrl objects to a label and URL that are both empty, hence the blanks.
    link = new wxHyperlinkCtrl(this, wxID_ANY, " ", " ");
    sizer->Add(link, 0, wxLEFT | wxRIGHT, 8);
    more_links = new wxStaticText(this, wxID_ANY, "");
    sizer->Add(more_links, 0, wxLEFT | wxRIGHT, 8);
    qr = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    sizer->Add(qr, 0, wxALL, 8);
    SetSizer(sizer);
    start_stop->Bind(wxEVT_BUTTON, &NetViewDialog::evt_start_stop, this);
    // Closing only hides it; the page keeps running until "Beenden".
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // The event is not skipped, so the default close handling does not run and the dialog
        // keeps its entries.
        Hide();
        app().focus_command_line();
    });
    show_state();
}

void NetViewDialog::show_state(const std::string& failure) {
    const netview::Server& server = app().players_server();
    const bool running = server.running();
    start_stop->SetLabel(running ? "Beenden" : "Starten");
    // Port and addresses are read only at the start, so they are locked while the page runs.
    port->Enable(!running);
    addresses->Enable(!running);
    if (running) {
        // A running server must have at least one link: the first goes into the link and the code,
        // the others into the text below.
        const auto links = server.links();
        state->SetLabel(u8("Die Spieleransicht läuft. Die Spieler öffnen diese Adresse oder scannen den Code:"));
        link->SetLabel(u8(links.front()));
        link->SetURL(u8(links.front()));
        std::vector<std::string> rest(links.begin() + 1, links.end());
        more_links->SetLabel(u8(join(rest, "\n")));
        qr->SetBitmap(qr_bitmap(links.front()));
    } else {
        state->SetLabel(u8(failure.empty() ? "Die Spieleransicht ist aus." : failure));
        link->SetLabel(" ");
        link->SetURL(" ");
        more_links->SetLabel("");
        qr->SetBitmap(wxNullBitmap);
    }
    link->Show(running);
    qr->Show(running);
    // Comes after Show(), because the sizer leaves hidden controls out when it fits the dialog to
    // its contents.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void NetViewDialog::evt_start_stop(wxCommandEvent&) {
    if (app().players_server().running()) {
        app().stop_net_view();
        show_state();
        app().focus_command_line();
        return;
    }
    const auto number = parse_int(from_wx(port->GetValue()));
    // Text that is no number is caught first, before the value is read; the server is not touched
    // and the entries stay editable.
    if (!number || *number < 0 || *number > 65535) {
        show_state("Der Port muss eine Zahl von 0 bis 65535 sein (0: ein freier).");
        return;
    }
    std::vector<std::string> chosen;
    if (addresses->IsChecked(0)) {
        chosen.push_back(netview::ALL_ADDRESSES);
    } else {
        for (unsigned i = 1; i < addresses->GetCount(); ++i)
            if (addresses->IsChecked(i)) chosen.push_back(own_[i - 1]);
    }
    // An empty string means the start succeeded; otherwise the text is shown and the focus stays
    // in the dialog for another try.
    const std::string failure = app().start_net_view(chosen, static_cast<int>(*number));
    show_state(failure);
    if (failure.empty()) app().focus_command_line();
}

} // namespace tharnok
