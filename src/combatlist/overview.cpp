// The overview page of all shown fighters.
#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <algorithm>
#include <tuple>

namespace tharnok {

namespace {

// Renders the combat list as an HTML page or as aligned plain text, both with the round, the light
// and one row for each shown fighter. ordered() fixes the row order for both. The HTML page joins
// cell texts kept in a cache by html_row(), while the text page asks each fighter afresh. These
// headings serve both forms; the first belongs to the slot number, which is put in front of the
// fighter's own cells.
const std::vector<std::string> TOPICS = {"#",       "Name",   "Lep", "At/Pa", "Waffen",
                                         "Rüstung", "Status", "INI", "Aktion"};

using PageRow = combatlist::Row;

// Page order: highest action position first, ties by row text and then by slot
// cell, both descending by character code.
bool earlier(const PageRow* a, const PageRow* b) {
    return std::tie(a->key, a->cells, a->slot_cell) > std::tie(b->key, b->cells, b->slot_cell);
}

// "Rüstung" takes 8 bytes but counts as 7, which keeps the columns aligned.
std::size_t width(const std::string& s) {
    std::size_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0U) != 0x80U) ++n; // count code points, not UTF-8 bytes
    return n;
}

} // namespace

void combatlist::update_page() const {
    Page& p = page_;
    if (p.light != light) {
        p = Page{};
        p.light = light;
    }
    // Nothing written to the roster since the last look: every row stands.
    if (p.version == combatants.version()) return;
    p.version = combatants.version();
    // Walks the roster and the rows side by side in slot order: a row whose fighter
    // kept its handle stays as it is, the others are built (or dropped) afresh.
    std::vector<Row*> fresh;
    bool dropped = false;
    auto r = p.rows.begin();
    const auto drop = [&] {
        r->second.mark = Row::Mark::gone;
        dropped = true;
        ++r;
    };
    for (const auto& e : combatants.entries()) {
        while (r != p.rows.end() && r->first < e.slot)
            drop();
        const bool here = r != p.rows.end() && r->first == e.slot;
        if (!e.fighter->show) {
            if (here) drop();
            continue;
        }
        if (here && r->second.fighter == e.fighter) {
            ++r;
            continue;
        }
        auto [key, cells] = e.fighter->get_html_status();
        if (!here) {
            r = p.rows.emplace_hint(r, e.slot, Row{});
            r->second.slot = e.slot;
            r->second.slot_cell = "<tr><td><font size =\"1\">" + std::to_string(e.slot) + "</font></td>";
        } else {
            dropped = true; // its old place in the order goes
        }
        Row& row = r->second;
        row.fighter = e.fighter;
        row.key = key;
        row.cells = std::move(cells);
        row.mark = Row::Mark::fresh;
        fresh.push_back(&row);
        ++r;
    }
    while (r != p.rows.end())
        drop();

    // Rows that stayed keep their order; the fresh ones are placed by binary search,
    // or everything is sorted again when most rows are fresh. The page handed over
    // follows the order row for row (after the topics).
    if (!fresh.empty() || dropped) p.text.clear();
    if (dropped) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < p.order.size(); ++i) {
            if (p.order[i]->mark != Row::Mark::kept) continue;
            // Never moved onto itself: a string moved onto itself may be left empty.
            if (kept != i) {
                p.order[kept] = p.order[i];
                if (p.built) p.view.rows[kept + 1] = std::move(p.view.rows[i + 1]);
            }
            ++kept;
        }
        p.order.resize(kept);
        if (p.built) p.view.rows.resize(kept + 1);
        std::erase_if(p.rows, [](const auto& entry) { return entry.second.mark == Row::Mark::gone; });
    }
    if (fresh.size() * 4 > p.rows.size()) {
        p.built = false;
        p.order.clear();
        p.order.reserve(p.rows.size());
        for (auto& [slot, row] : p.rows) {
            row.mark = Row::Mark::kept;
            p.order.push_back(&row);
        }
        std::sort(p.order.begin(), p.order.end(), earlier);
        return;
    }
    for (Row* row : fresh) {
        row->mark = Row::Mark::kept;
        const auto at = std::upper_bound(p.order.begin(), p.order.end(), row, earlier);
        if (p.built)
            p.view.rows.insert(p.view.rows.begin() + (at - p.order.begin()) + 1, row->slot_cell + row->cells);
        p.order.insert(at, row);
    }
}

const std::vector<const combatlist::Row*>& combatlist::ordered_rows() const {
    try {
        update_page();
    } catch (...) {
        // A row that cannot be built leaves no half-updated page behind.
        page_ = Page{};
        throw;
    }
    return page_.order;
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

const OverviewPage& combatlist::overview_page() const {
    std::string heading = "<strong>Kampfrunde</strong>: " + std::to_string(round_counter) + " (Sicht " + light +
                          ": " + std::to_string(light_modifier()) + ")";
    const auto& rows = ordered_rows();
    Page& p = page_;
    // The rows follow the changed fighters alone (update_page); built whole only
    // after most rows changed.
    if (!p.built) {
        p.text.clear();
        p.view.rows.clear();
        p.view.rows.reserve(rows.size() + 1);
        p.view.rows.push_back(get_html_topics());
        for (const PageRow* e : rows)
            p.view.rows.push_back(e->slot_cell + e->cells);
        p.built = true;
    }
    if (heading != p.view.heading) {
        p.text.clear();
        p.view.heading = std::move(heading);
    }
    return p.view;
}

std::string OverviewPage::joined() const {
    if (rows.empty()) return heading;
    std::size_t size = heading.size() + 16;
    for (const auto& row : rows)
        size += row.size();
    std::string page;
    page.reserve(size);
    page += heading;
    page += "<table>";
    for (const auto& row : rows)
        page += row;
    page += "</table>";
    return page;
}

std::vector<std::int64_t> combatlist::shown_slots() const {
    std::vector<std::int64_t> slots;
    for (const PageRow* e : ordered_rows())
        slots.push_back(e->slot);
    return slots;
}

const std::string& combatlist::get_status() const {
    const OverviewPage& page = overview_page();
    if (page_.text.empty()) page_.text = page.joined();
    return page_.text;
}

std::string combatlist::get_text_status() const {
    std::string text = "Kampfrunde: " + std::to_string(round_counter) + " (Sicht " + light + ": " +
                       std::to_string(light_modifier()) + ")\n";
    std::vector<std::vector<std::string>> table{TOPICS};
    for (const PageRow* e : ordered_rows()) {
        std::vector<std::string> row{std::to_string(e->slot)};
        auto cells = e->fighter->get_text_status();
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
