#include "combatant/combatant.hpp"

#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <algorithm>

namespace tharnok {

std::string wepkey_str(const WepKey& k) {
    if (const auto* i = std::get_if<std::int64_t>(&k)) return std::to_string(*i);
    return std::get<std::string>(k);
}

combatant::combatant(combatlist& l, const std::string& filename, const std::string& name_arg,
                     const std::string& ini, Scalar extra_arg) {
    list_ = &l; // generation below already prints and rolls through the list's services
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
    for (const auto& z : HITZONE_CODES)
        wounds[z] = Num(0);
    for (const auto& m : MOD_KEYS)
        mods[m] = Num(0);
    for (const auto& a : ACTION_KEYS)
        actions[a] = Num(0);
    for (const auto& a : ATTRIBUTE_KEYS)
        attributes[a] = Num(0);
}

combatlist& combatant::list() const {
    if (!list_) throw InternalError("fighter has no combat list");
    return *list_;
}

Services& combatant::services() const { return list().services(); }

void combatant::say(std::string_view format, std::initializer_list<FmtArg> args) const {
    out().line(fmt(format, args));
}

namespace {
const Table<int>& severity_table() {
    static const Table<int> t = {{"normal", 0},
                                 {"linker Arm nutzlos", 5},
                                 {"rechter Arm nutzlos", 5},
                                 {"am Boden", 20},
                                 {"auf den Knien", 20},
                                 {"ongoing", 30},
                                 {"t. kampfunfähig", 40},
                                 {"kampfunfähig", 50},
                                 {"bewustlos", 80},
                                 {"sterbend", 90},
                                 {"tot", 100}};
    return t;
}
} // namespace

int combatant::severity(std::string_view s) {
    const int* v = table_find(severity_table(), s);
    if (!v) throw InternalError("unknown combat status: " + std::string(s));
    return *v;
}

bool combatant::is_status(std::string_view s) { return table_find(severity_table(), s) != nullptr; }

void combatant::update_posture(const std::string& posture) {
    const std::string old = combatstatus.posture;
    if (posture == "liegend") {
        if (old == "stehend")
            say("%s geht zu boden.", {name});
        else if (old == "kniend")
            say("%s legt sich hin.", {name});
        update_combatstatus("am Boden");
    } else if (posture == "kniend") {
        say("%s kniet sich hin.", {name});
        update_combatstatus("auf den Knien");
    } else if (posture == "stehend") {
        if (old == "liegend")
            say("%s springt auf.", {name});
        else if (old == "kniend")
            say("%s steht auf.", {name});
        update_combatstatus("normal");
        // Standing up ends the posture's own status; "normal" alone could not
        // replace it, and the overview would show the fighter down for good.
        combatstatus.posture = posture;
        end_passing_status({"am Boden", "auf den Knien"});
    }
    combatstatus.posture = posture;
}

void combatant::update_combatstatus(const std::string& s) {
    std::string& overall = combatstatus.overall;
    if (s == "normal" && overall == "t. kampfunfähig") {
        say("%s kann wieder kämpfen!", {name});
        // A fighter still down or with a useless arm shows that, not "normal".
        overall = posture_status();
    }
    if (severity(s) < severity(overall)) return;
    overall = s;
    if (s == "linker Arm nutzlos") {
        combatstatus.la = false;
        say("%ss linker Arm wird handlungsunfähig!", {name});
    } else if (s == "rechter Arm nutzlos") {
        combatstatus.ra = false;
        say("%ss rechter Arm wird handlungsunfähig!", {name});
    } else if (s == "t. kampfunfähig") {
        say("%s wird temporär kampfunfähig!", {name});
    } else if (s == "kampfunfähig") {
        say("%s wird kampfunfähig und geht zu boden!", {name});
    } else if (s == "bewustlos") {
        say("%s ist bewustlos!", {name});
    } else if (s == "sterbend") {
        say("%s liegt im sterben!", {name});
    } else if (s == "tot") {
        say("%s ist tot!", {name});
    }
}

void combatant::end_passing_status(std::initializer_list<std::string_view> passing) {
    for (auto p : passing)
        if (combatstatus.overall == p) combatstatus.overall = posture_status();
}

std::string combatant::posture_status() const {
    if (combatstatus.posture == "liegend") return "am Boden";
    if (combatstatus.posture == "kniend") return "auf den Knien";
    // A useless arm was hidden only while the worse status lasted.
    if (!combatstatus.ra) return "rechter Arm nutzlos";
    if (!combatstatus.la) return "linker Arm nutzlos";
    return "normal";
}

void combatant::check_combatstatus() {
    if (status.stun > Num(0)) {
        status.stun -= Num(1);
        if (status.stun == Num(0)) update_combatstatus("normal");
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

} // namespace tharnok
