#pragma once
// One fighter: a player character, a non-player character or a beast, all in one
// value record. A copy shares what generation fixed (weapons, armor, skills ...) with
// its original until one of them writes it. Its way to the encounter it stands in is
// a non-owning pointer to its `Surroundings`: the combat list it belongs to, whose
// undo snapshots point to that same live list, or a test's fake.

#include "auxiliary/num.hpp"
#include "auxiliary/records.hpp"
#include "auxiliary/services.hpp"
#include "auxiliary/shared.hpp"
#include "auxiliary/keys.hpp"
#include "combatant/roll.hpp"
#include "combatant/slots.hpp"
#include "combatant/surroundings.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tharnok {

using NumMap = std::map<std::string, Num>;

// What a fighter is. A player character carries only what is typed for it (the
// player rolls its tests); a non-player character and a beast are drawn from their
// files, and a beast fights with numbered natural weapons instead of hands.
enum class Kind { pc, nsc, beast };

struct CombatStatus {
    Overall overall = Overall::normal;
    std::string body = "normal";
    bool ra = true;
    bool la = true;
    Posture posture = Posture::standing;
    // Beasts only: attack kinds 1..6 usable.
    SharedMap<std::int64_t, bool> attacks;
    friend bool operator==(const CombatStatus&, const CombatStatus&) = default;
};

// The deferred actions: what to do when the running long action ends. Each keeps
// in `extra` what a save file gave it beside its own values, so that an older file
// saves back unchanged (combatant/fields.hpp names the values' save keys).
using ExtraArgs = std::map<std::string, Scalar>;

// A weapon drawn in more than one action: from the sheath or belt slot `from` into
// the hand slot `to`.
struct EquipWeapon {
    Slot to{};   // a hand
    Slot from{}; // a sheath or the belt
    ExtraArgs extra{};
    friend bool operator==(const EquipWeapon&, const EquipWeapon&) = default;
};

// The orientation test at the end of getting one's bearings.
struct Orient {
    ExtraArgs extra{};
    friend bool operator==(const Orient&, const Orient&) = default;
};

// The shot at the end of an aiming, with the values it was aimed with.
struct Shot {
    std::int64_t fighter = 0; // the shooter's slot
    Num distance{0};          // metres; 0 when none was given
    std::string size;         // the target size, a key of the size table
    Num call{0};              // the called difficulty; 0 for no call
    Scalar hitzone = Num(0);  // a hit zone code, or 0 for none
    Num mod{0};
    ExtraArgs extra{};
    // Alike in kind as well as value: the save file keeps 2 and 2.0 apart.
    friend bool operator==(const Shot& a, const Shot& b) {
        return a.fighter == b.fighter && a.distance.same(b.distance) && a.size == b.size && a.call.same(b.call) &&
               a.hitzone == b.hitzone && a.mod.same(b.mod) && a.extra == b.extra;
    }
};

using Onstore = std::variant<EquipWeapon, Orient, Shot>;

struct Status {
    Num initiative{0.0};
    std::optional<bool> bladewall; // non-player characters and beasts only
    std::optional<bool> bladestorm;
    Num sally{0};
    Num stun{0};
    Num actionini{0};
    Num ongoing{0};
    std::string what;
    SharedOpt<Onstore> onstore;
    friend bool operator==(const Status&, const Status&) = default;
};

using Attributes = KeyArray<Attr, Num>;
using Actions = KeyArray<Act, Num>;
using Wounds = KeyArray<Zone, Num>;
using Tally = KeyArray<Count, Num>;

// The modifiers: the fixed keys, and whatever else a record carries beside them
// (a light mitigation "lichtmod" or "lightmod"), kept under its own name.
struct Mods : KeyArray<Mod, Num> {
    using KeyArray<Mod, Num>::operator[];
    std::vector<std::pair<std::string, Num>> open;
    const Num* find_open(std::string_view key) const {
        for (const auto& [k, v] : open)
            if (k == key) return &v;
        return nullptr;
    }
    friend bool operator==(const Mods&, const Mods&) = default;
};

class combatant {
public:
    // An empty record; the save reader fills it field by field.
    combatant() = default;
    // A new fighter. A non-empty `name` makes a player character with initiative
    // `ini` (a decimal number as text) and `extra`; otherwise `filename` names an
    // archetype ("_" first: a beast) from which everything is drawn.
    combatant(Surroundings& around, const std::string& filename, const std::string& name = "",
              const std::string& ini = "", const Scalar& extra = Num(0));

    // ---- record (fields in the order construction sets them; combatant/fields.hpp
    // lists them for everything that visits each field) ----
    Kind kind = Kind::nsc;
    Scalar extra = Num(0);
    CombatStatus combatstatus;
    Wounds wounds;
    Mods mods;
    Actions actions;
    Attributes attributes;
    std::string name;
    Status status;
    Scalar inibasis = Num(0);
    // What generation fixed is shared with copies (undo snapshots) until written.
    SharedOpt<std::string> archetype;
    SharedOpt<std::string> desc;
    SharedMap<WepKey, Weapon> wep;
    SharedOpt<Armor> armor;
    SharedOpt<NumMap> charmods;
    SharedOpt<std::vector<std::string>> sfs;
    SharedOpt<NumMap> skills;
    std::optional<Num> lep, lepmax, au, aumax, gs, atbasis, fkbasis, pabasis;
    SharedOpt<std::vector<Num>> wthresh;
    std::optional<Num> atbias;
    std::optional<Num> numactions;
    bool show = true;
    // The game master's bookkeeping (bookkeeping.cpp): none of it changes a value the
    // rules read. Each is absent until used, so a fight without it saves as before.
    std::optional<std::string> note;
    // Whom the running long action (or the shot it carries) is meant for.
    std::optional<std::string> target;
    // Conditions by name: the combat rounds left, 0 for "until ended".
    std::optional<NumMap> conditions;
    // What the combat summary counts; kept in a save file once the summary was asked for.
    std::optional<Tally> tally;

    // ---- the encounter it stands in (its combat list, or a test's fake) ----
    Surroundings& surroundings() const;
    bool belongs_to(const Surroundings* l) const { return list_ == l; }
    void set_list(Surroundings* l) { list_ = l; }
    Services& services() const { return surroundings().services(); }
    Output& out() const { return services().out; }
    Random& rng() const { return services().rng; }
    const RuleData& data() const { return services().data; }
    // Prints one message line; "%s"/"%i" as in fmt().
    void say(std::string_view format, std::initializer_list<FmtArg> args) const;

    // True when `o` is this very record: every value alike in kind and value, every
    // shared part the same one. The undo history keeps the older of two such records.
    bool same_record(const combatant& o) const;
    // The field of the first number of the record that is not finite or lies beyond
    // ±`bound` ("lep", "mods", "wep" …); nullopt when every number lies within.
    std::optional<std::string> field_beyond(double bound) const;

    // ---- fighter record: statuses, posture, style tests ----
    void update_posture(Posture posture);
    void update_combatstatus(Overall status);
    void check_combatstatus();
    // When the overall status is one of these passing statuses, it falls back to
    // what still holds: "am Boden" lying, "auf den Knien" kneeling, else a useless
    // arm, else "normal".
    void end_passing_status(std::initializer_list<Overall> passing);
    Overall posture_status() const;
    bool check_sf(std::string_view sf) const;
    bool check_pw() const;
    bool check_bk() const;
    bool check_sk() const;
    bool check_pw2() const;
    bool check_bk2() const;
    bool check_sk2() const;

    // ---- actions, initiative, combat round (actions.cpp) ----
    void refresh_actions();
    void refresh_ini();
    void change_ini(Num amount);
    std::int64_t get_initiative_threshold_bonus() const;
    // The budget kind to spend for `mode`, or none (nothing fits; refusal printed).
    std::optional<Act> check_action(ActMode mode);
    // Spends one unit of `action` (none: any, chosen with mode "all").
    void do_action(std::optional<Act> action);
    // `aim_at` names whom the long action is meant for (kept in `target` until it ends).
    void do_ongoing(const std::string& what, Num time, const std::optional<Onstore>& command,
                    std::optional<std::string> aim_at = std::nullopt);
    void update_ongoing();
    void do_kr_changes();
    void force_sally_stop();
    bool _run_onstore_action();
    // Carries out a deferred action (deferred.cpp).
    void run_deferred(const Onstore& store);

    // ---- generation of non-player characters and beasts (generation.cpp) ----
    void generate(const std::string& filename);
    // Lowers the armor's BE by the armor-familiarity SFs.
    void apply_rg(Armor& armor) const;
    Num get_inibasis() const;
    // One w6, two with "Klingentänzer".
    Num inidice();
    // inibasis + dice + the INI of the weapon in the right hand (if there is that slot).
    Num get_initiative();
    std::vector<Num> get_wthresh() const;
    // Four passes removing the SFs whose prerequisites are not met.
    void verifysf();
    Num get_atbias();

    // ---- condition, posture and tests (condition.cpp) ----
    // Points left (0 or more: success); -100 when the fighter lacks the skill.
    // A positive `mod` makes the test harder.
    Num test_skill(const std::string& skill, Num mod = Num(0));
    // The margin of an attribute test (0 or more: success).
    Num test_attrib(Attr attrib, Num mod = Num(0));
    // The life-point penalty or the status that the current life points give.
    void update_lepmod();
    void start_orient();
    // The deferred action "orient": the test at the end of the orientation.
    void do_orient();
    // `fast` false: only up to the knees from lying.
    void do_getup(bool fast = true);
    // `floor` false: only down to the knees.
    void do_getdown(bool floor = true);
    // The initiative base as a number (a player character's is the typed text).
    Num inibasis_value() const;

    // ---- combat values (values.cpp) ----
    // A hand (combatant/slots.hpp) is the default one, an arm, or a beast's natural
    // weapon by number. The values read the record only; a weapon that cannot be
    // valued raises a DataError naming it.
    // The record in weapon slot `key`, or null when the fighter has no such slot.
    const Weapon* weapon_at(const WepKey& key) const;
    Num get_lightmods() const;
    Num get_pwatmod() const;
    Num get_pwpamod() const;
    Num get_skatmod() const;
    Num get_skpamod() const;
    Num get_atvalue(Hand hand = {}) const;
    Num get_pavalue(Hand hand = {}, bool unmod = false) const;
    Num get_evadevalue() const;
    Num get_rangevalue(Arm arm) const;

    // ---- damage and wounds (damage.cpp) ----
    // The most dice a damage roll rolls; a weapon with more (or fewer than 0) is refused.
    static constexpr std::int64_t MAX_DICE = 1000;
    // Counts that the rules run through one by one (the actions of a budget, a beast's
    // actions per round) stay within this bound, so that no round can hang; generation
    // and the save reader hold to it alike.
    static constexpr std::int64_t MAX_COUNT = 10000;
    // Rolls and announces the damage of one hit by this fighter. `hitzone` and
    // `distance` are texts, or 0 for none (0 or "0" as zone: rolled with a w20);
    // `weapon` absent: 1 for a beast, the right hand otherwise.
    void do_tp(Num mod = Num(0), Num multi = Num(1), const Scalar& hitzone = Num(0), bool star = false,
               Num autowounds = Num(0), bool sp = false, const Scalar& distance = Num(0),
               const std::optional<WepKey>& weapon = std::nullopt);
    // Takes `damage` hit points in zone `location` (a hit-zone code, "rü" or "n");
    // armor is taken off unless `getsp`.
    void get_tp(Num damage, const std::string& location, Num wtmod = Num(0), Num wounds = Num(0),
                bool getsp = false, Num multiplier = Num(1.0));
    // Takes `sp` damage points in zone `location`, past any armor.
    void get_sp(Num sp, const std::string& location, Num wtmod = Num(0), Num wounds = Num(0),
                Num multiplier = Num(1.0));
    void get_wound(const std::string& location, Num count = Num(1));
    // One roll of the weapon's TP: a w6 per die plus the addend (no strength bonus).
    Num roll_weapon_tp(const Weapon& w);

    // ---- melee rolls (melee.cpp) ----
    // `dk` is a distance class, or "-" for none; `hand` as for the values. A
    // `dk_mod_override` replaces the distance penalty (0 against a ranged attack).
    // The attacks may strike with another hand than the one named, so they give the
    // weapon slot of a made roll with its result: that weapon deals the damage.
    struct Strike {
        // A refusal before the roll: no weapon struck.
        Strike(RollResult r, std::optional<WepKey> w = std::nullopt) // NOLINT(google-explicit-constructor)
            : roll(r), weapon(w) {}
        RollResult roll;
        std::optional<WepKey> weapon;
    };
    Strike do_attack(const std::string& dk = "N", const std::vector<std::string>& maneuvers = {},
                     Num mod = Num(0), Hand hand = {});
    Strike do_passAttack(const std::string& dk = "N", Num mod = Num(0), Hand hand = {});
    RollResult do_parade(const std::string& dk = "N", const std::vector<std::string>& maneuvers = {},
                         Num mod = Num(0), Num ownmod = Num(0), bool at = false, Hand hand = {},
                         std::optional<Num> dk_mod_override = std::nullopt);
    RollResult do_free_evade(const std::string& dk = "N", const std::vector<std::string>& maneuvers = {},
                             Num mod = Num(0), Num ownmod = Num(0),
                             std::optional<Num> dk_mod_override = std::nullopt);
    RollResult do_master_evade(const std::string& dk = "N", const std::vector<std::string>& maneuvers = {},
                               Num mod = Num(0), Num ownmod = Num(0),
                               std::optional<Num> dk_mod_override = std::nullopt);
    // The fumble table for weapon slot `weapon`.
    void blooper(const WepKey& weapon);
    // The default hand becomes natural weapon 1 for a beast and the right arm otherwise.
    Hand resolve_hand(Hand hand) const;
    // The weapon slot of a hand (the default resolved): an arm's hand slot, a beast's number.
    WepKey hand_slot(Hand hand) const;
    // The weapon of a hand; null (with the refusal printed) when a beast's number names
    // none of its natural weapons.
    const Weapon* hand_weapon(Hand hand) const;

    // ---- weapons in hand and abilities (weapons.cpp) ----
    void do_weapondraw(Num actions = Num(1), Arm arm = Arm::ra);
    // The deferred draw: the weapon reaches the hand at the end of the drawing.
    void _onstore_equip_weapon(const EquipWeapon& draw);
    void force_weapondrop(Num mod = Num(0), Slot weapon = Slot::right);
    void force_knockdown(Num mod = Num(0), Num damage = Num(0));
    void do_bladestorm();
    void do_bladewall();
    void do_rage();
    void do_exchangeForAt();
    void do_exchangeForPa();
    // The record that the rules read as "the right hand's weapon": a beast's first
    // natural weapon stands in for it.
    const Weapon& right_hand() const;

    // ---- ranged actions (ranged.cpp) ----
    // The aiming's outcome: how many actions the shot takes (any real; the ranged
    // exchange makes it a whole number of at least 1) and the quick shot's difficulty.
    struct Aim {
        Num time;
        Num mod;
    };
    // The ranged weapon in the right hand, or null after printing the refusal.
    const Weapon* ranged_weapon() const;
    // `hitzone` is a key of zonemods, or 0 / "0" for none; `call` 0 is no call.
    std::optional<Aim> start_rangedAttack(const Scalar& hitzone, Num call, bool fast);
    // The shot at `distance` metres (0: none given); gives the roll result.
    RollResult do_rangedAttack(Num distance, const std::string& size, const Scalar& hitzone, Num call, Num mod);
    // The range class ("sn" ... "ew") of a shot with the weapon in slot `weapon`, or
    // "nan" when the target is out of range.
    std::string get_distance(const WepKey& weapon, Num distance) const;
    // The deferred shot at the end of the aiming, made by the encounter.
    void _onstore_resolve_ranged(const Shot& shot);

    // ---- the game master's bookkeeping (bookkeeping.cpp) ----
    // The longest note, target or condition name a fighter keeps.
    static constexpr std::size_t MAX_NOTE = 500;
    // The most rounds a condition can last.
    static constexpr std::int64_t MAX_CONDITION_ROUNDS = 10000;
    // An empty text clears the note.
    void set_note(const std::string& text);
    // Gives the condition for `rounds` combat rounds (none: until ended), or ends it
    // at once when it is held and no rounds are given.
    void toggle_condition(const std::string& condition, std::optional<std::int64_t> rounds);
    // At a round start: every condition with rounds left loses one; at 0 it ends.
    void count_down_conditions();
    // A player character's life points, protection and constitution, so that damage
    // and wounds are kept for it (the player still rolls every test).
    void set_pc_values(Num lep_value, Num rs, Num ko);
    // A player character whose damage is kept: it holds what damage needs.
    bool keeps_life() const { return kind == Kind::pc && lep && armor && wthresh && wthresh->size() == 3; }
    void count(Count what, Num by = Num(1));
    // Counts a made roll (and its success) of the kind, and gives the result on.
    RollResult counted(RollResult result, Count made, Count held);
    // The summary line of this fighter.
    std::string tally_line() const;
    // The conditions as the overview shows them: "Blind(2), Taub".
    std::string conditions_text() const;

    // ---- reports (reports.cpp) ----
    // What one overview row shows, before it is dressed as HTML or as plain text, so
    // the page and the terminal table cannot disagree.
    struct OverviewRow {
        struct Item {
            std::string name;
            bool sheathed = false;          // still in its sheath (shown red)
            std::optional<std::int64_t> at; // a beast's further natural weapons
        };
        std::string name;
        Kind kind = Kind::nsc; // a player character's row shows no values
        std::int64_t lep = 0, lepmax = 0;
        bool ranged = false; // right hand holds a ranged weapon
        std::int64_t at = 0, pa = 0, fk = 0;
        std::string parry_colour; // "blue", "red" or "black" (close combat)
        std::vector<Item> weapons;
        std::string armor;
        bool armor_more = false;
        std::int64_t rs = 0;
        std::string status;
        std::vector<std::pair<std::string, std::int64_t>> wounds; // zones with wounds
        std::int64_t ini = 0, actionini = 0;
        std::int64_t A = 0, R = 0, F = 0;
        // The game master's bookkeeping, empty when unused.
        std::string note;
        std::string conditions; // "Blind(2), Taub"
        std::string target;     // of the running long action
        bool life = false;      // a player character whose life points are kept
    };
    OverviewRow overview_row() const;
    // Sort key (action position, truncated) and the row's cells after the slot cell.
    std::pair<std::int64_t, std::string> get_html_status() const;
    // The same cells as plain text, one string per column (Name ... Aktion).
    std::vector<std::string> get_text_status() const;
    void write_desc() const;
    void write_char() const;
    void write_sfs() const;
    void write_armor() const;
    void write_weapons() const;
    void debug() const;
    // The roll's debug line, printed only while the combat list's debug switch is on.
    void debug_probe(std::string_view label, const Scalar& base, const Scalar& nextmod,
                     const Scalar& effective, const Scalar& roll) const;
    static std::string format_debug_value(const Scalar& v);

    // The first steps of every construction: flags, combat status and the mappings
    // with all their keys at 0 (also used by readers that fill the rest by hand).
    void init_record(const Scalar& extra_arg = Num(0));

private:
    Surroundings* list_ = nullptr;
};

} // namespace tharnok
