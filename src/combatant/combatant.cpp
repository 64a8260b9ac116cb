#include "combatant/combatant.hpp"

#include "auxiliary/errors.hpp"

#include <algorithm>
#include <cmath>

namespace tharnok {

std::string wepkey_str(const WepKey& k) {
    if (const auto* i = std::get_if<std::int64_t>(&k)) return std::to_string(*i);
    return std::get<std::string>(k);
}

combatant::combatant(Surroundings& around, const std::string& filename, const std::string& name_arg,
                     const std::string& ini, Scalar extra_arg) {
    list_ = &around; // generation below already prints and rolls through the list's services
    init_record(extra_arg);
    if (!name_arg.empty()) {
        NSC = false;
        name = name_arg;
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
    refresh_actions();
    refresh_ini();
    show = true;
}

void combatant::init_record(const Scalar& extra_arg) {
    NSC = true;
    beast = false;
    extra = extra_arg;
    combatstatus = CombatStatus{};
    wounds = Wounds{};
    mods = Mods{};
    actions = Actions{};
    attributes = Attributes{};
}

Surroundings& combatant::surroundings() const {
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
        end_passing_status({Overall::down, Overall::kneeling});
    }
    combatstatus.posture = posture;
}

void combatant::update_combatstatus(Overall s) {
    Overall& overall = combatstatus.overall;
    if (s == Overall::normal && overall == Overall::stunned) {
        say("%s kann wieder kämpfen!", {name});
        // A fighter still down or with a useless arm shows that, not "normal".
        overall = posture_status();
    }
    if (severity(s) < severity(overall)) return;
    overall = s;
    if (s == Overall::left_arm_useless) {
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

void combatant::end_passing_status(std::initializer_list<Overall> passing) {
    for (auto p : passing)
        if (combatstatus.overall == p) combatstatus.overall = posture_status();
}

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
        status.stun -= Num(1);
        if (status.stun == Num(0)) update_combatstatus(Overall::normal);
    }
}

bool combatant::check_sf(std::string_view sf) const {
    return sfs && std::find(sfs->begin(), sfs->end(), sf) != sfs->end();
}

bool combatant::check_pw() const {
    if (beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(std::string("left"));
    // A ranged weapon (or nothing) in the left hand has no parrying values: no parrying weapon.
    if (!l || !l->PW) return false;
    return (*l->PW)[0] != Num(-20) && (check_sf("Parierwaffen I") || check_sf("Parierwaffen II"));
}

bool combatant::check_bk() const {
    if (beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(std::string("left"));
    if (!l) return false;
    return l->name != "-" && l->type != "Schild" &&
           (check_sf("Linkhand") || check_sf("Beidhändiger Kampf I") || check_sf("Beidhändiger Kampf II"));
}

bool combatant::check_sk() const {
    if (beast || !combatstatus.la) return false;
    const Weapon* l = weapon_at(std::string("left"));
    if (!l) return false;
    return l->type == "Schild" && !check_pw();
}

bool combatant::check_pw2() const {
    if (is_pc()) return extra.is("pw2");
    return check_pw() && check_sf("Parierwaffen II");
}

bool combatant::check_bk2() const {
    if (is_pc()) return extra.is("bk2");
    return check_bk() && check_sf("Beidhändiger Kampf II");
}

bool combatant::check_sk2() const {
    if (is_pc()) return extra.is("sk2");
    return check_sk() && check_sf("Schildkampf II");
}

namespace {

bool beyond(Num n, double bound) {
    // A whole number is compared as one: as a real, 10^17 + 1 would be 10^17.
    if (n.is_int()) {
        const auto whole = static_cast<std::int64_t>(bound);
        return n.int_value() > whole || n.int_value() < -whole;
    }
    return !std::isfinite(n.value()) || std::fabs(n.value()) > bound;
}
bool beyond(const Scalar& s, double bound) { return s.is_num() && beyond(s.num(), bound); }
bool beyond(const std::optional<Num>& n, double bound) { return n && beyond(*n, bound); }
template <class R> bool any_beyond(const R& range, double bound) {
    for (const auto& n : range)
        if (beyond(n, bound)) return true;
    return false;
}
bool beyond(const std::optional<NumPair>& p, double bound) { return p && any_beyond(*p, bound); }
bool beyond(const std::optional<std::vector<Num>>& v, double bound) { return v && any_beyond(*v, bound); }

bool beyond(const Weapon& w, double bound) {
    return any_beyond(w.TP, bound) || beyond(w.WM, bound) || beyond(w.TPKK, bound) || beyond(w.INI, bound) ||
           beyond(w.BF, bound) || beyond(w.PW, bound) || beyond(w.star, bound) || beyond(w.Reichweiten, bound) ||
           beyond(w.TPplus, bound) || beyond(w.Laden, bound) || beyond(w.minKK, bound) || beyond(w.AT, bound);
}

bool beyond(const Armor& a, double bound) {
    for (Num n : {a.ko, a.br, a.ru, a.ba, a.ra, a.la, a.rb, a.lb, a.RS, a.BE})
        if (beyond(n, bound)) return true;
    return false;
}

bool beyond(const NumMap& m, double bound) {
    for (const auto& [k, n] : m)
        if (beyond(n, bound)) return true;
    return false;
}

} // namespace

std::optional<std::string> combatant::field_beyond(double bound) const {
    // Every number of the record is looked at here; a new field must be added too.
    static_assert(sizeof(combatant) == 1256, "a field was added to combatant: look at it in field_beyond()");
    auto any_arg = [&](const Onstore& o) {
        return std::any_of(o.args.begin(), o.args.end(), [&](const auto& a) { return beyond(a.second, bound); });
    };
    if (beyond(extra, bound)) return "extra";
    if (any_beyond(wounds, bound)) return "wounds";
    if (any_beyond(mods, bound) ||
        std::any_of(mods.open.begin(), mods.open.end(), [&](const auto& m) { return beyond(m.second, bound); }))
        return "mods";
    if (any_beyond(actions, bound)) return "actions";
    if (any_beyond(attributes, bound)) return "attributes";
    if (beyond(status.initiative, bound) || beyond(status.actionini, bound) || beyond(status.sally, bound) ||
        beyond(status.stun, bound) || beyond(status.ongoing, bound) || (status.onstore && any_arg(*status.onstore)))
        return "status";
    if (beyond(inibasis, bound)) return "inibasis";
    if (std::any_of(wep.begin(), wep.end(), [&](const auto& w) { return beyond(w.second, bound); })) return "wep";
    if (armor && beyond(*armor, bound)) return "armor";
    if (charmods && beyond(*charmods, bound)) return "charmods";
    if (skills && beyond(*skills, bound)) return "skills";
    const std::pair<const char*, const std::optional<Num>*> numbers[] = {
        {"lep", &lep},           {"lepmax", &lepmax},   {"au", &au},         {"aumax", &aumax},
        {"gs", &gs},             {"atbasis", &atbasis}, {"fkbasis", &fkbasis}, {"pabasis", &pabasis},
        {"atbias", &atbias},     {"numactions", &numactions}};
    for (const auto& [field, n] : numbers)
        if (beyond(*n, bound)) return field;
    if (wthresh && any_beyond(*wthresh, bound)) return "wthresh";
    return std::nullopt;
}

} // namespace tharnok

namespace tharnok {

namespace {

bool same_num(const std::optional<Num>& a, const std::optional<Num>& b) {
    return a.has_value() == b.has_value() && (!a || a->same(*b));
}

template <class E> bool same_keys(const KeyArray<E, Num>& a, const KeyArray<E, Num>& b) {
    for (E k : all_keys<E>())
        if (!a[k].same(b[k])) return false;
    return true;
}

bool same_mods(const Mods& a, const Mods& b) {
    if (!same_keys<Mod>(a, b) || a.open.size() != b.open.size()) return false;
    for (std::size_t i = 0; i < a.open.size(); ++i)
        if (a.open[i].first != b.open[i].first || !a.open[i].second.same(b.open[i].second)) return false;
    return true;
}

bool same_status(const Status& a, const Status& b) {
    return a.initiative.same(b.initiative) && a.bladewall == b.bladewall && a.bladestorm == b.bladestorm &&
           a.sally.same(b.sally) && a.stun.same(b.stun) && a.actionini.same(b.actionini) &&
           a.ongoing.same(b.ongoing) && a.what == b.what && a.onstore.shares(b.onstore);
}

bool same_combatstatus(const CombatStatus& a, const CombatStatus& b) {
    return a.overall == b.overall && a.body == b.body && a.ra == b.ra && a.la == b.la && a.posture == b.posture &&
           a.attacks.shares(b.attacks);
}

} // namespace

bool combatant::same_record(const combatant& o) const {
    // Every field of the record is compared here; a new field must be added too.
    static_assert(sizeof(combatant) == 1256, "a field was added to combatant: compare it in same_record()");
    return NSC == o.NSC && beast == o.beast && show == o.show && list_ == o.list_ && extra.same(o.extra) &&
           same_combatstatus(combatstatus, o.combatstatus) && same_keys<Zone>(wounds, o.wounds) &&
           same_mods(mods, o.mods) && same_keys<Act>(actions, o.actions) &&
           same_keys<Attr>(attributes, o.attributes) && name == o.name && same_status(status, o.status) &&
           inibasis.same(o.inibasis) && archetype.shares(o.archetype) && desc.shares(o.desc) &&
           wep.shares(o.wep) && armor.shares(o.armor) && charmods.shares(o.charmods) && sfs.shares(o.sfs) &&
           skills.shares(o.skills) && same_num(lep, o.lep) && same_num(lepmax, o.lepmax) && same_num(au, o.au) &&
           same_num(aumax, o.aumax) && same_num(gs, o.gs) && same_num(atbasis, o.atbasis) &&
           same_num(fkbasis, o.fkbasis) && same_num(pabasis, o.pabasis) && wthresh.shares(o.wthresh) &&
           same_num(atbias, o.atbias) && same_num(numactions, o.numactions);
}

} // namespace tharnok
