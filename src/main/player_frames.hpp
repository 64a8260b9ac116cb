#pragma once
// The windows of the players' view: the player window to turn towards the table,
// and the dialog that starts and stops the page on the local network.

#include <string>
#include <wx/dialog.h>
#include <wx/frame.h>

class wxButton;
class wxCheckListBox;
class wxHtmlWindow;
class wxHyperlinkCtrl;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace tharnok {

// What the players may see, in large type; F11 shows it on the whole screen.
class PlayerFrame final : public wxFrame {
public:
    explicit PlayerFrame(wxWindow* parent);
    // Shows a complete page (UTF-8 HTML); the same page again changes nothing.
    void set_page(const std::string& page);
    const std::string& page() const { return page_; }
    void set_zoom(int percent);
    int zoom() const { return zoom_; }
    void toggle_full_screen();

    wxHtmlWindow* html = nullptr;

private:
    std::string page_;
    int zoom_ = 100;
};

// Port and addresses of the players' page, the button that starts and stops it, and
// while it runs its address as a link and as a QR code. Closing the dialog leaves the
// page running.
class NetViewDialog final : public wxDialog {
public:
    explicit NetViewDialog(wxWindow* parent);
    // Shows whether the page runs, its address, or why it does not.
    void show_state(const std::string& failure = "");

    wxTextCtrl* port = nullptr;
    wxCheckListBox* addresses = nullptr; // the first entry stands for all of them
    wxButton* start_stop = nullptr;
    wxStaticText* state = nullptr;
    wxHyperlinkCtrl* link = nullptr;
    wxStaticText* more_links = nullptr;
    wxStaticBitmap* qr = nullptr;

    void evt_start_stop(wxCommandEvent& event);

private:
    std::vector<std::string> own_;
};

} // namespace tharnok
