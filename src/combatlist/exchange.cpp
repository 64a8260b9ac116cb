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
    for (auto& [slot, c] : combatants) {
        // Hidden fighters, beasts and player characters draw nothing here.
        if (!c.show || c.beast || !c.NSC) continue;
        c.do_weapondraw(Num(0), "ra");
        const Weapon* left_sheath = c.weapon_at(std::string("leftholster"));
        // The left arm draws only when the left sheath really holds a weapon; the right arm draws
        // without such a test.
        if (left_sheath && !left_sheath->empty_hand()) c.do_weapondraw(Num(0), "la");
    }
    // The round starts once, after everyone has drawn, even if nobody had to.
    start_round();
}

namespace {

Num half_rounded(std::int64_t v) { return round_to_int(Num::integer(v) / Num(2)); }

// The bonus of the strength test against a disarming by `c`: 8, 10 with the ability,
// plus the announcement.
Num disarm_bonus(const combatant& c, std::int64_t announced) {
    return Num(c.check_sf("Meisterliches Entwaffnen") ? 10 : 8) + Num::integer(announced);
}

// Turns a slot that must exist into a reference, so that callers need no null test; a wrong slot
// is treated as a program error and not as user input.
combatant& fighter_in(combatlist& cl, std::int64_t slot) {
    combatant* c = cl.find(slot);
    if (!c) throw InternalError("no fighter in slot " + std::to_string(slot));
    return *c;
}

} // namespace

// First adds up what each announced maneuver costs and brings, then makes one attack roll, then
// deals the damage. The parameter is taken by value, and a double attack calls the method again
// with a shortened copy.
void combatlist::outgoing_attack(OutgoingAttack p) {
    combatant& a = fighter_in(*this, p.fighter);
    // A beast's attack number must name one of its natural weapons.
    if (a.beast && !a.hand_weapon(a.resolve_hand(p.hand))) return;
    // The penalty makes the attack roll harder, while the bonus is added to the damage and matters
    // only on a hit.
    Num penalty = Num(0);
    Num bonus = Num(0);
    std::vector<std::string> names;
    std::string announced;
    bool converted = false;
    bool forfeits_reactions = false; // a maneuver that needs a reaction costs them all on a hit
    const ManeuverList& atk = p.attack;

    // The loop follows the known maneuvers and not the order of the announcement, so a letter
    // given twice is charged in one step with its first number.
    for (const Maneuver* m : maneuvers_of(ManeuverKind::attack, true)) {
        const std::string& l = m->letter;
        if (!atk.has(l)) continue;
        const std::int64_t v = atk.announcement(l);
        const Num vn = Num::integer(v);
        const std::string& name = m->rule_for(a.beast);
        if (m->needs_reaction && a.actions[Act::reactions] < Num(1)) {
            a.say("%s kan keinen %s mehr ausführen.", {a.name, name});
            out().line("Bitte neue Reaktion eigneben.");
            return;
        }
        forfeits_reactions = forfeits_reactions || m->needs_reaction;
        std::int64_t shown = v;
        // The announcement counts on both sides: 5 makes the roll harder by 5 and the damage
        // higher by 5.
        if (l == "w") {
            penalty += vn;
            bonus += vn;
        } else if (l == "f" || l == "b" || l == "p") {
            penalty += vn;
        } else if (l == "g") {
            // Only half the announcement burdens the roll: 6 gives 3 + 4 = 7. The same 6 with "t"
            // gives 3 + 8 = 11.
            penalty += half_rounded(v) + Num(4);
        } else if (l == "s") {
            penalty += Num(4);
            bonus += half_rounded(v);
        } else if (l == "t") {
            penalty += half_rounded(v) + Num(8);
        } else if (l == "a") {
            shown = 0;
            // The surcharge falls due only on the first attack of a sally, while the counter is
            // still 0.
            if (a.status.sally == Num(0)) {
                penalty += Num(4);
                if (a.check_sk()) penalty += Num(2);
            }
            a.status.sally += Num(1);
            // With KO 12 the limit is 6: the fifth attack of the sally prints the warning and the
            // sixth ends it. The current attack is still rolled in both cases.
            const Num limit = round_to_int(a.attributes[Attr::KO] / Num(2));
            if (a.status.sally >= limit) {
                a.force_sally_stop();
                out().line("Der Ausfall endet nach dieser Attacke wegen niedriger KO!");
            } else if (a.status.sally >= limit - Num(1)) {
                out().line("Wenn der Ausfall jetzt nicht aufhört wird er zwangsweise wegen niedriger KO beendet.");
            }
            // A sally trades one reaction for an action. The flag remembers this so the trade can
            // be undone if the attack does not take place.
            if (a.actions[Act::reactions] != Num(0)) {
                a.actions[Act::reactions] -= Num(1);
                a.actions[Act::actions] += Num(1);
                converted = true;
            }
        } else if (l == "d") {
            if (a.beast) {
                penalty += Num(4);
                a.actions[Act::actions] += Num(1);
                a.status.actionini += Num(8);
            } else {
                penalty += Num(2);
                a.status.actionini += Num(4);
            }
        } else if (l == "e") {
            penalty += vn + Num(8);
        } else if (l == "n") {
            penalty += vn + Num(4);
        } else if (l == "h") {
            penalty += vn + Num(8);
        }
        names.push_back(name);
        announced += " mit " + name + "+" + std::to_string(shown);
    }
    out().line(a.name + " attackiert" + announced + ".");
    // Any attack without "a" breaks the series, so the next sally pays its surcharge again.
    if (!atk.has("a") && !a.beast) a.status.sally = Num(0);

    // The roll receives a pointer to this copy and may change it, which leaves the requested hand
    // in p untouched for the repeated attack.
    std::string struck = p.hand;
    const RollResult r = atk.has("p") ? a.do_passAttack(p.dk, penalty, p.hand, &struck)
                                      : a.do_attack(p.dk, names, penalty, p.hand, &struck);
    if (r.is_nan()) return;
    if (r.is_decide()) {
        out().line("Bitte neue Aktion eingeben.");
        if (converted) {
            // The player has to choose again, so the reaction turned into an action is given back.
            a.actions[Act::actions] -= Num(1);
            a.actions[Act::reactions] += Num(1);
        }
        return;
    }
    // Each repeat has one "d" less, so its penalty is not charged again for that letter and the
    // recursion comes to an end.
    auto second_attack = [&] {
        if (!atk.has("d")) return;
        OutgoingAttack again = p;
        again.attack.remove_first("d");
        outgoing_attack(again);
    };
    if (r.success()) {
        Num multi = Num(1);
        Num autowounds = Num(0);
        bool as_sp = false;
        bool lowered = false;
        // A perfect roll doubles the damage and adds a wound; together with "h" the factor becomes
        // 2 + 2 = 4, and with "t" the wounds become 1 + 2 = 3.
        if (r.is_perfect()) {
            multi = Num(2);
            autowounds = Num(1);
        }
        if (atk.has("g")) {
            autowounds += Num(1);
            as_sp = true;
            lowered = true;
        }
        if (atk.has("t")) {
            autowounds += Num(2);
            as_sp = true;
        }
        if (atk.has("h")) {
            multi += Num(2);
            lowered = true;
        }
        if (atk.has("e")) {
            // Assigned after the other factors on purpose of order: a disarming blow deals no
            // damage even when the roll was perfect or "h" was announced.
            multi = Num(0);
            const Num k = disarm_bonus(a, atk.announcement("e"));
            out().line("Wird nicht pariert ist eine KK+" + k.str() +
                       " Probe erforderlich um die Waffe nicht zu verlieren.");
        }
        if (atk.has("n")) {
            out().line("Wird nicht pariert ist eine KK+" + std::to_string(atk.announcement("n")) +
                       " Probe erforderlich um stehen zu bleiben (nur W6 Initiativeverlust)."
                       "Ansonsten Sturz und 2W6 Initiativeverlust. Die KK Probe ist um die TP über KK erschwert.");
        }
        if (forfeits_reactions) {
            for (Act k : {Act::reactions, Act::ureactions, Act::exreactions, Act::exactions, Act::uactions})
                a.actions[k] = Num(0);
        }
        // The weapon of the hand that struck: the roll may have moved to the left hand.
        a.do_tp(bonus, multi, Num(0), lowered, autowounds, as_sp, Num(0), a.hand_slot(struck));
        second_attack();
        return;
    }
    // The second attack follows a miss as well as a hit.
    second_attack();
    // The counter is tested so that the stop and its message come only while a sally is still
    // being counted.
    if (atk.has("a") && a.status.sally != Num(0)) {
        a.force_sally_stop();
        out().line("Der Ausfall endet wegen misslungener Attacke!");
    }
}

// Resolves a blow reported by the game master: attack letters set damage factor, wounds and
// modifiers, the chosen reaction is rolled, and only a blow that gets through reaches the last
// lines. The attacker's announcements and the defender's own penalty are kept apart and handed to
// the roll as separate values.
void combatlist::incoming_attack(const IncomingAttack& p) {
    combatant& d = fighter_in(*this, p.target);
    const ManeuverList& atk = p.attack;
    Num own = Num(0);
    Num attacker_penalty = Num(0);
    Num bonus = Num(0);
    Num multi = Num(1);
    Num autowounds = Num(0);
    Num wtmod = Num::integer(p.wtmod);
    bool as_sp = false;
    Num damage = Num::integer(p.damage);
    // Ranged attacks replace the modifier for the distance class by 0; for melee the roll works it
    // out from p.dk.
    const std::optional<Num> dk_override = p.ranged ? std::optional<Num>(Num(0)) : std::nullopt;
    // A hit beyond the whole numbers cannot be shown or saved faithfully; refused
    // before anything is rolled or spent.
    const Num largest = (damage + Num::integer(atk.announcement("w")) + half_rounded(atk.announcement("s"))) *
                        Num(atk.has("h") ? 3 : 1);
    // With damage 10, "w" at 5 and "h", the largest hit is 15 * 3 = 45. The life points are tested
    // only if the fighter has a value for them.
    if (!within_range(largest) || (d.lep && !within_range(*d.lep - largest)))
        return out().line("Der Schaden ist zu groß.");

    if (atk.has("w")) bonus += Num::integer(atk.announcement("w"));
    if (atk.has("f")) attacker_penalty += Num::integer(atk.announcement("f"));
    if (p.ranged) attacker_penalty += Num::integer(p.ranged_defense_mod);
    // A "g" or "t" overrides the wound threshold modifier that came with the attack.
    if (atk.has("g")) {
        as_sp = true;
        autowounds += Num(1);
        wtmod = Num(-2);
    }
    if (atk.has("s")) bonus += half_rounded(atk.announcement("s"));
    if (atk.has("t")) {
        as_sp = true;
        autowounds += Num(2);
        wtmod = Num(-2);
    }
    if (atk.has("e")) multi = Num(0);
    if (atk.has("h")) multi += Num(2);
    // The trade comes before the defence roll, so the gained reaction can already be used against
    // this blow. A defender without actions has nothing to trade.
    if (atk.has("a") && d.actions[Act::actions] != Num(0)) {
        d.actions[Act::reactions] += Num(1);
        d.actions[Act::actions] -= Num(1);
    }

    const std::string& c = p.counter;
    const std::int64_t cv = p.countervalue;
    const Maneuver* reaction = find_maneuver(ManeuverKind::reaction, c);
    if (!reaction) throw InternalError("unknown reaction: " + c);
    std::vector<std::string> names;
    if (!reaction->rule.empty()) names.push_back(reaction->rule);
    if (reaction->master_when_announced && cv != 0) names.push_back("Meisterparade");
    std::int64_t windmill = 0;
    // Stands until one of the branches below rolls; a known reaction without a branch would keep
    // it.
    RollResult r = RollResult::nan();
    if (c == "p") {
        own = Num::integer(cv);
        r = d.do_parade(p.dk, names, attacker_penalty, own, false, "0", dk_override);
    } else if (c == "e") {
        own = Num::integer(cv) + Num(8);
        r = d.do_free_evade(p.dk, names, attacker_penalty, own, dk_override);
    } else if (c == "a") {
        own = Num::integer(cv);
        r = d.do_free_evade(p.dk, names, attacker_penalty, own, dk_override);
    } else if (c == "m") {
        own = Num::integer(cv);
        r = d.do_master_evade(p.dk, names, attacker_penalty, own, dk_override);
    } else if (c == "b") {
        // The total penalty is the same either way, but its split differs. With a value of 3 the
        // first branch gives own 7, the second own 3 plus 4 on the attacker's side, and own is
        // what the next parry is later made harder by.
        if (d.check_pw()) {
            own = Num(4) + Num::integer(cv);
            if (own > Num(4)) names.push_back("Meisterparade");
        } else {
            own = Num::integer(cv);
            names.push_back("Meisterparade");
            attacker_penalty += Num(4);
        }
        r = d.do_parade(p.dk, names, attacker_penalty, own, false, "0", dk_override);
    } else if (c == "g") {
        // The countervalue is no penalty here; it is compared with the result of the roll further
        // down.
        own = Num(4);
        r = d.do_parade(p.dk, names, attacker_penalty, own, true, "0", dk_override);
    } else if (c == "w") {
        if (!atk.has("w")) return out().line("Eine Wundmühle kann nur auf einen Wuchtschlag erfolgen!");
        // The windmill strikes back with at least 8. A "w" of 5 gives a counter bonus of 8 and a
        // penalty of 8, while a "w" of 10 gives 10 and no penalty.
        windmill = std::max<std::int64_t>(atk.announcement("w"), 8);
        own = atk.announcement("w") < 8 ? Num(8) : Num(0);
        r = d.do_parade(p.dk, names, attacker_penalty, own, true, "0", dk_override);
    }
    if (r.is_decide()) return out().line("Bitte neue Reaktion eingeben.");

    bool defended = r.success();
    if (c == "g") {
        if (r.success()) {
            // If roll quality plus initiative beats the countervalue, the defender strikes with
            // the full factor and takes half the base damage without bonus: 10 becomes 5. On a tie
            // or less the defender strikes with half the factor and the incoming blow stays whole.
            if (r.quality() + d.status.initiative > Num::integer(cv)) {
                d.do_tp(Num(0), multi, Num(0), false, autowounds, false);
                bonus = Num(0);
                damage = round_to_int(damage / Num(2));
            } else {
                d.do_tp(Num(0), multi / Num(2), Num(0), false, autowounds, false);
            }
        }
        defended = false; // holding against never stops the blow
    }
    // A successful defence ends here, so the disarming, knockdown and damage below apply only to a
    // blow that got through.
    if (defended) {
        if (c == "w") d.do_tp(Num::integer(windmill), Num(1), Num(0), false, Num(0), false);
        if (c == "b") d.say("Die nächste Attacke von %s muss um %i erschwert pariert werden.", {d.name, own});
        if (c == "e") {
            const Num k = disarm_bonus(d, cv);
            out().line("KK+" + k.str() + " Probe um die Waffe in der Hand zu behalten.");
        }
        if (atk.has("a") && c == "m" && cv > 1)
            out().line("Der Ausfall wurde erfolgreich beendet. (Der Angreifer erhält -W6 INI und ein "
                       "Passierschlag kann geführt werden).");
        return;
    }
    // The bonus is added before the factor: 10 damage with bonus 5 and factor 3 makes 45.
    const Num hit = (damage + bonus) * multi;
    if (atk.has("e")) d.force_weapondrop(Num::integer(atk.announcement("e")));
    // A Befreiungsschlag without "n" knocks down with the modifier 0.
    if (atk.has("b") || atk.has("n")) d.force_knockdown(Num::integer(atk.announcement("n")), hit);
    if (atk.has("b")) d.change_ini(-Num(w6(d.rng())));
    d.get_tp(hit, p.location, wtmod, autowounds, as_sp);
}

namespace {

// Both distance attacks share this course: ask for a free action, roll, report, and spend the
// action last. The flag `widen` changes only the texts, and the distance class itself is not
// stored here.
void dk_attack(combatlist& cl, std::int64_t slot, std::int64_t feint, const std::string& hand, bool widen) {
    combatant& a = fighter_in(cl, slot);
    const std::optional<Act> action = a.check_action(ActMode::free);
    if (!action) return;
    std::vector<std::string> names;
    if (feint > 0) names.push_back("Finte");
    std::string line = a.name + (widen ? " attackiert zur Distanzklassenvergrösserung"
                                       : " attackiert zur Distanzklassenverrignerung");
    if (feint != 0) line += " mit Finte+" + std::to_string(feint);
    cl.out().line(line + ".");
    // The feint is added to a fixed 4, so a feint of 3 makes the roll harder by 7.
    const RollResult r = a.do_attack("-", names, Num::integer(feint) + Num(4), hand);
    if (r.is_nan()) return;
    // Returning before do_action leaves the action unspent, so the player can choose again.
    if (r.is_decide()) return cl.out().line("Bitte neue Reaktion eingeben.");
    if (r.success()) {
        // Widening takes effect with the hit, while closing in still depends on the opponent's
        // parry, which the feint makes harder.
        if (widen)
            cl.out().line("Die Distanzklasse wurde vergrössert.");
        else
            cl.out().line("Die Distanzklasse wird bei misslungener Parade" +
                          (feint > 0 ? "+" + std::to_string(feint) : std::string()) + " verkleinert.");
    }
    // A hit and a miss both cost the action.
    a.do_action(action);
}

} // namespace

void combatlist::atForMoreDk(std::int64_t slot, std::int64_t feint, const std::string& hand) {
    dk_attack(*this, slot, feint, hand, true);
}

void combatlist::atForLessDk(std::int64_t slot, std::int64_t feint, const std::string& hand) {
    dk_attack(*this, slot, feint, hand, false);
}

} // namespace tharnok
