#include "main/app.hpp"

#include "netview/page.hpp"

#include "auxiliary/errors.hpp"
#include "main/toolkit_language.hpp"
#include "main/wxtext.hpp"

#include <iostream>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>

namespace tharnok {

void StdOutput::line(std::string_view text) {
    std::cout << text << '\n';
    std::cout.flush();
}

Tharnok& app() { return *wxStaticCast(wxTheApp, Tharnok); }

namespace {

// The desktop program's lines for a refused add button.
std::string refusal_line(AddRefusal why, const std::string& name, const std::string&) {
    switch (why) {
    case AddRefusal::no_fighter_chosen:
        return "Bitte zuerst einen Einzelkämpfer auswählen.";
    case AddRefusal::no_group_chosen:
        return "Bitte zuerst eine Kampfgruppe auswählen.";
    case AddRefusal::unknown_fighter:
        return "Den Einzelkämpfer \"" + name + "\" gibt es nicht.";
    case AddRefusal::unknown_group:
        return "Die Kampfgruppe \"" + name + "\" gibt es nicht.";
    case AddRefusal::bad_count:
    case AddRefusal::too_many:
        break;
    }
    return "Die Anzahl der Kämpfer muss eine ganze Zahl von 1 bis " + std::to_string(combatlist::MAX_GROUP_SIZE) +
           " sein.";
}

} // namespace

Tharnok::Tharnok()
    : dialogs_(std::make_unique<ToolkitDialogs>()),
      status_buf_([this](const std::string& bytes) { write_status(bytes); }) {}

Tharnok::~Tharnok() { route_.restore(); }

bool Tharnok::OnInit() {
    prepare_toolkit();
    // The rule tables are read once, before any window opens; without them no fighter
    // can be made, so a missing or broken file ends the program in order.
    const DataFolders folders = DataFolders::standard();
    try {
        data_ = RuleData::load(folders);
    } catch (const std::exception& e) {
        std::cerr << "tharnok: " << fault_text(e) << '\n' << rules_hint(folders) << '\n';
        dialogs_->error_box(nullptr, fault_text(e) + "\n" + rules_hint(folders) + "\nTharnok wird beendet.",
                            "Tharnok kann nicht starten");
        return false;
    }
    start();
    return true;
}

bool Tharnok::OnExceptionInMainLoop() {
    try {
        throw;
    } catch (const std::exception& e) {
        std::cout << describe_fault(e) << '\n';
    } catch (...) {
        std::cout << "Der Befehl wurde abgebrochen: unbekannter Fehler\n";
    }
    std::cout.flush();
    return true;
}

void Tharnok::OnUnhandledException() {
    // Outside the main loop nothing can go on: one German line, and the recovery
    // file, written after every command, keeps the encounter for the next start.
    try {
        throw;
    } catch (const std::exception& e) {
        std::cerr << "tharnok: " << fault_text(e) << " Tharnok wird beendet.\n";
    } catch (...) {
        std::cerr << "tharnok: Unbekannter Fehler. Tharnok wird beendet.\n";
    }
}

void Tharnok::prepare_toolkit() {
    static bool toolkit_ready = false;
    if (toolkit_ready) return;
    toolkit_ready = true;
    wxInitAllImageHandlers();
    // Toolkit complaints go to the error output (and so into the message window)
    // instead of popping up modal boxes.
    delete wxLog::SetActiveTarget(new wxLogStream(&std::cerr));
    wxLog::DisableTimestamp();
    // Said on the terminal only, not in every fight's log: the program runs as well,
    // with the toolkit's English labels.
    if (use_german_toolkit_texts().empty())
        std::cerr << "tharnok: Kein deutsches Gebietsschema installiert (" << german_locales().front()
                  << "), die Dialoge bleiben englisch.\n";
}

void Tharnok::start() {
    prepare_toolkit();

    // A fresh encounter: no history, no undo stack.
    const bool fresh_dice = !next_rng_;
    rng_ = fresh_dice ? std::make_unique<EngineRandom>() : std::move(next_rng_);
    shell_.reset();
    services_ = std::make_unique<Services>(Services{*rng_, out_, data_});
    shell_ = std::make_unique<Shell>(*services_);
    shell_->session().render = [this](const combatlist&) { render(); };
    shell_->refusal_line = refusal_line;
    shell_->echo = true;
    shell_->log_restored = [this](const std::string& whole_log) {
        StatusFrame* status = statusframe_.get();
        if (status && !status->IsBeingDeleted()) status->show_all(u8(whole_log));
    };
    shell_->complain = [this](const std::string& title, const std::string& reason) {
        dialogs_->error_box(mainframe_.get(), reason, title);
    };

    view_ = ViewSettings(next_view_file_ ? *next_view_file_ : ViewSettings::default_file());
    view_.load();
    rendered_ = false;

    // The windows, in this order.
    auto* control = new ControlFrame(ControlFrame::Build::later);
    auto* main = new MainFrame();
    mainframe_ = main;
    auto* show = make_overview(main);
    auto* status = new StatusFrame(main);
    controlframe_ = control;
    statusframe_ = status;
    if (view_.messages != 100) status->set_zoom(view_.messages);
    bind_zoom_keys(*status, *status->text_ctrl_1, [this](ZoomStep step) { zoom_messages(step); });

    // Closing the main window ends the program.
    main->Bind(wxEVT_CLOSE_WINDOW, &Tharnok::evt_close_main, this);

    tile();

    // The main window leads; then all four are shown.
    SetTopWindow(main);
    main->Show();
    control->Show();
    show->Show();
    status->Show();

    // From here on every text lands in the message window.
    route_.route(&status_buf_);
    // The first line names the dice, so that tharnok-cli --seed can roll them again.
    if (fresh_dice) {
        std::cout << "Startwert der Würfel: " << *rng_->seed() << '\n';
        std::cout.flush();
    }

    keep_journal();
    show_fighters_on_panel(); // a restored fight's

    // The game master types from the first moment: the keys go to the command line,
    // not to an add button that a blank would press, and the main window is the
    // active one, not the message window shown last or the recovery question.
    focus_command_line();

    // The panel's controls cost more than all the rest of the start: they are built
    // after the windows have gone to the screen, so that nothing waits for them.
    CallAfter([this] { build_panel(); });
}

void Tharnok::tile() {
    // Messages right of the control panel, the main window below the messages with
    // its bottom level with the control panel's.
    ControlFrame* control = controlframe_.get();
    StatusFrame* status = statusframe_.get();
    MainFrame* main = mainframe_.get();
    if (!control || !status || !main) return;
    const wxPoint cpos = control->GetPosition();
    const wxSize csize = control->GetSize();
    const int left = cpos.x + csize.GetWidth();
    status->Move(left, status->GetPosition().y);
    main->Move(left, cpos.y + csize.GetHeight() - main->GetSize().GetHeight());
}

void Tharnok::build_panel() {
    ControlFrame* control = controlframe_.get();
    if (!control || control->IsBeingDeleted() || control->built()) return;
    const wxSize blank = control->GetSize();
    control->build();
    show_fighters_on_panel();
    // Widened for its lists: the windows beside it move along.
    if (control->GetSize() != blank) tile();
}

void Tharnok::focus_command_line() {
    MainFrame* main = mainframe_.get();
    if (!main || main->IsBeingDeleted()) return;
    main->Raise();
    main->text_ctrl_1->SetFocus();
}

void Tharnok::keep_journal() {
    // The player window and the panel's fighter lists follow every change, as the
    // recovery file does.
    shell_->after_change = [this](const combatlist&) {
        render_players();
        show_fighters_on_panel();
    };
    // A run that ended without closing the main window (a crash, a killed process, a
    // power cut) left its encounter; nothing has been done in this one yet.
    if (!shell_->keep_journal(next_journal_file_ ? *next_journal_file_ : Journal::state_file("desktop.thk")))
        return;
    // The question opens over the active main window, so it has the keys at once.
    focus_command_line();
    const bool restore = dialogs_->ask_yes_no(
        mainframe_.get(),
        "Tharnok wurde zuletzt nicht regulär beendet. Soll der Kampf von damals wiederhergestellt werden?",
        "Kampf wiederherstellen");
    // One that cannot be read is told once and not asked about again.
    if (!restore || !shell_->restore()) shell_->drop_left_behind();
}

ShowFrame* Tharnok::make_overview(MainFrame* parent) {
    auto* show = new ShowFrame(parent, u8("Kämpfer"), u8(" "));
    showframe_ = show;
    if (view_.overview != 100) show->set_zoom(view_.overview);
    bind_zoom_keys(*show, *show->html, [this](ZoomStep step) { zoom_overview(step); });
    return show;
}

void Tharnok::reopen_overview() {
    ShowFrame* show = showframe_.get();
    if (!show || show->IsBeingDeleted()) {
        MainFrame* main = mainframe_.get();
        if (!main) return;
        show = make_overview(main);
        // The page the overview would show now; a blank one before any rendering.
        if (rendered_) render();
    }
    show->Show();
    show->Raise();
}

void Tharnok::show_fighters_on_panel() {
    ControlFrame* control = controlframe_.get();
    if (control && !control->IsBeingDeleted()) control->show_fighters(fighter_entries(list1()));
}

void Tharnok::reopen_controlframe() {
    ControlFrame* control = controlframe_.get();
    if (!control || control->IsBeingDeleted()) {
        control = new ControlFrame();
        controlframe_ = control;
        show_fighters_on_panel();
    }
    control->Show();
    control->Raise();
}

template <class Window> void Tharnok::zoom_window(int& kept, ZoomStep step, const wxWeakRef<Window>& window) {
    const int percent = zoomed(kept, step);
    if (percent == kept) return;
    kept = percent;
    Window* shown = window.get();
    if (shown && !shown->IsBeingDeleted()) shown->set_zoom(percent);
    remember_view();
}

void Tharnok::reopen_players() {
    PlayerFrame* players = playerframe_.get();
    if (!players || players->IsBeingDeleted()) {
        MainFrame* main = mainframe_.get();
        if (!main) return;
        players = new PlayerFrame(main);
        playerframe_ = players;
        if (view_.players != 100) players->set_zoom(view_.players);
        bind_zoom_keys(*players, *players->html, [this](ZoomStep step) { zoom_players(step); });
        render_players();
    }
    players->Show();
    players->Raise();
    focus_command_line();
}

void Tharnok::open_net_view() {
    NetViewDialog* dialog = netviewdialog_.get();
    if (!dialog || dialog->IsBeingDeleted()) {
        MainFrame* main = mainframe_.get();
        if (!main) return;
        dialog = new NetViewDialog(main);
        netviewdialog_ = dialog;
    }
    dialog->show_state();
    dialog->Show();
    dialog->Raise();
}

std::string Tharnok::start_net_view(const std::vector<std::string>& addresses, int port) {
    const std::string failure = players_server_.start(addresses, port);
    if (failure.empty()) render_players();
    return failure;
}

void Tharnok::stop_net_view() { players_server_.stop(); }

void Tharnok::render_players() {
    PlayerFrame* players = playerframe_.get();
    const bool window = players && !players->IsBeingDeleted();
    if (!window && !players_server_.running()) return;
    try {
        const PlayerView view = player_view(list1(), enemy_names_);
        if (window) players->set_page(player_view_html(view));
        if (players_server_.running()) players_server_.publish(netview::view_json(view));
    } catch (const std::exception&) {
        // The overview window names the fault; the players keep the view they had.
    }
}

void Tharnok::set_enemy_names(EnemyNames naming) {
    enemy_names_ = naming;
    render_players();
}

void Tharnok::zoom_players(ZoomStep step) { zoom_window(view_.players, step, playerframe_); }

void Tharnok::zoom_overview(ZoomStep step) { zoom_window(view_.overview, step, showframe_); }

void Tharnok::zoom_messages(ZoomStep step) { zoom_window(view_.messages, step, statusframe_); }

void Tharnok::remember_view() {
    const std::string failure = view_.save();
    // Said once a run: the zoom still works, it is only not kept for the next start.
    if (!failure.empty() && !view_unsaved_said_) {
        view_unsaved_said_ = true;
        std::cout << "Der Zoom kann nicht für den nächsten Start gespeichert werden. " << failure << '\n';
        std::cout.flush();
    }
}

void Tharnok::shutdown() {
    // The normal end: nothing is left to restore.
    shell_->end();
    // Output goes back to where it went before start-up.
    std::cout.flush();
    route_.restore();
    // The players' page stops serving; each window is destroyed only if it still exists.
    players_server_.stop();
    for (wxTopLevelWindow* frame :
         {static_cast<wxTopLevelWindow*>(controlframe_.get()), static_cast<wxTopLevelWindow*>(showframe_.get()),
          static_cast<wxTopLevelWindow*>(playerframe_.get()), static_cast<wxTopLevelWindow*>(netviewdialog_.get()),
          static_cast<wxTopLevelWindow*>(statusframe_.get()), static_cast<wxTopLevelWindow*>(mainframe_.get())})
        if (frame && !frame->IsBeingDeleted()) frame->Destroy();
}

void Tharnok::evt_close_main(wxCloseEvent&) {
    shutdown();
    // Nothing is asked and nothing is saved.
    ExitMainLoop();
}

void Tharnok::write_status(const std::string& bytes) {
    // The log is what the window shows, kept in the core for the recovery file.
    if (shell_) shell_->log().append(bytes);
    StatusFrame* status = statusframe_.get();
    if (status && !status->IsBeingDeleted()) status->write(u8(bytes));
}

void Tharnok::scroll_messages_to_end() {
    StatusFrame* status = statusframe_.get();
    if (status && !status->IsBeingDeleted()) status->show_end();
}

void Tharnok::render() {
    rendered_ = true;
    ShowFrame* show = showframe_.get();
    if (!show || show->IsBeingDeleted()) return; // closed: the menu "Ansicht" opens it again
    guarded([&] { show->set_page(list1().overview_page()); });
}

void Tharnok::guarded(const std::function<void()>& action) { session().guarded(action); }

void Tharnok::enter(const std::string& line) {
    shell_->enter(line);
    scroll_messages_to_end();
}

} // namespace tharnok
