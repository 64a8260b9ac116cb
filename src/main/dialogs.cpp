#include "main/dialogs.hpp"

#include "main/wxtext.hpp"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

namespace tharnok {

std::string with_ending(const std::string& path, int filter, const std::string& ending) {
    if (filter != 0 || path.empty()) return path;
    if (path.size() >= ending.size()) {
        std::string tail = path.substr(path.size() - ending.size());
        for (char& ch : tail)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (tail == ending) return path;
    }
    // A name that ends in the folder separator is no file name to add to.
    if (path.back() == '/') return path;
    return path + ending;
}

namespace {

// Shows a dialog that has the keys as it opens: a window manager may open it behind
// the active window or without the focus, and a key meant for it would go elsewhere.
template <class Dialog> int shown_with_keys(Dialog& dialog) {
    dialog.CallAfter([&dialog] { dialog.Raise(); });
    return dialog.ShowModal();
}

std::optional<SaveAnswer> ask_path(wxWindow* parent, const std::string& message, const std::string& wildcard,
                                   long style) {
    wxFileDialog dialog(parent, u8(message), wxGetCwd(), wxEmptyString, u8(wildcard), style);
    dialog.SetFilterIndex(0);
    std::optional<SaveAnswer> answer;
    if (shown_with_keys(dialog) == wxID_OK) answer = SaveAnswer{from_wx(dialog.GetPath()), dialog.GetFilterIndex()};
    return answer;
}

} // namespace

std::optional<std::string> ToolkitDialogs::open_path(wxWindow* parent, const std::string& message,
                                                     const std::string& wildcard) {
    auto answer = ask_path(parent, message, wildcard, wxFD_OPEN);
    if (!answer) return std::nullopt;
    return answer->path;
}

std::optional<SaveAnswer> ToolkitDialogs::save_path(wxWindow* parent, const std::string& message,
                                                    const std::string& wildcard) {
    return ask_path(parent, message, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

bool ToolkitDialogs::ask_yes_no(wxWindow* parent, const std::string& message, const std::string& caption) {
    wxMessageDialog dialog(parent, u8(message), u8(caption), wxYES_NO | wxICON_QUESTION);
    // Where the toolkit's German catalog is missing its labels read "Yes" and "No";
    // the question is German, so are its answers.
    dialog.SetYesNoLabels("&Ja", "&Nein");
    return shown_with_keys(dialog) == wxID_YES;
}

void ToolkitDialogs::error_box(wxWindow* parent, const std::string& message, const std::string& caption) {
    wxMessageDialog dialog(parent, u8(message), u8(caption), wxOK | wxICON_ERROR);
    shown_with_keys(dialog);
}

} // namespace tharnok
