#pragma once
// The fighter's record field by field, written once. Everything that must visit
// every field goes through these lists: the comparison that finds an unchanged
// record (same_record), the bound check before a step is kept (field_beyond), the
// save file's writer and reader, and the list of copied shared parts. A field added
// to the record is one line here (its save key, what a file must give for it); a
// field of a type none of them has met yet is refused by the compiler in each of
// them until it knows the type.

#include "combatant/combatant.hpp"

#include <array>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace tharnok {

// Which fighters a save file must give a field for.
enum class Needed {
    always,    // every fighter; part of the file format's own checks
    generated, // non-player characters and beasts
    nsc,       // non-player characters only
    beast,     // beasts only
    optional,  // nobody: a fighter without it saves as before it existed
};

// How a field's value is read beyond what its type says.
enum class Rule {
    plain,
    count,       // a count the rules run through one by one: bounded
    text_for_pc, // a player character's is the text typed, everyone else's a number
    thresholds,  // the three wound thresholds
    note,        // a text of one line, at most combatant::MAX_NOTE bytes
    conditions,  // names of one word, rounds between 0 and combatant::MAX_CONDITION_ROUNDS
    kind,        // the fighter's kind, saved as the flags of KIND_KEYS
    // The values of a deferred action:
    hand_slot,   // a slot in hand
    source_slot, // a slot to draw from
    slot,        // a fighter's slot number, 1 or more
    at_least_0,  // a number of at least 0
    target_size, // a key of the size table
    hit_zone,    // 0 for none, or a key of the hit zone table
};

// A save file keeps the kind as two flags, in this order: "NSC" (true for every
// fighter drawn from a file) and "beast". The kind's field is listed under the first.
inline constexpr std::array<std::string_view, 2> KIND_KEYS = {"NSC", "beast"};

template <class R, class M> struct RecordField {
    std::string_view key;
    M R::*member;
    Needed needed = Needed::always;
    Rule rule = Rule::plain;
};

template <class R, class M>
constexpr RecordField<R, M> field(std::string_view key, M R::*member, Needed needed = Needed::always,
                            Rule rule = Rule::plain) {
    return {key, member, needed, rule};
}

// Fields<R>::all: the fields of record R, in the order a save file is read (the
// first fault found is the one named).
template <class R> struct Fields;

template <> struct Fields<CombatStatus> {
    static constexpr auto all = std::make_tuple(
        field("overall", &CombatStatus::overall), field("body", &CombatStatus::body),
        field("ra", &CombatStatus::ra), field("la", &CombatStatus::la), field("posture", &CombatStatus::posture),
        field("attacks", &CombatStatus::attacks));
};

template <> struct Fields<Status> {
    static constexpr auto all = std::make_tuple(
        field("onstore", &Status::onstore), field("initiative", &Status::initiative),
        field("actionini", &Status::actionini), field("sally", &Status::sally), field("stun", &Status::stun),
        field("ongoing", &Status::ongoing), field("what", &Status::what),
        field("bladewall", &Status::bladewall, Needed::generated),
        field("bladestorm", &Status::bladestorm, Needed::generated));
};

template <> struct Fields<combatant> {
    using c = combatant;
    // First the fields every fighter has, in the order the format checks them.
    static constexpr auto all = std::make_tuple(
        field(KIND_KEYS[0], &c::kind, Needed::always, Rule::kind), field("extra", &c::extra), field("name", &c::name),
        field("inibasis", &c::inibasis, Needed::always, Rule::text_for_pc), field("show", &c::show),
        field("status", &c::status), field("combatstatus", &c::combatstatus), field("wounds", &c::wounds),
        field("mods", &c::mods), field("actions", &c::actions), field("attributes", &c::attributes),
        field("wep", &c::wep), field("archetype", &c::archetype, Needed::generated),
        field("desc", &c::desc, Needed::generated), field("armor", &c::armor, Needed::generated),
        field("charmods", &c::charmods, Needed::nsc), field("sfs", &c::sfs, Needed::generated),
        field("skills", &c::skills, Needed::nsc), field("lep", &c::lep, Needed::generated),
        field("lepmax", &c::lepmax, Needed::generated), field("au", &c::au, Needed::generated),
        field("aumax", &c::aumax, Needed::generated), field("gs", &c::gs, Needed::generated),
        field("atbasis", &c::atbasis, Needed::nsc), field("pabasis", &c::pabasis, Needed::generated),
        field("fkbasis", &c::fkbasis, Needed::nsc),
        field("wthresh", &c::wthresh, Needed::generated, Rule::thresholds),
        field("atbias", &c::atbias, Needed::nsc), field("numactions", &c::numactions, Needed::beast, Rule::count),
        field("notiz", &c::note, Needed::optional, Rule::note), field("ziel", &c::target, Needed::optional, Rule::note),
        field("zustaende", &c::conditions, Needed::optional, Rule::conditions),
        field("bilanz", &c::tally, Needed::optional));
};

// The deferred actions: the name a save file gives each under "action", and the
// keys of its values (what else a file gave it stays in its `extra`).
template <> struct Fields<EquipWeapon> {
    static constexpr std::string_view action = "equip_weapon";
    static constexpr auto all =
        std::make_tuple(field("weapon", &EquipWeapon::to, Needed::always, Rule::hand_slot),
                        field("switchweapon", &EquipWeapon::from, Needed::always, Rule::source_slot));
};

template <> struct Fields<Orient> {
    static constexpr std::string_view action = "orient";
    static constexpr auto all = std::tuple<>{};
};

template <> struct Fields<Shot> {
    static constexpr std::string_view action = "resolve_ranged";
    static constexpr auto all = std::make_tuple(
        field("fighter", &Shot::fighter, Needed::always, Rule::slot),
        field("distance", &Shot::distance, Needed::always, Rule::at_least_0),
        field("size", &Shot::size, Needed::always, Rule::target_size),
        field("call", &Shot::call, Needed::always, Rule::at_least_0),
        field("hitzone", &Shot::hitzone, Needed::always, Rule::hit_zone), field("mod", &Shot::mod));
};

// Calls f(std::type_identity<R>{}) for every kind R of deferred action.
template <class F> constexpr void for_each_deferred(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::type_identity<std::variant_alternative_t<I, Onstore>>{}), ...);
    }(std::make_index_sequence<std::variant_size_v<Onstore>>{});
}

// The name a save file gives the deferred action.
inline std::string_view action_name(const Onstore& store) {
    return std::visit([](const auto& r) { return Fields<std::remove_cvref_t<decltype(r)>>::action; }, store);
}

// Calls f(field) for every field of R in order.
template <class R, class F> constexpr void for_each_field(F&& f) {
    std::apply([&](const auto&... each) { (f(each), ...); }, Fields<R>::all);
}
// True as soon as f(field) is true for one field of R (the later ones are not visited).
template <class R, class F> constexpr bool any_field(F&& f) {
    return std::apply([&](const auto&... each) { return (f(each) || ...); }, Fields<R>::all);
}

// The keys one field is saved under: its own, or the kind's flags.
template <class F> std::span<const std::string_view> saved_keys(const F& f) {
    if (f.rule == Rule::kind) return KIND_KEYS;
    return {&f.key, 1};
}

// The save keys of R's fields, in order.
template <class R> std::vector<std::string> field_keys() {
    std::vector<std::string> keys;
    for_each_field<R>([&](const auto& f) {
        for (std::string_view k : saved_keys(f))
            keys.emplace_back(k);
    });
    return keys;
}

template <class T, class = void> inline constexpr bool has_fields = false;
template <class T> inline constexpr bool has_fields<T, std::void_t<decltype(Fields<T>::all)>> = true;

// The shared parts (weapons, armor, skills …, "status.onstore" for one inside a
// field) that `now` holds a copy of of its own where `before` shares them: what a
// command wrote to.
std::vector<std::string> copied_shared_fields(const combatant& before, const combatant& now);

} // namespace tharnok
