#pragma once
// The modal dialogs of the main window behind one seam, so that window tests can
// answer them without a modal loop.

#include <optional>
#include <string>
#include <wx/window.h>

namespace tharnok {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> open_path(wxWindow* parent, const std::string& message,
                                                 const std::string& wildcard) = 0;
    virtual std::optional<std::string> save_path(wxWindow* parent, const std::string& message,
                                                 const std::string& wildcard) = 0;
    // A message box with an OK button and the error icon.
    virtual void error_box(wxWindow* parent, const std::string& message, const std::string& caption) = 0;
};

// The real dialogs of the toolkit.
class ToolkitDialogs final : public Dialogs {
public:
    std::optional<std::string> open_path(wxWindow* parent, const std::string& message,
                                         const std::string& wildcard) override;
    std::optional<std::string> save_path(wxWindow* parent, const std::string& message,
                                         const std::string& wildcard) override;
    void error_box(wxWindow* parent, const std::string& message, const std::string& caption) override;
};

} // namespace tharnok
