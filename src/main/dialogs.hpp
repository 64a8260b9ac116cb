#pragma once
// The modal dialogs of the main window behind one seam, so that window tests can
// answer them without a modal loop.

#include <optional>
#include <string>
#include <wx/window.h>

namespace tharnok {

struct SaveAnswer {
    std::string path;
    int filter = 0;
};

// The path a file is written to: with the first filter chosen (the file's own kind), a
// name typed without its ending (".thk" for a save, in any case) gets it, so the load
// dialog shows a saved file.
std::string with_ending(const std::string& path, int filter, const std::string& ending);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> open_path(wxWindow* parent, const std::string& message,
                                                 const std::string& wildcard) = 0;
    // The path as the dialog gives it and the filter entry chosen (0 the first).
    virtual std::optional<SaveAnswer> save_path(wxWindow* parent, const std::string& message,
                                                const std::string& wildcard) = 0;
    // A message box with an OK button and the error icon.
    virtual void error_box(wxWindow* parent, const std::string& message, const std::string& caption) = 0;
    // A question with the buttons Ja and Nein; true for Ja.
    virtual bool ask_yes_no(wxWindow* parent, const std::string& message, const std::string& caption) = 0;
};

// The real dialogs of the toolkit.
class ToolkitDialogs final : public Dialogs {
public:
    std::optional<std::string> open_path(wxWindow* parent, const std::string& message,
                                         const std::string& wildcard) override;
    std::optional<SaveAnswer> save_path(wxWindow* parent, const std::string& message,
                                        const std::string& wildcard) override;
    void error_box(wxWindow* parent, const std::string& message, const std::string& caption) override;
    bool ask_yes_no(wxWindow* parent, const std::string& message, const std::string& caption) override;
};

} // namespace tharnok
