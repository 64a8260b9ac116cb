/*
 * Supplies what the players' page consists of and turns the fighters' state into the JSON text
 * that its script reads. The page, script and style are constants found by route through
 * find_asset. For the changing part, view_state builds the view of a list and view_json writes it,
 * and publish_view hands the text to the server. The keys written in view_json and the ids and
 * class names in the three constants must change together.
 */
#include "netview/page.hpp"

#include "netview/server.hpp"

#include <array>
#include <nlohmann/json.hpp>

namespace tharnok::netview {

namespace {

// Script and style are separate assets because the Content-Security-Policy sent by the server
// allows them from the page's own origin only, not inline. Their addresses are relative, so they
// resolve below the token in the page's address. The script looks up the ids heading, connection
// and fighters.
constexpr std::string_view PAGE = R"(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Tharnok – Spieleransicht</title>
<link rel="stylesheet" href="style.css">
<script src="app.js" defer></script>
</head>
<body>
<header>
<h1 id="heading">Tharnok</h1>
<p id="connection" class="offline">Verbinde …</p>
</header>
<ol id="fighters"></ol>
</body>
</html>
)";

// Builds the rows with textContent only: no text of the view is ever read as markup.
constexpr std::string_view SCRIPT = R"("use strict";
(function () {
  const heading = document.getElementById("heading");
  const connection = document.getElementById("connection");
  const list = document.getElementById("fighters");

  function show(view) {
    heading.textContent = view.heading;
    const rows = [];
    for (const f of view.fighters) {
      const row = document.createElement("li");
      const kinds = [];
      if (f.next) kinds.push("next");
      if (f.out) kinds.push("out");
      if (f.pc) kinds.push("pc");
      row.className = kinds.join(" ");
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = f.name;
      row.appendChild(name);
      for (const d of f.details) {
        const detail = document.createElement("span");
        detail.className = "detail";
        detail.textContent = d;
        row.appendChild(detail);
      }
      rows.push(row);
    }
    list.replaceChildren(...rows);
  }

  function offline() {
    connection.textContent = "Verbindung unterbrochen – verbinde neu …";
    connection.className = "offline";
  }

  // The browser reconnects by itself after a break; after a refusal (the server
  // was restarted) it gives up, so this tries again now and then.
  function connect() {
    const source = new EventSource("events");
    source.onopen = function () {
      connection.textContent = "";
      connection.className = "online";
    };
    source.onmessage = function (e) {
      show(JSON.parse(e.data));
    };
    source.onerror = function () {
      offline();
      if (source.readyState === EventSource.CLOSED) setTimeout(connect, 3000);
    };
  }
  connect();
})();
)";

// The classes next, out, pc, name, detail and online are set by the script. Once the connection
// line is "online" it disappears.
constexpr std::string_view STYLE = R"(:root { color-scheme: dark; }
body {
  margin: 0;
  background: #101214;
  color: #f2f2f2;
  font-family: "DejaVu Sans", system-ui, sans-serif;
  font-size: clamp(20px, 2.4vw + 12px, 64px);
  line-height: 1.3;
}
header { padding: 0.4em 0.7em; background: #23272b; position: sticky; top: 0; }
h1 { font-size: 1em; margin: 0; }
#connection { margin: 0.2em 0 0; font-size: 0.7em; color: #ffb347; }
#connection.online { display: none; }
ol { list-style: none; margin: 0; padding: 0; }
li {
  display: flex;
  flex-wrap: wrap;
  align-items: baseline;
  gap: 0.1em 0.7em;
  padding: 0.35em 0.7em;
  border-bottom: 1px solid #33383d;
}
.name { font-weight: bold; }
.pc .name { color: #9fd3ff; }
.detail { font-size: 0.8em; color: #d0d0d0; }
.next { background: #24431b; }
.next .name::before { content: "\25B6\00A0"; color: #9be36b; }
.out { opacity: 0.45; }
.out .name { font-weight: normal; }
)";

// The route must match exactly what follows the token's slash. The server tests for "events" and
// "state" first, so an asset with one of those names would not be reached.
const std::array<Asset, 3> ASSETS = {{
    {"", "text/html; charset=utf-8", PAGE},
    {"app.js", "text/javascript; charset=utf-8", SCRIPT},
    {"style.css", "text/css; charset=utf-8", STYLE},
}};

} // namespace

// The pointer goes into the constant table and stays valid for the whole run; the caller frees
// nothing.
const Asset* find_asset(std::string_view route) {
    for (const auto& a : ASSETS)
        if (a.route == route) return &a;
    return nullptr;
}

std::string view_json(const PlayerView& view) {
    // An explicit array, because a default json value is null: without fighters the script must
    // get [] to loop over.
    nlohmann::json fighters = nlohmann::json::array();
    for (const auto& f : view.fighters)
        fighters.push_back({{"name", f.name}, {"pc", f.pc}, {"next", f.next}, {"out", f.out}, {"details", details(f)}});
    const nlohmann::json doc = {{"heading", heading(view)}, {"fighters", std::move(fighters)}};
    // Invalid UTF-8 (a name from a hand-made file) is replaced, never thrown at the command.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string view_state(const combatlist& list, EnemyNames naming) { return view_json(player_view(list, naming)); }

// The text is complete before publish is entered, so an exception while building it leaves the
// server's state and version as they were. Without a running server nothing is built at all.
void publish_view(Server& server, const combatlist& list, EnemyNames naming) {
    if (!server.running()) return;
    try {
        server.publish(view_state(list, naming));
    } catch (const std::exception&) {
        // The overview window names the fault; the page keeps its last view.
    }
}

} // namespace tharnok::netview
