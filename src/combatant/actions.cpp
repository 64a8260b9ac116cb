// The action budget, initiative, long actions and the per-fighter steps of a round.
#include "auxiliary/errors.hpp"
#include "combatant/combatant.hpp"

#include <cmath>

namespace tharnok {

// Sets the round's budget afresh rather than adding to it, so unspent units of these five kinds do
// not carry over. The `uactions` and `ureactions` counts are not touched here. A fighter with
// initiative 25 gets one action, one reaction, three free actions (1 + 1 + bonus 1) and a
// `PAinimod` of 1.
void combatant::refresh_actions() {
    auto& a = actions;
    // Beasts have a fixed budget apart from their number of actions, which is 0 when unset. They
    // return early, so neither the initiative bonus nor the shift for long actions below applies
    // to them.
    if (kind == Kind::beast) {
        a[Act::freeactions] = Num(2);
        a[Act::actions] = numactions.value_or(Num(0));
        a[Act::reactions] = Num(1);
        a[Act::exreactions] = Num(0);
        a[Act::exactions] = Num(0);
        mods[Mod::PAinimod] = Num(0);
        return;
    }
    a[Act::freeactions] = Num(1);
    a[Act::actions] = Num(0);
    a[Act::reactions] = Num(1);
    a[Act::exreactions] = Num(0);
    a[Act::exactions] = Num(0);
    mods[Mod::PAinimod] = Num(0);
    // At initiative 0 the fighter keeps the reaction and one free action but gets no action.
    if (status.initiative > Num(0)) {
        a[Act::actions] = Num(1);
        a[Act::freeactions] += Num(1);
    }
    Num bonus = Num::integer(get_initiative_threshold_bonus());
    a[Act::freeactions] += bonus;
    mods[Mod::PAinimod] += bonus;
    if (check_bk2())
        a[Act::exactions] += Num(1);
    else if (check_sk2() || check_pw2())
        a[Act::exreactions] += Num(1);
    // During a long action the reaction is turned into an action, so that each unit can push the
    // long action forward: 1 and 1 become 2 and 0. This must follow the assignments above, which
    // would otherwise undo it.
    if (status.ongoing != Num(0)) {
        a[Act::actions] += a[Act::reactions];
        a[Act::reactions] = Num(0);
    }
    if (kind != Kind::pc) {
        status.bladestorm = false;
        status.bladewall = false;
    }
}

// `actionini` is the working copy that do_action lowers as actions are spent; `initiative` itself
// stays as it is.
void combatant::refresh_ini() { status.actionini = status.initiative; }

void combatant::change_ini(Num amount) {
    status.initiative += amount;
    // The floor is the real 0.0: the initiative is a real like every other one.
    if (status.initiative < Num(0)) status.initiative = Num(0.0);
    // The running value moves along with the initiative, so a change in the middle of a round
    // takes effect at once and not only after the next refresh_ini.
    status.actionini += amount;
}

std::int64_t combatant::get_initiative_threshold_bonus() const {
    // One point for every full ten above 11: 20 gives 0, 21 gives 1 and 31 gives 2.
    double v = std::floor((status.initiative.value() - 11.0) / 10.0);
    // Written as a negated comparison so that a NaN also ends up as 0.
    if (!(v > 0.0)) return 0;
    // Converting a double beyond the range of int64 is undefined behaviour, so the value is capped
    // before the cast.
    if (v > 1e15) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(v);
}

namespace {
// The order of `keys` is the order of choice: check_action takes the first kind that has units
// left. The "%s" in `refusal` receives the fighter's name.
struct ModeRule {
    ActMode mode;
    std::vector<Act> keys;
    const char* refusal;
};
const std::vector<ModeRule>& mode_rules() {
    using enum Act;
    static const std::vector<ModeRule> rules = {
        {ActMode::all,
         {actions, exactions, uactions, reactions, exreactions, ureactions},
         "%s hat keine Aktionen mehr!"},
        {ActMode::allnoex, {actions, uactions, reactions, ureactions}, "%s hat keine passenden Aktionen mehr!"},
        {ActMode::active, {actions, exactions, uactions}, "%s hat keine Angriffsaktionen mehr!"},
        {ActMode::activenoex, {actions, uactions}, "%s hat keine passenden Angriffsaktionen mehr!"},
        {ActMode::passive, {reactions, exactions, exreactions, ureactions}, "%s hat keine Parade mehr!"},
        {ActMode::passivenoex, {reactions, ureactions}, "%s hat keine passenden Paradeaktionen mehr!"},
    };
    return rules;
}
} // namespace

// Only chooses a unit; do_action spends it. When nothing fits, the refusal has already been
// printed, so callers can simply return on an empty result.
std::optional<Act> combatant::check_action(ActMode mode) {
    if (mode == ActMode::free) {
        if (actions[Act::freeactions] != Num(0)) return Act::freeactions;
        // Without a free action left, an ordinary action or reaction pays instead, and a refusal
        // then uses the text of that mode.
        mode = ActMode::allnoex;
    }
    for (const auto& rule : mode_rules()) {
        if (mode != rule.mode) continue;
        // Any count other than 0 passes, even a negative one, so no count may be driven below 0.
        for (Act key : rule.keys)
            if (actions[key] != Num(0)) return key;
        say(rule.refusal, {name});
        return std::nullopt;
    }
    // Reached only by a mode that has no entry in the table.
    throw InternalError("unknown action mode");
}

// Spends one unit, moves a running long action forward and lowers `actionini`. Without a chosen
// unit it picks one itself. A unit passed in is not checked again, so the caller must take it from
// check_action or know that it is there.
void combatant::do_action(std::optional<Act> chosen) {
    if (!chosen) {
        chosen = check_action(ActMode::all);
        if (!chosen) return;
    }
    const Act action = *chosen;
    actions[action] -= Num(1);
    // Free actions neither advance a long action nor cost initiative.
    if (action == Act::freeactions) return;
    if (status.ongoing != Num(0)) {
        status.ongoing -= Num(1);
        if (status.ongoing == Num(0)) {
            if (target)
                say("%s ist fertig mit %s (Ziel: %s).", {name, status.what, *target});
            else
                say("%s ist fertig mit %s.", {name, status.what});
            update_combatstatus(Overall::normal);
            // The long action is over, so is its passing status.
            end_passing_status({Overall::ongoing});
            if (status.onstore) {
                // The unit just spent is given back so that the stored command can pay for itself
                // with it.
                actions[action] += Num(1);
                _run_onstore_action();
            }
            // Cleared last, since the message and the stored command come before it and may still
            // need the target.
            target.reset();
        }
    }
    Num total = Num(0);
    for (Act k : {Act::actions, Act::reactions, Act::uactions, Act::ureactions, Act::exactions, Act::exreactions})
        total += actions[k];
    // Free actions are not part of the sum, so a fighter who has nothing but those left counts as
    // done for the round.
    if (total == Num(0)) status.actionini = Num(0);
    if (action == Act::actions || action == Act::exactions || action == Act::uactions) {
        // The cost depends on what is left after the spending. From 25, a remaining extra action
        // gives 21 and a remaining normal one gives 17. Spent reactions skip this block.
        if (actions[Act::exactions] > Num(0))
            status.actionini -= Num(4);
        else if (actions[Act::actions] > Num(0) || actions[Act::uactions] > Num(0))
            status.actionini -= Num(8);
        else if (kind != Kind::pc && check_sf("Kampfgespür"))
            status.actionini -= Num(16);
        else
            status.actionini = Num(0);
    }
}

void combatant::do_ongoing(const std::string& what, Num time, const std::optional<Onstore>& command,
                           std::optional<std::string> aim_at) {
    // Chosen before any state is written, so a refusal leaves the target and a long action already
    // running as they were.
    std::optional<Act> action = check_action(ActMode::allnoex);
    if (!action) return;
    target = std::move(aim_at);
    // Set before do_action is called, so that the starting unit already counts. With one action,
    // one reaction and a length of 3, the fighter has one action and a remaining length of 2
    // afterwards.
    status.ongoing = time;
    status.what = what;
    status.onstore = command;
    actions[Act::actions] += actions[Act::reactions];
    actions[Act::reactions] = Num(0);
    // A chosen reaction has just become an action; spending the emptied reaction
    // count instead would leave it at -1 and the fighter one unit richer.
    if (action == Act::reactions) action = Act::actions;
    do_action(action);
    // A long action that already ended in the spending above (length 1), or that
    // never counts (length 0), leaves no running status behind.
    if (status.ongoing != Num(0))
        update_combatstatus(Overall::ongoing);
    else
        target.reset();
}

void combatant::update_ongoing() {
    // Taken once before the loop because do_action lowers the count. Compared with the live value,
    // a loop over 2 actions would stop after the first.
    Num left = actions[Act::actions];
    for (std::int64_t i = 0; Num::integer(i) < left; ++i)
        do_action(Act::actions);
}

void combatant::do_kr_changes() {
    if (kind == Kind::pc || !lep) return;
    auto heal = [this](Num roll) {
        Num v = *lep + roll;
        // Healing stops at the maximum when one is set: 28 of 30 plus a roll of 5 gives 30.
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
    // Goes through change_ini, so the initiative cannot fall below 0 and `actionini` drops by the
    // same roll.
    change_ini(-Num(w6(rng())));
    say("Gegen %s darf ein Passierschlag geführt werden.", {name});
    status.sally = Num(0);
}

bool combatant::_run_onstore_action() {
    if (!status.onstore) return true;
    // Copied because the deferred command may itself write `status.onstore`, for instance by
    // starting another long action.
    const Onstore store = *status.onstore;
    // The destructor empties the store on every way out, also when run_deferred throws, so a
    // failed command is not run a second time.
    struct Clear {
        combatant& c;
        ~Clear() { c.status.onstore.reset(); }
    } clear{*this};
    run_deferred(store);
    return true;
}

} // namespace tharnok
