/*
 * Builds a fighter, keeps its overall status in step with posture, stun and arms, tells which
 * left-hand fighting styles are open to it, and compares whole records. Status changes meet in
 * update_combatstatus(), which lets a status through only when it is at least as severe as the
 * present one; the way back down leads through posture_status(), which derives what still holds
 * from the posture and the arm flags. The record checks at the end are templates that walk the
 * field lists and choose a comparison by each field's type. Output and dice are reached through
 * the combat list pointer, so that pointer must be set before anything is printed or rolled.
 */
#include "combatant/combatant.hpp"

#include "auxiliary/errors.hpp"
#include "combatant/fields.hpp"

#include <algorithm>
#include <cmath>

namespace tharnok {

combatant::combatant(Surroundings& around, const std::string& filename, const std::string& name_arg,
                     const std::string& ini, const Scalar& extra_arg) {
    list_ = &around; // generation below already prints and rolls through its services
    init_record(extra_arg);
    if (!name_arg.empty()) {
        kind = Kind::pc;
        name = name_arg;
        // Text that is not a decimal number ends the construction with a DataError. With "12.5"
        // the initiative becomes the number 12.5, while `inibasis` keeps the typed text.
        auto v = parse_decimal(ini);
        if (!v) throw DataError("Ungültige Initiative: " + ini);
        status.initiative = Num(*v);
        inibasis = Scalar(ini);
    } else {
        generate(filename);
    }
    status.sally = Num(0);
    status.stun = Num(0);
    status.actionini = Num(0);
    status.ongoing = Num(0);
    status.what = "";
    status.onstore.reset();
    // The actions and the initiative are refreshed last, when kind, base values and a cleared
    // status are in place for both ways of construction.
    refresh_actions();
    refresh_ini();
    show = true;
}

void combatant::init_record(const Scalar& extra_arg) {
    kind = Kind::nsc;
    extra = extra_arg;
    combatstatus = CombatStatus{};
    wounds = Wounds{};
    mods = Mods{};
    actions = Actions{};
    attributes = Attributes{};
}

Surroundings& combatant::surroundings() const {
    // A default-constructed record has no list until set_list() is called. Since services(),
    // out(), rng() and data() all pass through here, using them too early raises this error
    // instead of following a null pointer.
    if (!list_) throw InternalError("fighter has no combat list");
    return *list_;
}

void combatant::say(std::string_view format, std::initializer_list<FmtArg> args) const {
    out().line(fmt(format, args));
}

void combatant::update_posture(Posture posture) {
    const Posture old = combatstatus.posture;
    if (posture == Posture::lying) {
        if (old == Posture::standing)
            say("%s geht zu boden.", {name});
        else if (old == Posture::kneeling)
            say("%s legt sich hin.", {name});
        update_combatstatus(Overall::down);
    } else if (posture == Posture::kneeling) {
        say("%s kniet sich hin.", {name});
        update_combatstatus(Overall::kneeling);
    } else if (posture == Posture::standing) {
        if (old == Posture::lying)
            say("%s springt auf.", {name});
        else if (old == Posture::kneeling)
            say("%s steht auf.", {name});
        update_combatstatus(Overall::normal);
        // Standing up ends the posture's own status; "normal" alone could not
        // replace it, and the overview would show the fighter down for good.
        combatstatus.posture = posture;
        // posture_status() reads the posture, so it has to be standing by now; with the old value
        // the fallback would give "down" or "kneeling" again. A fighter with a useless right arm
        // ends up with that status here, not with "normal".
        end_passing_status({Overall::down, Overall::kneeling});
    }
    combatstatus.posture = posture;
}

void combatant::update_combatstatus(Overall s) {
    Overall& overall = combatstatus.overall;
    // A stun with rounds left outlasts whatever else offers "normal" (a long action
    // done, standing up): only its own counter ends it.
    if (s == Overall::normal && overall == Overall::stunned && status.stun > Num(0)) return;
    if (s == Overall::normal && overall == Overall::stunned) {
        say("%s kann wieder kämpfen!", {name});
        // A fighter still down or with a useless arm shows that, not "normal".
        overall = posture_status();
    }
    // Only a less severe status is turned away. One of equal severity passes, so reporting the
    // same status twice prints its message twice.
    if (severity(s) < severity(overall)) return;
    overall = s;
    if (s == Overall::left_arm_useless) {
        // The flag outlives the overall status: when a worse status ends, posture_status() finds
        // the useless arm again through it.
        combatstatus.la = false;
        say("%ss linker Arm wird handlungsunfähig!", {name});
    } else if (s == Overall::right_arm_useless) {
        combatstatus.ra = false;
        say("%ss rechter Arm wird handlungsunfähig!", {name});
    } else if (s == Overall::stunned) {
        say("%s wird temporär kampfunfähig!", {name});
    } else if (s == Overall::incapacitated) {
        say("%s wird kampfunfähig und geht zu boden!", {name});
    } else if (s == Overall::unconscious) {
        say("%s ist bewustlos!", {name});
    } else if (s == Overall::dying) {
        say("%s liegt im sterben!", {name});
    } else if (s == Overall::dead) {
        say("%s ist tot!", {name});
    }
}

// Assigns directly, past the severity test in update_combatstatus(), which would refuse a step
// down. The order of the list does not matter, because posture_status() does not read the overall
// status and so gives the same answer on each pass.
void combatant::end_passing_status(std::initializer_list<Overall> passing) {
    for (auto p : passing)
        if (combatstatus.overall == p) combatstatus.overall = posture_status();
}

// The posture outranks the arms, and the right arm the left: a kneeling fighter with two useless
// arms shows "kneeling", and after standing up the right arm.
Overall combatant::posture_status() const {
    if (combatstatus.posture == Posture::lying) return Overall::down;
    if (combatstatus.posture == Posture::kneeling) return Overall::kneeling;
    // A useless arm was hidden only while the worse status lasted.
    if (!combatstatus.ra) return Overall::right_arm_useless;
    if (!combatstatus.la) return Overall::left_arm_useless;
    return Overall::normal;
}

void combatant::check_combatstatus() {
    if (status.stun > Num(0)) {
        // The counter has to reach 0 before "normal" is offered, as update_combatstatus() refuses
        // it while stun rounds are left. With a stun of 2 the first call leaves 1 and the second
        // ends it; without a stun nothing happens.
        status.stun -= Num(1);
        if (status.stun == Num(0)) update_combatstatus(Overall::normal);
    }
}

bool combatant::check_sf(std::string_view sf) const {
    // Names must match in full, so "Parierwaffen II" does not answer for "Parierwaffen I"; callers
    // that accept either have to ask for both. A fighter without a list of SFs has none.
    return sfs && std::find(sfs->begin(), sfs->end(), sf) != sfs->end();
}

bool combatant::check_pw() const {
    if (kind == Kind::beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(Slot::left);
    // A ranged weapon (or nothing) in the left hand has no parrying values: no parrying weapon.
    if (!l || !l->PW) return false;
    // A first PW value of exactly -20 rules the weapon out, whatever SFs the fighter has.
    return (*l->PW)[0] != Num(-20) && (check_sf("Parierwaffen I") || check_sf("Parierwaffen II"));
}

bool combatant::check_bk() const {
    if (kind == Kind::beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(Slot::left);
    if (!l) return false;
    // This does not exclude check_pw(): a left-hand weapon with parrying values can satisfy both
    // when the fighter has the SFs for each.
    return l->name != "-" && l->type != "Schild" &&
           (check_sf("Linkhand") || check_sf("Beidhändiger Kampf I") || check_sf("Beidhändiger Kampf II"));
}

bool combatant::check_sk() const {
    if (kind == Kind::beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(Slot::left);
    if (!l) return false;
    // A shield that already counts as a parrying weapon is not counted as a shield too, so
    // check_sk() and check_pw() are never both true.
    return l->type == "Schild" && !check_pw();
}

bool combatant::check_pw2() const {
    // For a player character neither weapons nor SFs are consulted. `extra` holds a single value,
    // so at most one of the three second-level styles applies to it.
    if (kind == Kind::pc) return extra.is("pw2");
    return check_pw() && check_sf("Parierwaffen II");
}

bool combatant::check_bk2() const {
    if (kind == Kind::pc) return extra.is("bk2");
    return check_bk() && check_sf("Beidhändiger Kampf II");
}

bool combatant::check_sk2() const {
    if (kind == Kind::pc) return extra.is("sk2");
    return check_sk() && check_sf("Schildkampf II");
}

namespace {

// These traits let the templates below pick a branch at compile time. Each is false by default and
// true only for the wrapper it names.
template <class T> struct is_shared : std::false_type {};
template <class T> struct is_shared<SharedOpt<T>> : std::true_type {};
template <class K, class V> struct is_shared<SharedMap<K, V>> : std::true_type {};

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};

template <class T> struct is_key_array : std::false_type {};
template <class E, class V> struct is_key_array<KeyArray<E, V>> : std::true_type {};

bool beyond(Num n, double bound) {
    // A whole number is compared as one: as a real, 10^17 + 1 would be 10^17.
    if (n.is_int()) {
        // The cast drops a fraction without changing the outcome: for a bound of 10.5, 10 lies
        // within and 11 beyond. The bound itself must fit a 64-bit integer, or the cast is
        // undefined.
        const auto whole = static_cast<std::int64_t>(bound);
        return n.int_value() > whole || n.int_value() < -whole;
    }
    // NaN compares false with everything, so the size test alone would let it pass.
    return !std::isfinite(n.value()) || std::fabs(n.value()) > bound;
}

// True when a number held by `v` is not finite or lies beyond ±bound. Texts and
// flags hold none; records and containers are looked into.
template <class T> bool beyond(const T& v, double bound) {
    // The first branch that fits wins, so the order matters. Mods, for one, also has begin(), and
    // the general container branch would check its fixed keys but miss the entries in `open`.
    if constexpr (std::is_same_v<T, Num>) {
        return beyond(static_cast<Num>(v), bound);
    } else if constexpr (std::is_same_v<T, Scalar>) {
        return v.is_num() && beyond(v.num(), bound);
    } else if constexpr (has_fields<T>) {
        return any_field<T>([&](const auto& f) { return beyond(v.*f.member, bound); });
    } else if constexpr (is_shared<T>::value || is_optional<T>::value) {
        if constexpr (requires { v.get(); }) // a shared map
            return beyond(v.get(), bound);
        else
            return v && beyond(*v, bound);
    } else if constexpr (std::is_same_v<T, Mods>) {
        return beyond(static_cast<const KeyArray<Mod, Num>&>(v), bound) || beyond(v.open, bound);
    } else if constexpr (std::is_same_v<T, Weapon>) {
        return beyond(v.TP, bound) || beyond(v.WM, bound) || beyond(v.TPKK, bound) || beyond(v.INI, bound) ||
               beyond(v.BF, bound) || beyond(v.PW, bound) || beyond(v.star, bound) ||
               beyond(v.Reichweiten, bound) || beyond(v.TPplus, bound) || beyond(v.Laden, bound) ||
               beyond(v.minKK, bound) || beyond(v.AT, bound);
    } else if constexpr (std::is_same_v<T, Armor>) {
        return beyond(v.zones, bound) || beyond(v.RS, bound) || beyond(v.BE, bound);
    } else if constexpr (std::is_same_v<T, Onstore>) {
        // The request's own values, and what a file gave it beside them.
        return std::visit([&](const auto& r) { return beyond(r, bound) || beyond(r.extra, bound); }, v);
    } else if constexpr (requires { v.second; }) { // an entry of a map or of a list of pairs
        // Only the value of an entry is checked; the key is passed over.
        return beyond(v.second, bound);
    } else if constexpr (is_key_array<T>::value || requires { v.begin(); }) {
        // A string has begin() too, but it is text and holds no number to check.
        if constexpr (std::is_convertible_v<T, std::string_view>) return false;
        else return std::any_of(v.begin(), v.end(), [&](const auto& e) { return beyond(e, bound); });
    } else {
        return false; // flags, enumerations
    }
}

// True when `a` is `b` itself: every value alike in kind and value (a real 2.0 is
// not the whole number 2), every shared part the same one.
template <class T> bool same(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Num> || std::is_same_v<T, Scalar>) {
        return a.same(b);
    } else if constexpr (has_fields<T>) {
        return !any_field<T>([&](const auto& f) { return !same(a.*f.member, b.*f.member); });
    } else if constexpr (is_shared<T>::value) {
        return a.shares(b);
    } else if constexpr (std::is_same_v<T, std::optional<Num>>) {
        // Both absent counts as the same, and neither side is dereferenced unless both hold a
        // number.
        return a.has_value() == b.has_value() && (!a || a->same(*b));
    } else if constexpr (is_key_array<T>::value) {
        return std::equal(a.begin(), a.end(), b.begin(), [](Num x, Num y) { return x.same(y); });
    } else if constexpr (std::is_same_v<T, Mods>) {
        // The open entries are compared in order and with both ends given, since the two lists may
        // differ in length. The same entries in another order make a different record.
        return same<KeyArray<Mod, Num>>(a, b) &&
               std::equal(a.open.begin(), a.open.end(), b.open.begin(), b.open.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first && x.second.same(y.second); });
    } else {
        return a == b;
    }
}

// The shared parts of `a` that `b` no longer shares, named by their path.
template <class T>
void copied(const T& a, const T& b, const std::string& prefix, std::vector<std::string>& out) {
    for_each_field<T>([&](const auto& f) {
        using M = std::remove_cvref_t<decltype(a.*f.member)>;
        if constexpr (is_shared<M>::value) {
            // Sharing is tested, not content. A part `k` inside a record field `r` is reported as
            // "r.k", because the recursion below extends the prefix.
            if (!(a.*f.member).shares(b.*f.member)) out.push_back(prefix + std::string(f.key));
        } else if constexpr (has_fields<M>) {
            copied(a.*f.member, b.*f.member, prefix + std::string(f.key) + ".", out);
        }
    });
}

} // namespace

std::optional<std::string> combatant::field_beyond(double bound) const {
    std::optional<std::string> found;
    any_field<combatant>([&](const auto& f) {
        // The key recorded is that of the top-level field, however deep in it the number lies.
        if (beyond(this->*f.member, bound)) found = std::string(f.key);
        return found.has_value();
    });
    return found;
}

// The list pointer is compared by itself, as it is a private member beside the record's fields.
bool combatant::same_record(const combatant& o) const { return list_ == o.list_ && same(*this, o); }

std::vector<std::string> copied_shared_fields(const combatant& before, const combatant& now) {
    std::vector<std::string> out;
    copied(before, now, "", out);
    return out;
}

} // namespace tharnok
