#pragma once
// The application object of the desktop program: it owns the encounter with its undo
// stack, command history and recovery file (through `Shell`), the four windows, and the routing of
// all text output into the message window.

#include "combatlist/player_view.hpp"
#include "main/dialogs.hpp"
#include "main/frames.hpp"
#include "main/player_frames.hpp"
#include "main/status_stream.hpp"
#include "main/view_settings.hpp"
#include "netview/server.hpp"
#include "persistence/shell.hpp"

#include <memory>
#include <wx/app.h>
#include <wx/weakref.h>

namespace tharnok {

// The core's output sink: every line goes to standard output, which the application
// routes into the message window while the windows live.
class StdOutput final : public Output {
public:
    void line(std::string_view text) override;
};

class Tharnok final : public wxApp {
public:
    Tharnok();
    ~Tharnok() override;

    // Reads the rule tables, then starts up. A missing or broken rule file ends the
    // program before any window opens.
    bool OnInit() override;
    // Last net for a fault outside every guarded handler: describe it and go on.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    // Seams for the window tests; take effect at the next start().
    void use_random(std::unique_ptr<Random> rng) { next_rng_ = std::move(rng); }
    void use_dialogs(std::unique_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }
    // Where the zoom is remembered (an empty path remembers nothing).
    void use_view_file(std::filesystem::path file) { next_view_file_ = std::move(file); }
    // Where the recovery file is kept (an empty path keeps none).
    void use_journal_file(std::filesystem::path file) { next_journal_file_ = std::move(file); }
    RuleData& rule_data() { return data_; }

    // Start-up after the rule tables: a fresh encounter and the four windows, tiled and
    // shown, output routed into the message window.
    void start();
    // Shutdown without ending the main loop: output routed back, windows destroyed.
    void shutdown();

    // A line typed, composed by the control panel or run by a menu item: echoed into
    // the message window, then "back" is the undo step and every other line a command.
    void enter(const std::string& line);
    void evt_close_main(wxCloseEvent& event);
    // Shows the overview page of the current list, if the overview window still exists.
    void render();
    // Runs a button or menu action; a fault in it is one German line, not the end.
    void guarded(const std::function<void()>& action);
    // The keys go back to where the game master types: the main window comes to the
    // front with the focus on its command line (after every button, menu item and
    // dialog, so a blank or Enter never presses a button again by chance).
    void focus_command_line();
    // Scrolls the message window so that its newest line is in view.
    void scroll_messages_to_end();

    // Zoom of the overview and the message window, remembered between runs.
    void zoom_overview(ZoomStep step);
    void zoom_messages(ZoomStep step);
    const ViewSettings& view() const { return view_; }

    // The menu "Ansicht": a closed overview window or control panel opens again at its
    // place; one still open comes to the front.
    void reopen_overview();
    void reopen_controlframe();
    // "Ansicht → Spieleransicht": the player window, opened or brought to the front.
    void reopen_players();
    // "Ansicht → Spieleransicht im Netz…": the dialog of the players' page.
    void open_net_view();
    // Starts the players' page; "" or the German reason it did not start.
    std::string start_net_view(const std::vector<std::string>& addresses, int port);
    void stop_net_view();
    netview::Server& players_server() { return players_server_; }
    // The view in the player window and on the page, after every change.
    void render_players();
    EnemyNames enemy_names() const { return enemy_names_; }
    void set_enemy_names(EnemyNames naming);
    void zoom_players(ZoomStep step);
    // The control panel's fighter lists brought up to date (after every change).
    void show_fighters_on_panel();

    combatlist& list1() { return shell_->list(); }
    Shell& shell() { return *shell_; }
    Session& session() { return shell_->session(); }
    Services& services() { return *services_; }
    Dialogs& dialogs() { return *dialogs_; }
    Journal& journal() { return shell_->journal(); }
    const Session::History& history() const { return shell_->session().history(); }

    MainFrame* mainframe() const { return mainframe_.get(); }
    ControlFrame* controlframe() const { return controlframe_.get(); }
    ShowFrame* showframe() const { return showframe_.get(); }
    StatusFrame* statusframe() const { return statusframe_.get(); }
    PlayerFrame* playerframe() const { return playerframe_.get(); }
    NetViewDialog* netviewdialog() const { return netviewdialog_.get(); }

private:
    // Once a run, before the first window or message box: image handlers, the
    // toolkit's complaints as text, its texts in German.
    static void prepare_toolkit();
    void write_status(const std::string& bytes);
    ShowFrame* make_overview(MainFrame* parent);
    void remember_view();
    // One zoom step of `window` whose level `kept` is remembered.
    template <class Window> void zoom_window(int& kept, ZoomStep step, const wxWeakRef<Window>& window);
    void keep_journal();
    // The message and main windows right of the control panel (see start()).
    void tile();
    // The start's last step, once its windows are shown: the control panel's controls.
    void build_panel();

    RuleData data_;
    std::unique_ptr<Random> rng_;
    std::unique_ptr<Random> next_rng_;
    StdOutput out_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Dialogs> dialogs_;
    std::optional<std::filesystem::path> next_view_file_;
    std::optional<std::filesystem::path> next_journal_file_;
    ViewSettings view_;
    bool view_unsaved_said_ = false;
    // The overview page has been rendered at least once this run.
    bool rendered_ = false;
    StatusStreamBuf status_buf_;
    StreamRoute route_;

    // Weak references: the user may close the overview window and the control panel,
    // and a destroyed window is never used again.
    wxWeakRef<MainFrame> mainframe_;
    wxWeakRef<ControlFrame> controlframe_;
    wxWeakRef<ShowFrame> showframe_;
    wxWeakRef<StatusFrame> statusframe_;
    wxWeakRef<PlayerFrame> playerframe_;
    wxWeakRef<NetViewDialog> netviewdialog_;
    netview::Server players_server_;
    EnemyNames enemy_names_ = EnemyNames::names;
};

// The one way for the windows to reach the application object.
Tharnok& app();

} // namespace tharnok
