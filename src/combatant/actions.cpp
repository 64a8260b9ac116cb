// The action budget, initiative, long actions and the per-fighter steps of a round.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"
#include "combatlist/combatlist.hpp"

#include <cmath>

namespace tharnok {

void combatant::refresh_actions() {
    auto& a = actions;
    if (beast) {
        a["freeactions"] = Num(2);
        a["actions"] = numactions.value_or(Num(0));
        a["reactions"] = Num(1);
        a["exreactions"] = Num(0);
        a["exactions"] = Num(0);
        mods["PAinimod"] = Num(0);
        return;
    }
    a["freeactions"] = Num(1);
    a["actions"] = Num(0);
    a["reactions"] = Num(1);
    a["exreactions"] = Num(0);
    a["exactions"] = Num(0);
    mods["PAinimod"] = Num(0);
    if (status.initiative > Num(0)) {
        a["actions"] = Num(1);
        a["freeactions"] += Num(1);
    }
    Num bonus = Num::integer(get_initiative_threshold_bonus());
    a["freeactions"] += bonus;
    mods["PAinimod"] += bonus;
    if (check_bk2())
        a["exactions"] += Num(1);
    else if (check_sk2())
        a["exreactions"] += Num(1);
    else if (check_pw2())
        a["exreactions"] += Num(1);
    if (status.ongoing != Num(0)) {
        a["actions"] += a["reactions"];
        a["reactions"] = Num(0);
    }
    if (NSC) {
        status.bladestorm = false;
        status.bladewall = false;
    }
}

void combatant::refresh_ini() { status.actionini = status.initiative; }

void combatant::change_ini(Num amount) {
    status.initiative += amount;
    // The floor is the whole number 0, whatever kind the initiative had.
    if (status.initiative < Num(0)) status.initiative = Num(0);
    status.actionini += amount;
}

std::int64_t combatant::get_initiative_threshold_bonus() const {
    double v = std::floor((status.initiative.value() - 11.0) / 10.0);
    if (!(v > 0.0)) return 0;
    if (v > 1e15) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(v);
}

namespace {
struct ModeRule {
    const char* mode;
    std::vector<const char*> keys;
    const char* refusal;
};
const std::vector<ModeRule>& mode_rules() {
    static const std::vector<ModeRule> rules = {
        {"all",
         {"actions", "exactions", "uactions", "reactions", "exreactions", "ureactions"},
         "%s hat keine Aktionen mehr!"},
        {"allnoex",
         {"actions", "uactions", "reactions", "ureactions"},
         "%s hat keine passenden Aktionen mehr!"},
        {"active", {"actions", "exactions", "uactions"}, "%s hat keine Angriffsaktionen mehr!"},
        {"activenoex", {"actions", "uactions"}, "%s hat keine passenden Angriffsaktionen mehr!"},
        {"passive", {"reactions", "exactions", "exreactions", "ureactions"}, "%s hat keine Parade mehr!"},
        {"passivenoex", {"reactions", "ureactions"}, "%s hat keine passenden Paradeaktionen mehr!"},
    };
    return rules;
}
} // namespace

std::string combatant::check_action(const std::string& mode_arg) {
    std::string mode = mode_arg;
    if (mode == "free") {
        if (actions["freeactions"] != Num(0)) return "freeactions";
        mode = "allnoex";
    }
    for (const auto& rule : mode_rules()) {
        if (mode != rule.mode) continue;
        for (const char* key : rule.keys)
            if (actions[key] != Num(0)) return key;
        say(rule.refusal, {name});
        return "";
    }
    return mode; // a budget key passes through untested
}

void combatant::do_action(std::string action) {
    if (action.empty()) {
        action = check_action("all");
        if (action.empty()) return;
    }
    auto it = actions.find(action);
    if (it == actions.end()) throw InternalError("unknown action budget key: " + action);
    it->second -= Num(1);
    if (action == "freeactions") return;
    if (status.ongoing != Num(0)) {
        status.ongoing -= Num(1);
        if (status.ongoing == Num(0)) {
            say("%s ist fertig mit %s.", {name, status.what});
            update_combatstatus("normal");
            // The long action is over, so is its passing status.
            end_passing_status({"ongoing"});
            if (status.onstore) {
                actions[action] += Num(1);
                _run_onstore_action();
            }
        }
    }
    Num total = Num(0);
    for (const char* k : {"actions", "reactions", "uactions", "ureactions", "exactions", "exreactions"})
        total += actions[k];
    if (total == Num(0)) status.actionini = Num(0);
    if (action == "actions" || action == "exactions" || action == "uactions") {
        if (actions["exactions"] > Num(0))
            status.actionini -= Num(4);
        else if (actions["actions"] > Num(0) || actions["uactions"] > Num(0))
            status.actionini -= Num(8);
        else if (NSC && check_sf("Kampfgespür"))
            status.actionini -= Num(16);
        else
            status.actionini = Num(0);
    }
}

void combatant::do_ongoing(const std::string& what, Num time, std::optional<Onstore> command) {
    std::string action = check_action("allnoex");
    if (action.empty()) return;
    status.ongoing = time;
    status.what = what;
    status.onstore = std::move(command);
    actions["actions"] += actions["reactions"];
    actions["reactions"] = Num(0);
    // A chosen reaction has just become an action; spending the emptied reaction
    // count instead would leave it at -1 and the fighter one unit richer.
    if (action == "reactions") action = "actions";
    do_action(action);
    // A long action that already ended in the spending above (length 1), or that
    // never counts (length 0), leaves no running status behind.
    if (status.ongoing != Num(0)) update_combatstatus("ongoing");
}

void combatant::update_ongoing() {
    Num left = actions["actions"];
    for (std::int64_t i = 0; Num::integer(i) < left; ++i)
        do_action("actions");
}

void combatant::do_kr_changes() {
    if (!NSC || !lep) return;
    auto heal = [this](Num roll) {
        Num v = *lep + roll;
        if (lepmax && v > *lepmax) v = *lepmax;
        lep = v;
        say("%s regeneriert %s Lep.", {name, roll});
    };
    if (check_sf("Regeneration I") && *lep > Num(0)) {
        heal(Num(w6(rng())));
    } else if (check_sf("Regeneration II") && *lep > Num(0)) {
        int a = w6(rng());
        int b = w6(rng());
        heal(Num(a + b));
    }
}

void combatant::force_sally_stop() {
    change_ini(-Num(w6(rng())));
    say("Gegen %s darf ein Passierschlag geführt werden.", {name});
    status.sally = Num(0);
}

bool combatant::_run_onstore_action() {
    if (!status.onstore) return true;
    Onstore store = *status.onstore;
    const std::string& kind = store.action;
    bool known = false;
    for (const auto& k : ONSTORE_ACTIONS)
        known = known || k == kind;
    if (!known) {
        status.onstore.reset();
        throw InternalError("Unknown onstore action: " + kind);
    }
    struct Clear {
        combatant& c;
        ~Clear() { c.status.onstore.reset(); }
    } clear{*this};
    run_deferred(store);
    return true;
}

} // namespace tharnok
