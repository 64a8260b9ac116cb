// The players' view in the desktop program: the player window and the page on the
// network, both from the menu "Ansicht", both following every command.
#include "desk_test.hpp"
#include "main/player_frames.hpp"
#include "netview/server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/checklst.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

using namespace tharnok;
using namespace tharnok::desk;

namespace {

// Hands a synthesized menu event straight to the main window, then works off queued events and one
// idle pass, so that work the handler put off is done before the next expectation. `checked`
// travels in the event's int, where wxCommandEvent::IsChecked() reads it; for an item without a
// tick it stays 0.
void choose_menu(int id, bool checked = false) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetInt(checked ? 1 : 0);
    app().mainframe()->ProcessWindowEvent(event);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Reads the rendered text, not the markup, so a match cannot come from a tag. The player window
// must be open: the pointer is used unchecked.
std::string players_text() { return from_wx(app().playerframe()->html->ToText()); }

// One GET on the loopback address; the whole reply.
std::string fetch(int port, const std::string& target) {
    // The calls below block and no event loop runs meanwhile, so the answer cannot depend on
    // events handled in this thread.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    std::string reply;
    // A refused connection leaves the reply empty; the network test relies on that to see that the
    // server has stopped.
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // "Connection: close" matters to the loop below, which ends when the peer closes; a
        // connection kept open would leave recv waiting.
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(sock, request.data(), request.size(), 0);
        char buf[4096];
        // recv gives 0 at the orderly end and -1 on an error, and both end the loop. A reply of
        // 10000 bytes takes at least three passes through the 4096-byte buffer.
        for (ssize_t n; (n = ::recv(sock, buf, sizeof buf, 0)) > 0;)
            reply.append(buf, static_cast<std::size_t>(n));
    }
    ::close(sock);
    return reply;
}

} // namespace

TEST_F(DeskTest, ThePlayerWindowFollowsEveryCommandAndLosesNothingWhenClosed) {
    boot_with_seeded_dice();
    enter("add Hagen 12");
    choose_menu(MainFrame::ID_SHOW_PLAYERS);
    // This pointer serves only until the window is closed near the end; after that the test asks
    // app() again.
    PlayerFrame* players = app().playerframe();
    ASSERT_NE(players, nullptr);
    EXPECT_TRUE(players->IsShown());
    EXPECT_EQ(from_wx(players->GetTitle()), "Spieleransicht");
    EXPECT_EQ(players->page(), player_view_html(player_view(app().list1(), EnemyNames::names)));
    EXPECT_NE(players_text().find("Hagen"), std::string::npos);
    EXPECT_TRUE(pump_until([&] { return command_line().HasFocus(); })); // the game master types on

    // Every command, add button and undo step shows at once.
    choose(main().combo_box_2_copy, "Söldner");
    press(main().button_1);
    enter("add Ulf 8");
    EXPECT_NE(players_text().find("Ulf"), std::string::npos);
    EXPECT_NE(players_text().find("Söldner"), std::string::npos);
    enter("back");
    EXPECT_EQ(players_text().find("Ulf"), std::string::npos);
    enter("2 lang Zauber 3");
    EXPECT_NE(players_text().find("Zauber (noch"), std::string::npos) << players_text();
    // No value of a non-player character.
    EXPECT_EQ(players_text().find("Zweihänder"), std::string::npos) << players_text();

    // Enemies by number, chosen in the menu.
    choose_menu(MainFrame::ID_ENEMY_NUMBERS, true);
    // Both halves are needed: a page showing number and name side by side would pass the first
    // check alone.
    EXPECT_NE(players_text().find("Gegner 1"), std::string::npos);
    EXPECT_EQ(players_text().find("Söldner"), std::string::npos);
    choose_menu(MainFrame::ID_ENEMY_NUMBERS, false);
    EXPECT_NE(players_text().find("Söldner"), std::string::npos);

    // Real keys in the window: Ctrl++ enlarges (and is remembered), F11 fills the screen.
    players->Raise();
    // Simulated keys go to whichever window has the focus, so the test stops here if the page does
    // not get it.
    players->html->SetFocus();
    ASSERT_TRUE(pump_until([&] { return players->html->HasFocus(); }));
    wxUIActionSimulator keyboard;
    keyboard.Char('+', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return players->zoom() == 110; }));
    keyboard.Char(WXK_F11);
    // F11 toggles, so the second press waits until the first has taken effect.
    ASSERT_TRUE(pump_until([&] { return players->IsFullScreen(); }));
    keyboard.Char(WXK_F11);
    ASSERT_TRUE(pump_until([&] { return !players->IsFullScreen(); }));

    // Closing it loses nothing: the fight goes on, and it comes back as it was.
    const std::size_t fighters = app().list1().combatants.size();
    players->Close();
    // Close() only schedules a frame's destruction; the pointer is checked after the events have
    // run.
    settle();
    EXPECT_EQ(app().playerframe(), nullptr);
    // The round goes from 1 to 2 while no player window exists, so the reopened page must come
    // from the current list and not from what was last shown.
    enter("kr");
    EXPECT_EQ(app().list1().combatants.size(), fighters);
    EXPECT_EQ(app().list1().round_counter, 2);
    choose_menu(MainFrame::ID_SHOW_PLAYERS);
    ASSERT_NE(app().playerframe(), nullptr);
    EXPECT_NE(players_text().find("Kampfrunde 2"), std::string::npos) << players_text();
    EXPECT_EQ(app().playerframe()->zoom(), 110);
    std::ifstream kept(view_file());
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_NE(text.str().find("players=110"), std::string::npos) << text.str();
}

TEST_F(DeskTest, ThePageOnTheNetworkStartsFromTheMenuAndServesTheView) {
    enter("add Hagen 12");
    choose_menu(MainFrame::ID_NET_VIEW);
    NetViewDialog* dialog = app().netviewdialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(from_wx(dialog->port->GetValue()), "8080");
    EXPECT_TRUE(dialog->addresses->IsChecked(0)); // all of the machine's own
    EXPECT_FALSE(app().players_server().running()); // off until started

    // ChangeValue sends no text event, so the refusal comes from the button press. 70000 lies
    // above 65535, the largest 16-bit port.
    dialog->port->ChangeValue("70000");
    press(dialog->start_stop);
    EXPECT_FALSE(app().players_server().running());
    EXPECT_EQ(from_wx(dialog->state->GetLabel()), "Der Port muss eine Zahl von 0 bis 65535 sein (0: ein freier).");

    // Only the loopback address, on a free port.
    dialog->port->ChangeValue("0");
    dialog->addresses->Check(0, false);
    // The position is looked up because the list depends on the machine's network interfaces.
    const int loopback = dialog->addresses->FindString("127.0.0.1");
    ASSERT_NE(loopback, wxNOT_FOUND);
    dialog->addresses->Check(static_cast<unsigned>(loopback));
    press(dialog->start_stop);
    netview::Server& server = app().players_server();
    ASSERT_TRUE(server.running()) << from_wx(dialog->state->GetLabel());
    const std::string link = from_wx(dialog->link->GetURL());
    // Port 0 was asked for, so the link must carry the port actually obtained, which the server
    // reports.
    EXPECT_EQ(link, "http://127.0.0.1:" + std::to_string(server.port()) + "/" + server.token() + "/");
    EXPECT_TRUE(dialog->qr->GetBitmap().IsOk());
    EXPECT_EQ(from_wx(dialog->start_stop->GetLabel()), "Beenden");

    const std::string state = "/" + server.token() + "/state";
    EXPECT_NE(fetch(server.port(), state).find("\"name\":\"Hagen\""), std::string::npos);
    enter("add Ulf 8");
    EXPECT_NE(fetch(server.port(), state).find("\"name\":\"Ulf\""), std::string::npos);
    EXPECT_NE(fetch(server.port(), "/" + server.token() + "/").find("200 OK"), std::string::npos);

    // Closing the dialog leaves the page running; "Beenden" stops it for good.
    dialog->Close();
    settle();
    EXPECT_TRUE(server.running());
    choose_menu(MainFrame::ID_NET_VIEW);
    // The same pointer comes back: closing hid the dialog and did not destroy it, which is why
    // `dialog` may still be used below.
    ASSERT_EQ(app().netviewdialog(), dialog);
    // Port and path are both taken while the server runs, so the last fetch asks exactly where the
    // page used to answer.
    const int port = server.port();
    press(dialog->start_stop);
    EXPECT_FALSE(server.running());
    EXPECT_EQ(fetch(port, state), "");
    EXPECT_EQ(from_wx(dialog->start_stop->GetLabel()), "Starten");
}
