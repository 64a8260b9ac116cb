// Damage dealt (the damage roll) and damage taken: armor, life points, wounds by zone.
#include "auxiliary/errors.hpp"
#include "auxiliary/random.hpp"
#include "auxiliary/rules.hpp"
#include "combatant/combatant.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace tharnok {

namespace {

// Damage points to the body that follow a wound must not wound again. The rules lift
// the thresholds by 100; we lift them past any value, so that thresholds far below
// zero (hand-written data, an edited save file) cannot start an endless chain of wounds.
const Num NO_WOUND_WTMOD = Num(std::numeric_limits<double>::infinity());

// A value rounded half to even to a whole number; one beyond the integer range stays real.
Num whole(Num v) {
    // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The range is tested first
    // because casting an infinite or too large double to an integer is undefined in C++.
    double r = round_half_even(v.value());
    if (std::isfinite(r) && std::fabs(r) < 9.0e18) return Num::integer(static_cast<std::int64_t>(r));
    return Num(r);
}

// A multiplier of 1 returns the value untouched, fraction included; any other one rounds, so 5
// times 1.5 gives 8.
Num scaled(Num v, Num multiplier) { return multiplier == Num(1.0) ? v : whole(v * multiplier); }

// Zero means that no zone was chosen, whether it arrives as a number or as text; do_tp then rolls
// for one.
bool is_unset(const Scalar& s) { return (s.is_num() && s.num() == Num(0)) || s.is("0"); }

// "n" stands for a hit without a zone and is accepted beside the codes of the hit zone table.
void check_location(const std::string& loc) {
    if (loc != "n" && !is_hitzone_code(loc)) throw DataError("Unbekannte Trefferzone: " + loc);
}

Num roll_2w6(Random& r) {
    int a = w6(r);
    int b = w6(r);
    return Num(a + b);
}

} // namespace

// TP holds the number of dice and a fixed bonus: 2 and 4 give 6 to 16 points. The number is
// checked before the loop, so bad data throws without a die being drawn.
Num combatant::roll_weapon_tp(const Weapon& w) {
    const std::int64_t dice = w.TP[0].trunc();
    if (dice < 0 || dice > MAX_DICE)
        throw DataError("Ungültige Würfelzahl bei " + w.name + ": " + w.TP[0].str());
    Num damage = Num(0);
    for (std::int64_t i = 0; i < dice; ++i)
        damage += Num(w6(rng()));
    return damage + w.TP[1];
}

// Rolls and announces a hit but takes life points from nobody; that is the work of get_tp and
// get_sp. The dice fall in a fixed order, damage first and then the zone.
void combatant::do_tp(Num mod, Num multi, const Scalar& hitzone, bool star, Num autowounds, bool sp,
                      const Scalar& distance, const std::optional<WepKey>& weapon) {
    const std::string word = sp ? "SP" : "TP";
    // Without a named weapon a beast uses its attack number 1 and anyone else the right hand.
    const WepKey key = weapon ? *weapon : (kind == Kind::beast ? WepKey(std::int64_t{1}) : WepKey(Slot::right));
    auto it = wep.find(key);
    if (it == wep.end()) throw DataError(name + " hat keine Waffe unter " + key.str() + ".");
    const Weapon& w = it->second;

    Num damage = roll_weapon_tp(w);

    // TPKK is a strength threshold and a step. KK 17 against 12 and 3 gives 5/3, cut to 1 extra
    // point; KK 8 gives -4/3 and costs 1.
    const Num kk = attributes[Attr::KK];
    // A step of 0 cannot come from valid data; it gives no strength bonus.
    if (w.TPKK && (*w.TPKK)[1] != Num(0))
        damage += Num::integer(((kk - (*w.TPKK)[0]) / (*w.TPKK)[1]).trunc());

    if (distance.is_text() && w.TPplus) {
        // The position of the range class in RANGE_CLASSES is also the position of its bonus in
        // TPplus, so both must keep the same order.
        std::size_t idx = 0;
        while (idx < RANGE_CLASSES.size() && RANGE_CLASSES[idx] != distance.text())
            ++idx;
        if (idx == RANGE_CLASSES.size()) throw InternalError("unknown range class: " + distance.text());
        if (w.TPplus->size() <= idx) throw DataError("Zu wenige TP+-Werte bei " + w.name + ".");
        damage += (*w.TPplus)[idx];
        if (w.minKK && kk < *w.minKK) damage -= Num(2);
    }

    // The zone die comes after all damage dice.
    const std::string zone = is_unset(hitzone) ? hitzone_phrase(w20(rng())) : hitzone.str();

    // The factor applies to the rolled damage and not to mod: 7 rolled with factor 2 and mod 3 is
    // announced as 17(14+3)x2.
    damage = whole(damage * multi);
    const bool critical = multi == Num(2);
    const std::string manner = critical ? " perfekt " : "";
    const std::string factor = critical ? "x2" : "";
    const std::string mark = (w.star != Num(0) || star) ? "*" : "";
    // Without positive damage before mod, nothing is printed or counted, though the dice have
    // already been drawn.
    if (!(damage > Num(0))) return;
    count(Count::tp_announced, damage + mod);
    out().line(fmt("%s trifft ", {name}) + manner +
               fmt("für %i(%i+%i)%s %s%s in %s.", {damage + mod, damage, mod, factor, word, mark, zone}));
    if (autowounds != Num(0)) out().line(autowounds.str() + " zusätzliche Wunde(n) werden erzeugt.");
}

void combatant::get_tp(Num damage, const std::string& location, Num wtmod, Num wounds_arg, bool getsp,
                       Num multiplier) {
    const std::string loc = normalize_location(location);
    check_location(loc);
    // Scaling comes before armor: 10 points at factor 0.5 become 5, and armor of 3 lets 2 through.
    // The factor is not handed on to get_sp, which would apply it a second time.
    damage = scaled(damage, multiplier);
    if (getsp && damage > Num(0)) return get_sp(damage, loc, wtmod, wounds_arg);
    // Without armor the whole hit gets through.
    const Num protection = armor ? Num::integer(armor->zone(loc).trunc()) : Num(0);
    const Num points = damage - protection;
    if (points > Num(0)) get_sp(points, loc, wtmod, wounds_arg);
}

// Takes the points from the life points, then deals wounds, then tests whether the fighter stays
// up. The checks at the top throw before anything has changed.
void combatant::get_sp(Num sp, const std::string& location, Num wtmod, Num wounds_arg, Num multiplier) {
    const std::string loc = normalize_location(location);
    check_location(loc);
    if (!lep) throw InternalError(name + " has no life points");
    if (!wthresh || wthresh->size() < 3) throw DataError(name + " hat keine drei Wundschwellen.");
    sp = scaled(sp, multiplier);

    lep = *lep - sp;
    count(Count::sp_taken, sp);
    say("%s erhält %i Schadenspunkte.", {name, sp});
    // This must precede the wounds and the test: the severity check below reads the new condition,
    // and test_skill reads the new lepmod.
    update_lepmod();

    const std::vector<Num> thresholds = *wthresh;
    // Wounds the caller asked for are added to those from the thresholds. With thresholds 7, 13
    // and 20, 14 points exceed two and give 2 wounds; exactly 13 give 1. Stopping at the first
    // threshold not exceeded relies on ascending order.
    Num count = wounds_arg;
    for (const Num& t : thresholds) {
        if (!(sp > t + wtmod)) break;
        count += Num(1);
    }
    if (!(count > Num(0))) return;
    get_wound(loc, count);
    // The test is harder by the excess over the first threshold: 14 points against 7 give 7. It
    // comes after get_wound, so a state the wound has just set can make it needless.
    const Num first = thresholds[0] + wtmod;
    if (sp > first && !check_sf("Wundimmunität") &&
        severity(combatstatus.overall) < severity(Overall::incapacitated)) {
        // The program never rolls for a player character: the player rolls the test.
        if (kind == Kind::pc) {
            say("%s muss eine Selbstbeherrschungsprobe ablegen.", {name});
            say("Erschwernis %i; misslingt sie, ist %s 1W6+3 Kampfrunden temporär kampfunfähig.", {sp - first, name});
            return;
        }
        if (test_skill("Selbstbeherrschung", sp - first) < Num(0)) {
            // Stun adds up over several hits, each bringing 4 to 9 rounds.
            status.stun += Num(w6(rng()) + 3);
            update_combatstatus(Overall::stunned);
        } else {
            say("%s bleibt auf den Beinen.", {name});
        }
    }
}

// Books the wounds on their zone and applies what that zone suffers. Immunity or a hit without a
// zone ends it before any change.
void combatant::get_wound(const std::string& location, Num count) {
    const std::string loc = normalize_location(location);
    if (check_sf("Wundimmunität") || loc == "n") return;
    const std::string& zone_name = loclookup(loc);
    const auto zone = key_from_name<Zone>(loc);
    if (!zone) throw DataError("Unbekannte Trefferzone: " + loc);
    Num& in_zone = wounds[*zone];
    in_zone += count;
    // The parameter hides the member function of the same name, hence the explicit this.
    this->count(Count::wounds_taken, count);
    say("%s bekommt %i Wunde(n) am %s.", {name, count, zone_name});
    // Wounds add up across hits, so the third in a zone is severe whether it comes alone or with
    // others.
    const bool severe = in_zone > Num(2);

    auto lower = [](auto keys, auto& where, int by) {
        for (auto k : keys)
            where[k] -= Num(by);
    };
    using A = std::initializer_list<Attr>;
    using M = std::initializer_list<Mod>;
    // Lowers the base as well as the current value; otherwise do_orient, which starts from the
    // base, would win the loss back.
    auto lower_ini = [this](Num by) {
        change_ini(-by);
        inibasis = Scalar(inibasis_value() - by);
    };
    auto knocked_out = [this] {
        update_combatstatus(Overall::unconscious);
        update_posture(Posture::lying);
    };

    // Where a wound rolls dice, a player character's player rolls them and the game
    // master types what they give.
    auto players_roll = [this](const char* what) { say(what, {name}); };
    if (loc == "ko") {
        lower(A{Attr::MU, Attr::KL, Attr::IN}, attributes, 2);
        // The fixed 2 points come off the base alone, while the 2W6 rolled for other fighters come
        // off both base and current initiative.
        inibasis = Scalar(inibasis_value() - Num(2));
        if (kind == Kind::pc)
            players_roll("%s verliert 2W6 Initiative (vom Spieler zu würfeln, einzutragen mit ini# -N).");
        else
            lower_ini(roll_2w6(rng()));
        if (severe) {
            knocked_out();
            if (kind == Kind::pc)
                players_roll("%s erleidet weitere 2W6 Schadenspunkte ohne Wunde (vom Spieler zu würfeln, einzutragen mit sp# N n).");
            else
                get_sp(roll_2w6(rng()), "ko", NO_WOUND_WTMOD);
        }
    } else if (loc == "br" || loc == "ba") {
        lower(A{Attr::KO, Attr::KK}, attributes, 1);
        lower(M{Mod::ATmod, Mod::PAmod}, mods, 1);
        if (loc == "ba") {
            lower_ini(Num(1));
            if (gs) gs = *gs - Num(1);
        }
        // The extra damage calls get_sp from within get_wound. No threshold plus infinity can be
        // exceeded, so the thresholds add no wound, yet the life points fall and the condition may
        // worsen.
        if (kind == Kind::pc)
            players_roll("%s erleidet weitere 1W6 Schadenspunkte ohne Wunde (vom Spieler zu würfeln, einzutragen mit sp# N n).");
        else
            get_sp(Num(w6(rng())), loc, NO_WOUND_WTMOD);
        if (severe) knocked_out();
    } else if (loc == "ra" || loc == "la") {
        const bool right = loc == "ra";
        lower(A{Attr::FF, Attr::KK}, attributes, 2);
        // Only the attack and parry of the wounded side suffer; a leg or torso wound lowers the
        // general ones.
        lower(M{right ? Mod::ATrmod : Mod::ATlmod, right ? Mod::PArmod : Mod::PAlmod}, mods, 2);
        if (severe) update_combatstatus(right ? Overall::right_arm_useless : Overall::left_arm_useless);
    } else if (loc == "rb" || loc == "lb") {
        lower(A{Attr::GE}, attributes, 2);
        lower(M{Mod::ATmod, Mod::PAmod}, mods, 2);
        lower_ini(Num(2));
        if (gs) gs = *gs - Num(1);
        // Each leg counts by itself: two wounds in both do not bring the fighter down, three in
        // one do.
        if (wounds[Zone::rb] > Num(2) || wounds[Zone::lb] > Num(2)) {
            update_combatstatus(Overall::incapacitated);
            update_posture(Posture::lying);
        }
    }
}

} // namespace tharnok
