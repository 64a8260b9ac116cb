#pragma once
// What the players' page is made of: the page, its script and its style, all
// served by the program itself, and the view as the text of one event.

#include "combatlist/player_view.hpp"

#include <string>
#include <string_view>

namespace tharnok::netview {

struct Asset {
    std::string_view route; // after "/TOKEN/": "" is the page itself
    std::string_view type;
    std::string_view body;
};
// The asset of `route`, or null.
const Asset* find_asset(std::string_view route);

// The view as one line of JSON: {"heading", "fighters": [{"name", "pc", "next",
// "out", "details"}]}.
std::string view_json(const PlayerView& view);
// The view of `list` as view_json gives it.
std::string view_state(const combatlist& list, EnemyNames naming);

class Server;
// Hands the view of `list` to `server`; when a fighter's row cannot be built the
// page keeps the view it had, as the overview window does.
void publish_view(Server& server, const combatlist& list, EnemyNames naming);

} // namespace tharnok::netview
