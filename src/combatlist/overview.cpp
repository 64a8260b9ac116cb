// The overview page of all shown fighters.
#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <algorithm>
#include <tuple>

namespace tharnok {

namespace {

const std::vector<std::string> TOPICS = {"#",       "Name",   "Lep", "At/Pa", "Waffen",
                                         "Rüstung", "Status", "INI", "Aktion"};

struct Entry {
    std::int64_t key;
    const std::string* cells; // the combat list's cached row
    std::string slot_cell;
    std::int64_t slot;
    const combatant* fighter;
};

// The shown fighters as the page orders them: highest action position first, ties
// by row text and then by slot cell, both descending by character code.
std::vector<Entry> ordered(const combatlist& cl) {
    std::vector<Entry> rows;
    for (const auto& [slot, c] : cl.combatants) {
        if (!c.show) continue;
        const auto& [key, cells] = cl.html_row(slot, c);
        rows.push_back({key, &cells,
                        "<tr><td><font size =\"1\">" + std::to_string(slot) + "</font></td>", slot, &c});
    }
    std::sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.key, *a.cells, a.slot_cell) > std::tie(b.key, *b.cells, b.slot_cell);
    });
    return rows;
}

std::size_t width(const std::string& s) {
    std::size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0U) != 0x80U) ++n; // count code points, not UTF-8 bytes
    return n;
}

} // namespace

const std::pair<std::int64_t, std::string>& combatlist::html_row(std::int64_t slot, const combatant& c) const {
    auto it = rows_.find(slot);
    if (it != rows_.end() && it->second.light == light && it->second.record.same_record(c)) return it->second.cells;
    auto cells = c.get_html_status();
    // Rows of fighters that left the list go once the cache holds many of them.
    if (rows_.size() > 2 * combatants.size() + 64) rows_.clear();
    auto& row = rows_.insert_or_assign(slot, Row{c, light, std::move(cells)}).first->second;
    return row.cells;
}

int combatlist::light_modifier() const {
    const int* v = table_find(lightmods(), light);
    if (!v) throw DataError("Unbekannte Lichtverhältnisse: " + light);
    return *v;
}

std::string combatlist::get_html_topics() const {
    std::string row = "<tr>";
    for (const auto& t : TOPICS)
        row += "<td><font size='2'><strong>" + t + "</strong></font></td>";
    return row + "</tr>";
}

std::string combatlist::get_status() const {
    std::string page = "<strong>Kampfrunde</strong>: " + std::to_string(round_counter) + " (Sicht " + light +
                       ": " + std::to_string(light_modifier()) + ")";
    const std::vector<Entry> rows = ordered(*this);
    const std::string topics = get_html_topics();
    std::size_t size = page.size() + topics.size() + 16;
    for (const auto& e : rows)
        size += e.slot_cell.size() + e.cells->size();
    page.reserve(size);
    page += "<table>";
    page += topics;
    for (const auto& e : rows) {
        page += e.slot_cell;
        page += *e.cells;
    }
    page += "</table>";
    return page;
}

std::vector<std::int64_t> combatlist::shown_slots() const {
    std::vector<std::int64_t> slots;
    for (const auto& e : ordered(*this))
        slots.push_back(e.slot);
    return slots;
}

std::string combatlist::get_text_status() const {
    std::string text = "Kampfrunde: " + std::to_string(round_counter) + " (Sicht " + light + ": " +
                       std::to_string(light_modifier()) + ")\n";
    std::vector<std::vector<std::string>> table{TOPICS};
    for (const auto& e : ordered(*this)) {
        std::vector<std::string> row{std::to_string(e.slot)};
        auto cells = e.fighter->get_text_status();
        row.insert(row.end(), cells.begin(), cells.end());
        table.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(TOPICS.size(), 0);
    for (const auto& row : table)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], width(row[i]));
    for (const auto& row : table) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        text += line + "\n";
    }
    return text;
}

} // namespace tharnok
