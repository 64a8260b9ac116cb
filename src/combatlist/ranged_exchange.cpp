// The ranged exchange: the ranged form of a fighter line, the start of a shot as a
// long action that carries it, and its resolution when the long action ends.
#include "auxiliary/errors.hpp"
#include "auxiliary/rules.hpp"
#include "combatlist/combatlist.hpp"
#include "combatlist/interpreter.hpp"

#include <cmath>

namespace tharnok {

namespace {

// A long action ends only when its count reaches exactly 0, so the aiming's time
// (which can be 0, negative or fractional) becomes a whole number of at least 1,
// rounded up: a shot never takes less time than the rules give it.
Num whole_actions(Num time) {
    const double up = std::ceil(time.value());
    if (!(up > 1.0)) return Num(1);
    return Num::integer(Num(up).trunc());
}

} // namespace

void ranged_line(CommandContext& ctx) {
    Tokens& t = ctx.tokens;
    RangedRequest request;
    if (!take_target(ctx.list, t, request.target)) return;
    auto distance = parse_int(t.take());
    if (!distance) return ctx.list.unknown_command();
    request.fighter = ctx.line.slot;
    request.distance = Num::integer(*distance);
    if (t.has_next() && table_find(sizemods(), t.peek())) request.size = t.take();
    if (t.has_next()) {
        if (table_find(zonemods(), t.peek())) {
            request.hitzone = t.take();
        } else if (is_unsigned_int(t.peek())) {
            auto call = parse_int(t.take());
            if (!call) return ctx.list.unknown_command();
            request.call = Num::integer(*call);
        }
    }
    if (t.has_next()) {
        std::string word = t.take();
        if (word == "s") {
            request.fast = true;
        } else {
            auto mod = parse_int(word);
            if (!mod) return ctx.list.unknown_command();
            request.mod = Num::integer(*mod);
        }
    }
    if (t.has_next() && t.peek() == "s") request.fast = true;
    ctx.list.ranged_attack(request);
}

void combatlist::ranged_attack(const RangedRequest& request) {
    combatant* shooter = edit(request.fighter);
    if (!shooter) throw InternalError("ranged attack by an empty slot: " + std::to_string(request.fighter));
    // Refused before anything is asked for or spent.
    if (!shooter->ranged_weapon()) return;
    if (!shooter->check_action(ActMode::allnoex)) return;
    auto aim = shooter->start_rangedAttack(request.hitzone, request.call, request.fast);
    if (!aim) return;
    Shot shot{.fighter = request.fighter,
              .distance = request.distance,
              .size = request.size,
              .call = request.call,
              .hitzone = request.hitzone,
              .mod = request.mod + aim->mod};
    shooter->do_ongoing("Fernkampf", whole_actions(aim->time), std::move(shot), request.target);
}

void combatlist::resolve_ranged(const Shot& shot) {
    combatant* shooter = edit(shot.fighter);
    if (!shooter) {
        out().line("Der Schuss fällt nicht: es gibt keinen Kämpfer mit der Nummer " + std::to_string(shot.fighter) +
                   ".");
        return;
    }
    const RollResult result = shooter->do_rangedAttack(shot.distance, shot.size, shot.hitzone, shot.call, shot.mod);
    if (!result.success()) return;
    const Scalar range =
        shot.distance != Num(0) ? Scalar(shooter->get_distance(Slot::right, shot.distance)) : Scalar(Num(0));
    shooter->do_tp(shot.call, result.is_perfect() ? Num(2) : Num(1), shot.hitzone, false, Num(0), false, range);
}

} // namespace tharnok
