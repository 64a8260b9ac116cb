#pragma once
// The encounter: fighters by slot number, light, round counter, the weapons on the
// ground, and the command interpreter. Every fighter on a combat list's roster points
// back to that list; the undo history keeps `State`s, which share the fighters with
// the list and are never run, only restored into it.

#include "auxiliary/services.hpp"
#include "combatant/combatant.hpp"
#include "combatant/fields.hpp"
#include "combatlist/exchange.hpp"
#include "combatlist/roster.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tharnok {

// A ranged attack as the fighter line asks for it.
struct RangedRequest {
    std::int64_t fighter = 0; // slot number of the shooter
    Num distance{0};          // metres, 0 for none
    Scalar hitzone = Num(0);  // a key of zonemods, or 0 for none
    Num call{0};              // the announcement of an aimed shot, 0 for none
    Num mod{0};               // further difficulty; positive makes the shot harder
    bool fast = false;        // quick shot
    std::string size = "m";   // a key of sizemods
    std::optional<std::string> target = std::nullopt; // whom the shot is meant for
};

// The overview page in its parts, as the front ends receive it: the heading line and
// the table's rows ("<tr>…</tr>"), the column topics first. A page without rows is its
// heading alone.
struct OverviewPage {
    std::string heading;
    std::vector<std::string> rows;
    // The page as one HTML text, byte for byte what ":html" prints.
    std::string joined() const;
    bool operator==(const OverviewPage&) const = default;
};

// The combat list's own fields beside its fighters, listed once: copying the list,
// its undo state and the save file's tail all go through this record.
struct ListFields {
    std::string light = "normal";
    bool debug = false;
    std::int64_t round_counter = 1;
    std::vector<std::string> ground;
    bool set = false;
    // Set once the combat summary was asked for: from then on the save file keeps
    // the fighters' counts.
    std::optional<bool> summary;
    bool operator==(const ListFields&) const = default;
};

template <> struct Fields<ListFields> {
    // In the order the format checks them; "debug" may be missing.
    static constexpr auto all = std::make_tuple(
        field("light", &ListFields::light), field("round_counter", &ListFields::round_counter),
        field("ground", &ListFields::ground), field("set", &ListFields::set),
        field("debug", &ListFields::debug, Needed::optional), field("bilanz", &ListFields::summary, Needed::optional));
};

class combatlist final : public Surroundings, public ListFields {
public:
    explicit combatlist(Services& services);
    combatlist(const combatlist& other);
    combatlist(combatlist&& other) noexcept;
    combatlist& operator=(const combatlist& other);
    combatlist& operator=(combatlist&& other) noexcept;
    ~combatlist() override = default;

    // The modifier of `light` in the light table; a DataError when it is no key there.
    int light_modifier() const override;
    bool debug_on() const override { return debug; }
    Roster combatants;
    void put_on_ground(const std::string& weapon) override { ground.push_back(weapon); }

    // Everything an undo step must bring back; its fighters are shared with the list
    // it was taken from, so taking one costs a handle per fighter.
    struct State : ListFields {
        Roster combatants;
    };
    State state() const;
    void restore(State s);

    Services& services() const override { return *services_; }
    Output& out() const { return services_->out; }

    void clear();
    void make_combatants();
    // Creates one fighter and stores it under a free slot number; gives that number.
    std::int64_t add_combatant(const std::string& filename, const std::string& name = "",
                               const std::string& ini = "", const Scalar& extra = Num(0));
    void remove_combatant(std::int64_t slot);
    // Brings a hidden fighter back, with its values as they were.
    void show_combatant(std::int64_t slot);
    // Renames a fighter; a name in use gets a suffix, as a new fighter's does.
    void rename_combatant(std::int64_t slot, const std::string& name);
    std::vector<std::int64_t> hidden_slots() const;
    // "bilanz": every fighter's counts; from now on the save file keeps them.
    void write_summary();
    void start_round();
    // The slot a new fighter gets: one above the highest in use (1 when empty), so
    // it never replaces a fighter, also after loading a file with gaps.
    std::int64_t next_slot() const;
    const combatant* find(std::int64_t slot) const;
    // The fighter at `slot` for writing (its own record from here on); null when none.
    combatant* edit(std::int64_t slot);
    // Points every fighter back to this list (after copying, moving or loading); a
    // fighter still shared with another list is cloned first. Fighters restored from
    // this list's own snapshots already point here and are left alone.
    void reseat();

    // Highest slot number; far above any table and far from overflow. Adding a
    // fighter beyond it is refused, so every list can be saved and loaded again.
    static constexpr std::int64_t MAX_SLOT = 1'000'000;
    // Highest round counter; "kr" starts no round beyond it, and the save reader
    // accepts no file beyond it.
    static constexpr std::int64_t MAX_ROUND = 1'000'000'000;

    // ---- weapons ready and the melee exchange (exchange.cpp) ----
    // "bereit": every shown non-player character draws, then a new round starts.
    void all_ready();
    void outgoing_attack(const OutgoingAttack& params);
    void incoming_attack(const IncomingAttack& params);
    // Attacks to widen or narrow the distance class, with a feint announcement.
    void atForMoreDk(std::int64_t slot, std::int64_t feint, Hand hand = {});
    void atForLessDk(std::int64_t slot, std::int64_t feint, Hand hand = {});

    // ---- groups (groups.cpp) ----
    // Composes a group from "gruppen/<filename>.txt" and adds its fighters. A size
    // above MAX_GROUP_SIZE is refused before anything is read or drawn.
    static constexpr std::int64_t MAX_GROUP_SIZE = 100;
    void add_group(const std::string& filename, std::int64_t number);
    // The archetype and beast names a group of `number` would be made of, in the
    // order they are added; all of the group's draws happen here.
    std::vector<std::string> compose_group(const std::string& filename, std::int64_t number);

    // ---- overview page (overview.cpp) ----
    // The overview page in its parts, kept until the next call: a step that changed
    // no row and not the heading gives the same page again. Throws when a shown
    // fighter's values cannot be built, so a caller never shows half a page.
    const OverviewPage& overview_page() const;
    // The same page as one HTML text, kept the same way.
    const std::string& get_status() const;
    std::string get_html_topics() const;
    // The same rows in the same order as a plain-text table (terminal front end).
    std::string get_text_status() const;
    // The shown fighters' slots in the page's order.
    std::vector<std::int64_t> shown_slots() const;

    // ---- ranged exchange (ranged_exchange.cpp) ----
    // Aims and starts the long action "Fernkampf" that carries the shot.
    void ranged_attack(const RangedRequest& request);
    // The shot at the end of the aiming, and the damage of a hit.
    void resolve_ranged(const Shot& shot) override;

    // ---- command interpreter (interpreter.cpp) ----
    void process(const std::string& line);
    void unknown_command();

private:
    // The names in use, so that naming a new fighter looks at no other fighter. It
    // counts the fighters it knows; a roster changed behind its back (a load, a
    // restore, a test) makes it rebuild once.
    struct NameIndex {
        // How many fighters bear each name (a loaded file may repeat one).
        std::unordered_map<std::string, std::size_t> names;
        // Per base name, the first suffix not known to be taken: every suffix below
        // it is taken (a name that goes lowers it again).
        std::unordered_map<std::string, long> next;
        std::size_t known = 0;
        bool valid = false;
        void add(const std::string& name) { ++names[name]; }
        void remove(const std::string& name);
    };
    NameIndex& name_index();
    std::string free_name(const std::string& base);
    // Brings the index from the current roster to `to` by what differs between them.
    void reindex(const Roster& to);

    Services* services_;
    NameIndex names_;
public:
    // One shown fighter's row of the overview page.
    struct Row {
        // The fighter the row was built from. Holding the handle keeps the fighter
        // shared, so a command that changes it changes a copy under a new handle:
        // an unchanged handle is an unchanged row.
        Roster::Handle fighter;
        std::int64_t slot = 0;
        std::int64_t key = 0; // the action position
        std::string cells;
        std::string slot_cell;
        // Within one pass: built anew, or leaving the page.
        enum class Mark { kept, fresh, gone } mark = Mark::kept;
    };
    // The shown fighters' rows in the page's order (highest action position first,
    // ties by row text and then by slot cell, both descending by character code).
    // Only the rows of fighters whose handle changed are built and placed again.
    const std::vector<const Row*>& ordered_rows() const;

private:
    struct Page {
        std::string light;
        std::map<std::int64_t, Row> rows; // by slot
        std::vector<const Row*> order;
        // The roster's version the rows were last brought to.
        std::uint64_t version = 0;
        // The page handed over, in parts, kept row for row with `order` while `built`;
        // and joined, until a row or the heading changes.
        OverviewPage view;
        bool built = false;
        std::string text;
    };
    void update_page() const;
    mutable Page page_;
};

// "Eine Kampfgruppe hat höchstens 100 Kämpfer." (both front ends refuse with it).
std::string too_big_group_message();

} // namespace tharnok
