#include "main/dialogs.hpp"

#include "main/wxtext.hpp"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

namespace tharnok {

namespace {

std::optional<std::string> ask_path(wxWindow* parent, const std::string& message, const std::string& wildcard,
                                    long style) {
    wxFileDialog dialog(parent, u8(message), wxGetCwd(), wxEmptyString, u8(wildcard), style);
    dialog.SetFilterIndex(0);
    std::optional<std::string> path;
    if (dialog.ShowModal() == wxID_OK) path = from_wx(dialog.GetPath());
    return path;
}

} // namespace

std::optional<std::string> ToolkitDialogs::open_path(wxWindow* parent, const std::string& message,
                                                     const std::string& wildcard) {
    return ask_path(parent, message, wildcard, wxFD_OPEN);
}

std::optional<std::string> ToolkitDialogs::save_path(wxWindow* parent, const std::string& message,
                                                     const std::string& wildcard) {
    return ask_path(parent, message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

void ToolkitDialogs::error_box(wxWindow* parent, const std::string& message, const std::string& caption) {
    wxMessageBox(u8(message), u8(caption), wxOK | wxICON_ERROR, parent);
}

} // namespace tharnok
