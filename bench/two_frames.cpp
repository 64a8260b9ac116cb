// The floor for the desktop start: a toolkit program that opens two empty frames and
// nothing else. The outside benchmark starts it beside the desktop program.
#include <wx/app.h>
#include <wx/frame.h>

class TwoFrames final : public wxApp {
public:
    bool OnInit() override {
        auto* first = new wxFrame(nullptr, wxID_ANY, "Eins");
        auto* second = new wxFrame(first, wxID_ANY, "Zwei");
        first->Show();
        second->Show();
        return true;
    }
};

wxDECLARE_APP(TwoFrames);
wxIMPLEMENT_APP(TwoFrames);
