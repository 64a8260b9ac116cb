// The combat list's part of a fight: readying every non-player character and the
// melee exchange between a fighter of the program and the game master's side.
#include "combatlist/exchange.hpp"

#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"
#include "combatlist/combatlist.hpp"

#include <algorithm>

namespace tharnok {

bool ManeuverList::has(const std::string& letter) const {
    return std::find(letters.begin(), letters.end(), letter) != letters.end();
}

// Gives 0 both for an absent letter and for one without a number, so callers that must tell them
// apart ask has first. With letters w, f and the single announcement 4, "w" gives 4 and "f" gives
// 0.
std::int64_t ManeuverList::announcement(const std::string& letter) const {
    auto it = std::find(letters.begin(), letters.end(), letter);
    if (it == letters.end()) return 0;
    auto i = static_cast<std::size_t>(it - letters.begin());
    return i < announcements.size() ? announcements[i] : 0;
}

// Letters and announcements are matched by position, so both entries have to go together or the
// later numbers would slide to the wrong maneuver. A second copy of the letter stays in the list.
void ManeuverList::remove_first(const std::string& letter) {
    auto it = std::find(letters.begin(), letters.end(), letter);
    if (it == letters.end()) return;
    // The position is taken before the erase, which invalidates the iterator.
    auto i = it - letters.begin();
    letters.erase(it);
    if (static_cast<std::size_t>(i) < announcements.size()) announcements.erase(announcements.begin() + i);
    // After a removal the list keeps at least one number, a plain 0.
    if (announcements.empty()) announcements.push_back(0);
}

void combatlist::all_ready() {
    for (auto it = combatants.begin(); it != combatants.end(); ++it) {
        if (!it->second.show || it->second.kind == Kind::beast || it->second.kind == Kind::pc) continue;
        combatant& c = combatants.edit(it);
        c.do_weapondraw(Num(0), Arm::ra);
        const Weapon* left_sheath = c.weapon_at(Slot::leftholster);
        if (left_sheath && !left_sheath->empty_hand()) c.do_weapondraw(Num(0), Arm::la);
    }
    start_round();
}

namespace {

// The bonus of the strength test against a disarming by `c`: 8, 10 with the ability,
// plus the announcement.
Num disarm_bonus(const combatant& c, std::int64_t announced) {
    return Num(c.check_sf("Meisterliches Entwaffnen") ? 10 : 8) + Num::integer(announced);
}

combatant& fighter_in(combatlist& cl, std::int64_t slot) {
    combatant* c = cl.edit(slot);
    if (!c) throw InternalError("no fighter in slot " + std::to_string(slot));
    return *c;
}

// What the attacker's maneuvers make of the blow, the same whether this program rolls
// the attack or the game master types it (the columns of the maneuver table).
struct Blow {
    Num bonus = Num(0);
    Num parade_penalty = Num(0);
    Num factor = Num(1);
    Num added = Num(0);
    Num extra_wounds = Num(0);
    bool as_sp = false;
    bool star = false;
    bool lowers_threshold = false;
};

Blow blow_of(const ManeuverList& atk) {
    Blow b;
    for (const Maneuver* m : maneuvers_of(ManeuverKind::attack, true)) {
        if (!atk.has(m->letter)) continue;
        const std::int64_t v = atk.announcement(m->letter);
        b.bonus += Maneuver::part(m->bonus_share, v);
        b.parade_penalty += Maneuver::part(m->parade_share, v);
        b.factor *= Num(m->factor);
        b.added += Num(m->added_multiplier);
        b.extra_wounds += Num(m->extra_wounds);
        b.as_sp = b.as_sp || m->as_sp;
        b.star = b.star || m->marks_star;
        b.lowers_threshold = b.lowers_threshold || m->lowers_threshold;
    }
    return b;
}

// The steps of a sally before its attack; true when a reaction was turned into the
// action the attack takes.
bool sally_steps(combatlist& cl, combatant& a, Num& penalty) {
    if (a.status.sally == Num(0)) {
        penalty += Num(4);
        if (a.check_sk()) penalty += Num(2);
    }
    a.status.sally += Num(1);
    const Num limit = round_to_int(a.attributes[Attr::KO] / Num(2));
    if (a.status.sally >= limit) {
        a.force_sally_stop();
        cl.out().line("Der Ausfall endet nach dieser Attacke wegen niedriger KO!");
    } else if (a.status.sally >= limit - Num(1)) {
        cl.out().line("Wenn der Ausfall jetzt nicht aufhört wird er zwangsweise wegen niedriger KO beendet.");
    }
    if (a.actions[Act::reactions] == Num(0)) return false;
    a.actions[Act::reactions] -= Num(1);
    a.actions[Act::actions] += Num(1);
    return true;
}

// What a double attack costs before its first attack: its penalty.
Num double_attack_costs(combatant& a) {
    if (a.kind != Kind::beast) {
        a.status.actionini += Num(4);
        return Num(2);
    }
    a.actions[Act::actions] += Num(1);
    a.status.actionini += Num(8);
    return Num(4);
}

// A hit of this program's fighter: what a disarming and a throwing down ask of the
// defender, the reactions forfeited, and the damage announced.
void announce_hit(combatlist& cl, combatant& a, const OutgoingAttack& p, const combatant::Strike& struck,
                  bool forfeits_reactions) {
    const ManeuverList& atk = p.attack;
    if (atk.has("e"))
        cl.out().line("Wird nicht pariert ist eine KK+" + disarm_bonus(a, atk.announcement("e")).str() +
                      " Probe erforderlich um die Waffe nicht zu verlieren.");
    if (atk.has("n"))
        cl.out().line("Wird nicht pariert ist eine KK+" + std::to_string(atk.announcement("n")) +
                      " Probe erforderlich um stehen zu bleiben (nur W6 Initiativeverlust)."
                      "Ansonsten Sturz und 2W6 Initiativeverlust. Die KK Probe ist um die TP über KK erschwert.");
    if (forfeits_reactions)
        for (Act k : {Act::reactions, Act::ureactions, Act::exreactions, Act::exactions, Act::uactions})
            a.actions[k] = Num(0);
    const Blow b = blow_of(atk);
    // A perfect hit doubles and wounds; the disarming's factor 0 takes all damage away.
    const bool perfect = struck.roll.is_perfect();
    const Num multi = (Num(perfect ? 2 : 1) + b.added) * b.factor;
    const Num wounds = Num(perfect ? 1 : 0) + b.extra_wounds;
    // The weapon of the hand that struck: the roll may have moved to the left hand.
    a.do_tp(b.bonus, multi, Num(0), b.star, wounds, b.as_sp, Num(0), struck.weapon);
}

} // namespace

void combatlist::outgoing_attack(const OutgoingAttack& p) {
    combatant& a = fighter_in(*this, p.fighter);
    // A beast's attack number must name one of its natural weapons.
    if (a.kind == Kind::beast && !a.hand_weapon(a.resolve_hand(p.hand))) return;
    const ManeuverList& atk = p.attack;
    Num penalty = Num(0);
    std::vector<std::string> names;
    std::string announced;
    bool converted = false;
    bool forfeits_reactions = false; // a maneuver that needs a reaction costs them all on a hit
    bool passing = false;
    for (const Maneuver* m : maneuvers_of(ManeuverKind::attack, true)) {
        if (!atk.has(m->letter)) continue;
        const std::int64_t v = atk.announcement(m->letter);
        const std::string& name = m->rule_for(a.kind == Kind::beast);
        if (m->needs_reaction && a.actions[Act::reactions] < Num(1)) {
            a.say("%s kan keinen %s mehr ausführen.", {a.name, name});
            return out().line("Bitte neue Reaktion eigneben.");
        }
        forfeits_reactions = forfeits_reactions || m->needs_reaction;
        passing = passing || m->passing;
        penalty += Maneuver::part(m->penalty_share, v) + Num(m->penalty);
        if (m->letter == "a") converted = sally_steps(*this, a, penalty);
        if (m->letter == "d") penalty += double_attack_costs(a);
        names.push_back(name);
        announced += " mit " + name + "+" + std::to_string(m->shows_announcement ? v : 0);
    }
    out().line(a.name + " attackiert" + announced + ".");
    if (!atk.has("a") && a.kind != Kind::beast) a.status.sally = Num(0);

    const combatant::Strike struck =
        passing ? a.do_passAttack(p.dk, penalty, p.hand) : a.do_attack(p.dk, names, penalty, p.hand);
    const RollResult& r = struck.roll;
    if (r.is_nan()) return;
    if (r.is_decide()) {
        out().line("Bitte neue Aktion eingeben.");
        if (converted) {
            a.actions[Act::actions] -= Num(1);
            a.actions[Act::reactions] += Num(1);
        }
        return;
    }
    if (r.success()) announce_hit(*this, a, p, struck, forfeits_reactions);
    if (atk.has("d")) {
        // The second attack, with every other maneuver once more.
        OutgoingAttack again = p;
        again.attack.remove_first("d");
        outgoing_attack(again);
    }
    if (!r.success() && atk.has("a") && a.status.sally != Num(0)) {
        a.force_sally_stop();
        out().line("Der Ausfall endet wegen misslungener Attacke!");
    }
}

namespace {

// The defender's own penalty; binding also checks the master parade and, without a
// parrying weapon, makes the attacker's parade harder.
Num own_penalty(const combatant& d, const Maneuver& reaction, const IncomingAttack& p,
                std::vector<std::string>& names, Num& attacker_penalty) {
    const std::int64_t cv = p.countervalue;
    if (reaction.letter == "w") return p.attack.announcement("w") < 8 ? Num(8) : Num(0);
    if (reaction.letter != "b") return Num(reaction.own_penalty) + Maneuver::part(reaction.own_share, cv);
    if (d.check_pw()) {
        const Num own = Num(4) + Num::integer(cv);
        if (own > Num(4)) names.push_back("Meisterparade");
        return own;
    }
    names.push_back("Meisterparade");
    attacker_penalty += Num(4);
    return Num::integer(cv);
}

RollResult roll_reaction(combatant& d, const Maneuver& reaction, const IncomingAttack& p,
                         const std::vector<std::string>& names, Num attacker_penalty, Num own) {
    const std::optional<Num> dk_override = p.ranged ? std::optional<Num>(Num(0)) : std::nullopt;
    switch (reaction.defence) {
    case Defence::parade: return d.do_parade(p.dk, names, attacker_penalty, own, false, Hand(), dk_override);
    case Defence::parade_with_at: return d.do_parade(p.dk, names, attacker_penalty, own, true, Hand(), dk_override);
    case Defence::evasion: return d.do_free_evade(p.dk, names, attacker_penalty, own, dk_override);
    case Defence::aimed_evasion: return d.do_master_evade(p.dk, names, attacker_penalty, own, dk_override);
    }
    return RollResult::nan();
}

// A blow parried: what the reaction does besides.
void after_parry(combatlist& cl, combatant& d, const IncomingAttack& p, Num own) {
    const std::string& c = p.counter;
    if (c == "w")
        d.do_tp(Num::integer(std::max<std::int64_t>(p.attack.announcement("w"), 8)), Num(1), Num(0), false, Num(0),
                false);
    if (c == "b") d.say("Die nächste Attacke von %s muss um %i erschwert pariert werden.", {d.name, own});
    if (c == "e")
        cl.out().line("KK+" + disarm_bonus(d, p.countervalue).str() + " Probe um die Waffe in der Hand zu behalten.");
    if (p.attack.has("a") && c == "m" && p.countervalue > 1)
        cl.out().line("Der Ausfall wurde erfolgreich beendet. (Der Angreifer erhält -W6 INI und ein "
                      "Passierschlag kann geführt werden).");
}

// Holding against strikes back and never stops the blow; a counter blow better than
// the attack halves the blow and takes its bonus.
void hold_against(combatant& d, const RollResult& r, const IncomingAttack& p, Num multi, Num wounds, Num& bonus,
                  Num& damage) {
    if (!r.success()) return;
    if (r.quality() + d.status.initiative > Num::integer(p.countervalue)) {
        d.do_tp(Num(0), multi, Num(0), false, wounds, false);
        bonus = Num(0);
        damage = round_to_int(damage / Num(2));
    } else {
        d.do_tp(Num(0), multi / Num(2), Num(0), false, wounds, false);
    }
}

} // namespace

void combatlist::incoming_attack(const IncomingAttack& p) {
    combatant& d = fighter_in(*this, p.target);
    const ManeuverList& atk = p.attack;
    const Blow b = blow_of(atk);
    Num bonus = b.bonus;
    Num damage = Num::integer(p.damage);
    // A disarming hammer blow keeps the hammer's part of the multiplier.
    const Num multi = Num(1) * b.factor + b.added;
    // A hit beyond the whole numbers cannot be shown or saved faithfully; refused
    // before anything is rolled or spent.
    const Num largest = (damage + bonus) * (Num(1) + b.added);
    if (!within_range(largest) || (d.lep && !within_range(*d.lep - largest)))
        return out().line("Der Schaden ist zu groß.");
    Num attacker_penalty = b.parade_penalty;
    if (p.ranged) attacker_penalty += Num::integer(p.ranged_defense_mod);
    const Num wtmod = b.lowers_threshold ? Num(-2) : Num::integer(p.wtmod);
    // The defender meets a sally with an action turned into a reaction.
    if (atk.has("a") && d.actions[Act::actions] != Num(0)) {
        d.actions[Act::reactions] += Num(1);
        d.actions[Act::actions] -= Num(1);
    }

    const Maneuver* reaction = find_maneuver(ManeuverKind::reaction, p.counter);
    if (!reaction) throw InternalError("unknown reaction: " + p.counter);
    std::vector<std::string> names;
    if (!reaction->rule.empty()) names.push_back(reaction->rule);
    if (reaction->master_when_announced && p.countervalue != 0) names.push_back("Meisterparade");
    const Num own = own_penalty(d, *reaction, p, names, attacker_penalty);
    if (p.counter == "w" && !atk.has("w"))
        return out().line("Eine Wundmühle kann nur auf einen Wuchtschlag erfolgen!");
    const RollResult r = roll_reaction(d, *reaction, p, names, attacker_penalty, own);
    if (r.is_decide()) return out().line("Bitte neue Reaktion eingeben.");
    if (p.counter == "g") {
        hold_against(d, r, p, multi, b.extra_wounds, bonus, damage);
    } else if (r.success()) {
        return after_parry(*this, d, p, own);
    }
    const Num hit = (damage + bonus) * multi;
    if (atk.has("e")) d.force_weapondrop(Num::integer(atk.announcement("e")));
    // A Befreiungsschlag without "n" knocks down with the modifier 0.
    if (atk.has("b") || atk.has("n")) d.force_knockdown(Num::integer(atk.announcement("n")), hit);
    if (atk.has("b")) d.change_ini(-Num(w6(d.rng())));
    d.get_tp(hit, p.location, wtmod, b.extra_wounds, b.as_sp);
}

namespace {

void dk_attack(combatlist& cl, std::int64_t slot, std::int64_t feint, Hand hand, bool widen) {
    combatant& a = fighter_in(cl, slot);
    const std::optional<Act> action = a.check_action(ActMode::free);
    if (!action) return;
    std::vector<std::string> names;
    if (feint > 0) names.push_back("Finte");
    std::string line = a.name + (widen ? " attackiert zur Distanzklassenvergrösserung"
                                       : " attackiert zur Distanzklassenverrignerung");
    if (feint != 0) line += " mit Finte+" + std::to_string(feint);
    cl.out().line(line + ".");
    const RollResult r = a.do_attack("-", names, Num::integer(feint) + Num(4), hand).roll;
    if (r.is_nan()) return;
    if (r.is_decide()) return cl.out().line("Bitte neue Reaktion eingeben.");
    if (r.success()) {
        if (widen)
            cl.out().line("Die Distanzklasse wurde vergrössert.");
        else
            cl.out().line("Die Distanzklasse wird bei misslungener Parade" +
                          (feint > 0 ? "+" + std::to_string(feint) : std::string()) + " verkleinert.");
    }
    a.do_action(action);
}

} // namespace

void combatlist::atForMoreDk(std::int64_t slot, std::int64_t feint, Hand hand) {
    dk_attack(*this, slot, feint, hand, true);
}

void combatlist::atForLessDk(std::int64_t slot, std::int64_t feint, Hand hand) {
    dk_attack(*this, slot, feint, hand, false);
}

} // namespace tharnok
