// The encounter as a JSON document and back, with every check the rules need.
#include "persistence/document.hpp"

#include "auxiliary/rules.hpp"
#include "combatant/fields.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace tharnok {

namespace {

// Marked noreturn so that a reader returning a value may end in a plain call of fail: read_num and
// read_scalar close that way, with no return after their last test. Every refusal of a document in
// this code goes through here and so carries the one exception type, SaveFormatError;
// InternalError is kept for gaps in the program's own field tables.
[[noreturn]] void fail(const std::string& detail) { throw SaveFormatError(detail); }

// Quotes inside the text are not escaped; the result goes into messages and is never parsed again.
std::string squote(const std::string& s) { return "'" + s + "'"; }

// Compact JSON text of a value; never throws on odd text.
std::string compact(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// Serves two ends: the name of a key in messages, and the text by which _serialize_keyed_dict
// sorts its entries. A change to the wording here would also change the order of entries in saved
// files.
std::string key_text(const DictKey& k) {
    if (const auto* i = std::get_if<std::int64_t>(&k)) return std::to_string(*i);
    return std::get<std::string>(k);
}

// The slots in hand, or the others, as a message lists them: "'right' or 'left'".
std::string slot_list(bool held) {
    std::vector<std::string> names;
    for (Slot s : all_keys<Slot>())
        if (in_hand(s) == held) names.push_back(squote(key_str(s)));
    std::string text;
    // The separator stands before each name but the first: with three names the second gets ", "
    // and the third " or ", which gives "'a', 'b' or 'c'". With two names only " or " appears.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// ---- writing ----

json num_to_json(Num n) {
    // Whole numbers are written as JSON integers and the others as JSON reals, because read_num
    // tells the two apart by the JSON type: an integer comes back through Num::integer, a real
    // through Num(double).
    if (n.is_int()) return json(n.int_value());
    // JSON has no infinity; writing null would lose the value without a word.
    if (!std::isfinite(n.value())) fail("Cannot save a number that is not finite.");
    return json(n.value());
}

json scalar_to_json(const Scalar& s) { return s.is_text() ? json(s.text()) : num_to_json(s.num()); }

json nums_to_json(const std::vector<Num>& v) {
    json a = json::array();
    for (Num n : v)
        a.push_back(num_to_json(n));
    return a;
}

// Written as a list of exactly two numbers, the only shape read_pair takes back.
json pair_to_json(const NumPair& p) { return nums_to_json({p[0], p[1]}); }

json nummap_to_json(const NumMap& m) {
    json o = json::object();
    for (const auto& [k, v] : m)
        o[k] = num_to_json(v);
    return o;
}

// Writes each key of the enum, zero values included, since read_fixed_map refuses a record that
// lacks one of them.
template <class E> json keys_to_json(const KeyArray<E, Num>& m) {
    json o = json::object();
    for (E k : all_keys<E>())
        o[key_str(k)] = num_to_json(m[k]);
    return o;
}

// The open entries go into the same object as the fixed keys and are written after them, so an
// open entry that bore the name of a fixed key would replace its value.
json mods_to_json(const Mods& m) {
    json o = keys_to_json<Mod>(m);
    for (const auto& [k, v] : m.open)
        o[k] = num_to_json(v);
    return o;
}

json text_or_list_to_json(const TextOrList& t) {
    if (const auto* s = std::get_if<std::string>(&t)) return json(*s);
    return json(std::get<std::vector<std::string>>(t));
}

// An optional value that is not set is left out rather than written as null: read_weapon takes a
// missing key for "not set", while a null would reach the value's reader and be refused. Which
// optional values a close or a ranged weapon must have is not checked here, only on reading.
json weapon_to_json(const Weapon& w) {
    json o = json::object();
    o["name"] = w.name;
    o["type"] = w.type;
    o["TP"] = pair_to_json(w.TP);
    if (w.WM) o["WM"] = pair_to_json(*w.WM);
    if (w.TPKK) o["TP/KK"] = pair_to_json(*w.TPKK);
    o["INI"] = num_to_json(w.INI);
    if (w.DK) o["DK"] = text_or_list_to_json(*w.DK);
    if (w.BF) o["BF"] = num_to_json(*w.BF);
    if (w.hands) o["hands"] = *w.hands;
    if (w.PW) o["PW"] = pair_to_json(*w.PW);
    o["*"] = num_to_json(w.star);
    o["flag"] = key_str(w.flag);
    if (w.Reichweiten) o["Reichweiten"] = nums_to_json(*w.Reichweiten);
    if (w.TPplus) o["TP+"] = nums_to_json(*w.TPplus);
    if (w.Laden) o["Laden"] = num_to_json(*w.Laden);
    if (w.minKK) o["minKK"] = num_to_json(*w.minKK);
    if (w.AT) o["AT"] = num_to_json(*w.AT);
    if (w.skill) o["skill"] = *w.skill;
    return o;
}

// The zones stand flat beside 'name', 'RS' and 'BE' in one object, not in an object of their own.
// read_armor looks for them in the same place, so the two must change together.
json armor_to_json(const Armor& a) {
    json o = json::object();
    o["name"] = text_or_list_to_json(a.name);
    for (Zone z : all_keys<Zone>())
        o[key_str(z)] = num_to_json(a.zones[z]);
    o["RS"] = num_to_json(a.RS);
    o["BE"] = num_to_json(a.BE);
    return o;
}

// ---- reading: one helper per kind of value; `what` names the place for messages ----

const json* find_key(const json& obj, const std::string& key) {
    // A key whose value is null counts as found; callers that want to treat null as missing test
    // for it themselves, as the readers of 'onstore' do. The pointer leads into `obj` and is good
    // only as long as that document lives.
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Gives a reference into the document, not a copy. Use it instead of operator[] where a key may be
// missing, because on a const document operator[] must not be asked for a key that is not there.
const json& need_key(const json& obj, const std::string& key, const std::string& what) {
    const json* v = find_key(obj, key);
    if (!v) fail(what + " is missing key " + squote(key) + ".");
    return *v;
}

const json& need_object(const json& v, const std::string& what) {
    if (!v.is_object()) fail(what + " must be an object.");
    return v;
}

// Every number of a fighter lies within MAX_SAVE; beyond it the rules' sums and the
// overview's cells would leave the whole numbers.
Num read_num(const json& v, const std::string& what) {
    const std::string range = what + " must lie between -" + std::to_string(MAX_SAVE) + " and " +
                              std::to_string(MAX_SAVE) + ".";
    // The unsigned test has to come first, because the library's is_number_integer() is true for
    // unsigned values as well. Read as a signed number, 18446744073709551615 would turn into -1
    // and pass the range check.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(MAX_SAVE)) fail(range);
        return Num::integer(static_cast<std::int64_t>(u));
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < -MAX_SAVE || i > MAX_SAVE) fail(range);
        return Num::integer(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Must stand before the magnitude check: a NaN compares false with everything, so `fabs(d)
        // > ...` alone would let it through.
        if (!std::isfinite(d)) fail(what + " must be a finite number.");
        if (std::fabs(d) > MAX_SAVED_MAGNITUDE) fail(range);
        return Num(d);
    }
    fail(what + " must be a number.");
}

// A number the rules count with in a loop; bounded so no round can hang.
Num read_count(const json& v, const std::string& what, std::int64_t low) {
    Num n = read_num(v, what);
    // Only the bounds are checked, not that the number is whole: 2.5 passes. Both callers give
    // -MAX_COUNT as the low bound, so a count below zero is accepted.
    if (n.value() < static_cast<double>(low) || n.value() > static_cast<double>(MAX_COUNT))
        fail(what + " must lie between " + std::to_string(low) + " and " + std::to_string(MAX_COUNT) + ".");
    return n;
}

bool read_bool(const json& v, const std::string& what) {
    // Strict on purpose of the format: 0, 1 or "true" are refused. Fields that take such values go
    // through truthy() instead.
    if (!v.is_boolean()) fail(what + " must be a boolean.");
    return v.get<bool>();
}

std::string read_text(const json& v, const std::string& what) {
    if (!v.is_string()) fail(what + " must be a string.");
    return v.get<std::string>();
}

// A boolean or a null is neither text nor number to the JSON library and is refused here.
Scalar read_scalar(const json& v, const std::string& what) {
    if (v.is_string()) return Scalar(v.get<std::string>());
    if (v.is_number()) return Scalar(read_num(v, what));
    fail(what + " must be a string or a number.");
}

// The texts of an array that holds texts only.
std::optional<std::vector<std::string>> texts_of(const json& v) {
    // One element that is no text makes the whole array count as no list of texts. An empty array
    // is a valid, empty list, not a failure.
    if (!v.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : v) {
        if (!e.is_string()) return std::nullopt;
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::vector<std::string> read_texts(const json& v, const std::string& what) {
    if (auto texts = texts_of(v)) return *texts;
    fail(what + " must be a list of strings.");
}

TextOrList read_text_or_list(const json& v, const std::string& what) {
    if (v.is_string()) return v.get<std::string>();
    if (auto texts = texts_of(v)) return *texts;
    fail(what + " must be a string or a list of strings.");
}

// The length must match exactly. Each element is tested for being a number before read_num sees
// it, so a wrong element is reported as a wrong shape of the whole list, while a number out of
// range still gets read_num's own message.
std::vector<Num> read_nums(const json& v, const std::string& what, std::size_t size) {
    const std::string shape = "a list of " + std::to_string(size) + " numbers";
    if (!v.is_array() || v.size() != size) fail(what + " must be " + shape + ".");
    std::vector<Num> out;
    for (const auto& e : v) {
        if (!e.is_number()) fail(what + " must be " + shape + ".");
        out.push_back(read_num(e, what));
    }
    return out;
}

NumPair read_pair(const json& v, const std::string& what) {
    auto n = read_nums(v, what, 2);
    return {n[0], n[1]};
}

// A mapping with fixed keys, all required and looked for in `order`; keys the record
// does not know are left out. The action counts are spent one by one (the end of a
// round spends all that are left), so they are bounded; free actions are never run
// through and are not.
template <class E> KeyArray<E, Num> read_fixed_map(const json& v, const std::string& what) {
    need_object(v, what);
    KeyArray<E, Num> out;
    for (E key : all_keys<E>()) {
        const std::string k = key_str(key);
        const json& e = need_key(v, k, what);
        const std::string ewhat = what + " entry " + squote(k);
        // The cast lets the comparison compile for every key type E. For any E other than Act the
        // first half is already false, so a key that happens to share the number of freeactions is
        // not affected.
        bool count = std::is_same_v<E, Act> && key != static_cast<E>(Act::freeactions);
        out[key] = count ? read_count(e, ewhat, -MAX_COUNT) : read_num(e, ewhat);
    }
    return out;
}

// Any key name is accepted and an empty object gives an empty map; only the values are checked.
// Rules about the names are up to the caller, as in check_conditions.
NumMap read_open_map(const json& v, const std::string& what) {
    need_object(v, what);
    NumMap out;
    for (const auto& [k, e] : v.items())
        out[k] = read_num(e, what + " entry " + squote(k));
    return out;
}

// The format's conversion to a whole number: a JSON number (a real truncated toward
// zero) or a text holding a whole decimal number with optional sign and blanks.
std::optional<std::int64_t> whole_number(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // Truncation comes before the range test, so 1.9 gives 1 and -2.7 gives -2. The test is
        // written as a negated "inside the range" so that a NaN, for which both comparisons are
        // false, ends in nullopt too and never reaches the cast.
        double d = std::trunc(v.get<double>());
        // -2^63 <= d < 2^63 converts without overflow.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const char* blanks = " \t\n\r\f\v";
        auto first = s.find_first_not_of(blanks);
        if (first == std::string::npos) return std::nullopt;
        auto last = s.find_last_not_of(blanks);
        // Cuts out the part between the outer blanks: for " 12 " first is 1 and last is 2, so two
        // characters are taken, "12". A text of blanks only has left above, so `last` is a real
        // position here.
        return parse_int(std::string_view(s).substr(first, last - first + 1));
    }
    return std::nullopt;
}

// The value found is shown as JSON text, so that a list, a null or a quoted text can be told from
// a number in the message.
std::int64_t read_whole(const json& v, const std::string& what) {
    auto n = whole_number(v);
    if (!n) fail(what + " must be a whole number (found " + compact(v) + ").");
    return *n;
}

// Reads what every weapon has, then the flag, which decides what else must be there, and last the
// optional values. The order of the lines also decides which fault is named when a weapon has
// several.
Weapon read_weapon(const json& v, const std::string& slot) {
    const std::string what = "Weapon " + squote(slot);
    need_object(v, what);
    auto field = [&](const char* k) { return what + " field " + squote(k); };
    Weapon w;
    w.name = read_text(need_key(v, "name", what), field("name"));
    w.type = read_text(need_key(v, "type", what), field("type"));
    // The damage roll itself refuses a dice count out of its range, as it does for
    // the generated fighter that was saved.
    w.TP = read_pair(need_key(v, "TP", what), field("TP"));
    w.INI = read_num(need_key(v, "INI", what), field("INI"));
    w.star = read_num(need_key(v, "*", what), field("*"));
    const auto reach = key_from_name<Reach>(read_text(need_key(v, "flag", what), field("flag")));
    if (!reach) fail(field("flag") + " must be 'close' or 'ranged'.");
    w.flag = *reach;
    // Keys of the other variant may stand beside the own ones; they are kept.
    const std::vector<const char*> close_keys = {"WM", "DK", "BF", "hands", "PW"};
    const std::vector<const char*> ranged_keys = {"Reichweiten", "TP+", "Laden", "minKK"};
    // Asks only whether the keys are there; their values are checked below. A "WM" of null passes
    // this loop and is then refused by read_pair.
    for (const char* k : w.is_ranged() ? ranged_keys : close_keys)
        if (!find_key(v, k))
            fail(what + " is missing key " + squote(k) + " that a " + (w.is_ranged() ? "ranged" : "close") +
                 " weapon needs.");
    if (const json* e = find_key(v, "WM")) w.WM = read_pair(*e, field("WM"));
    if (const json* e = find_key(v, "TP/KK")) w.TPKK = read_pair(*e, field("TP/KK"));
    if (const json* e = find_key(v, "DK")) w.DK = read_text_or_list(*e, field("DK"));
    if (const json* e = find_key(v, "BF")) w.BF = read_num(*e, field("BF"));
    if (const json* e = find_key(v, "hands")) w.hands = read_text(*e, field("hands"));
    if (const json* e = find_key(v, "PW")) w.PW = read_pair(*e, field("PW"));
    if (const json* e = find_key(v, "Reichweiten")) w.Reichweiten = read_nums(*e, field("Reichweiten"), 5);
    if (const json* e = find_key(v, "TP+")) w.TPplus = read_nums(*e, field("TP+"), 5);
    if (const json* e = find_key(v, "Laden")) w.Laden = read_num(*e, field("Laden"));
    if (const json* e = find_key(v, "minKK")) w.minKK = read_num(*e, field("minKK"));
    // 'AT', 'TP/KK' and 'skill' are required of no weapon at this point, because the need for 'AT'
    // and 'skill' hangs on who carries it. read_weapons knows the kind of fighter and asks for
    // them there.
    if (const json* e = find_key(v, "AT")) w.AT = read_num(*e, field("AT"));
    if (const json* e = find_key(v, "skill")) w.skill = read_text(*e, field("skill"));
    return w;
}

// Every zone, 'RS' and 'BE' must be given. The two totals are taken as saved and are not compared
// with the zones.
Armor read_armor(const json& v) {
    const std::string what = "Combatant field 'armor'";
    need_object(v, what);
    Armor a;
    a.name = read_text_or_list(need_key(v, "name", what), what + " entry 'name'");
    auto entry = [&](const std::string& k) { return read_num(need_key(v, k, what), what + " entry " + squote(k)); };
    for (Zone z : all_keys<Zone>())
        a.zones[z] = entry(key_str(z));
    a.RS = entry("RS");
    a.BE = entry("BE");
    return a;
}

CombatStatus read_combatstatus(const KeyedDict& d, Kind kind) {
    const std::string what = "Field 'combatstatus'";
    // Looks the entry up under a text key. The keyed list keeps texts and numbers apart, so a
    // number key can never stand in for one of these names. The reference leads into `d`.
    auto text_entry = [&](const char* k) -> const json& {
        auto it = d.find(DictKey(std::string(k)));
        if (it == d.end()) fail(what + " is missing key " + squote(k) + ".");
        return it->second;
    };
    auto entry_name = [&](const std::string& k) { return what + " entry " + squote(k); };
    CombatStatus cs;
    const std::string overall = read_text(text_entry("overall"), entry_name("overall"));
    const auto status = key_from_name<Overall>(overall);
    if (!status) fail(entry_name("overall") + " names no known combat status: " + squote(overall) + ".");
    cs.overall = *status;
    // Any text is accepted here, unlike 'overall' and 'posture', whose texts must name a known
    // value.
    cs.body = read_text(text_entry("body"), entry_name("body"));
    cs.ra = read_bool(text_entry("ra"), entry_name("ra"));
    cs.la = read_bool(text_entry("la"), entry_name("la"));
    const auto posture = key_from_name<Posture>(read_text(text_entry("posture"), entry_name("posture")));
    if (!posture) fail(entry_name("posture") + " must be 'stehend', 'kniend' or 'liegend'.");
    cs.posture = *posture;
    // Number keys are the attacks, for every kind of fighter. Text keys other than those read
    // above are passed over without a message and are gone at the next save.
    for (const auto& [k, v] : d)
        if (const auto* i = std::get_if<std::int64_t>(&k))
            cs.attacks[*i] = read_bool(v, entry_name(std::to_string(*i)));
    // A beast needs the keys 1 to 6 whatever number of weapons it has. Keys beyond 6 are allowed
    // and were kept by the loop above.
    if (kind == Kind::beast)
        for (std::int64_t i = 1; i <= 6; ++i)
            if (!cs.attacks.count(i))
                fail(what + " of a beast is missing key " + squote(std::to_string(i)) + ".");
    return cs;
}

// The key of a weapon as the file gives it: a beast's number, or a slot by its name.
std::optional<WepKey> weapon_key(const DictKey& k) {
    // A text that names no slot gives nullopt instead of an error, because the right message
    // depends on the kind of fighter, which only read_weapons knows.
    if (const auto* i = std::get_if<std::int64_t>(&k)) return WepKey(*i);
    if (auto slot = key_from_name<Slot>(std::get<std::string>(k))) return WepKey(*slot);
    return std::nullopt;
}

// The way back from weapon_key, used for saving: a natural weapon's number stays a number key and
// a slot becomes a text key.
DictKey dict_key(const WepKey& k) {
    if (auto i = k.natural()) return *i;
    return k.str();
}

std::map<WepKey, Weapon> read_weapons(const KeyedDict& d, Kind kind) {
    std::map<WepKey, Weapon> out;
    // The first name that is no slot (texts follow the numbers, in order): refused
    // where a slot of the wrong kind would be, after every weapon was read.
    std::optional<std::string> foreign;
    for (const auto& [k, v] : d) {
        Weapon w = read_weapon(v, key_text(k));
        if (auto key = weapon_key(k))
            out.insert_or_assign(*key, std::move(w));
        else if (!foreign)
            foreign = std::get<std::string>(k);
    }
    if (kind == Kind::beast) {
        // Every attack of a beast and its overview row use its first natural weapon.
        if (d.empty()) fail("Field 'wep' of a beast must hold at least one natural weapon.");
        const std::string gaps = "Field 'wep' of a beast must hold natural weapons numbered 1 to n without gaps.";
        // Counts along with the map, which has to hand out the numbers in rising order. Keys 1, 2,
        // 4 fail at the third weapon, where 3 is expected. A slot in place of a number has no
        // natural() value, so it differs from `expect` and fails the same way.
        std::int64_t expect = 1;
        for (const auto& [k, w] : out) {
            if (k.natural() != expect) fail(gaps);
            if (w.is_ranged()) fail("Weapon " + squote(k.str()) + " of a beast must be a close weapon.");
            // A lost natural weapon is a no-weapon record, which has no attack value.
            if (!w.AT && !w.empty_hand())
                fail("Weapon " + squote(k.str()) + " is missing key 'AT' that a natural weapon needs.");
            ++expect;
        }
        if (foreign) fail(gaps);
    } else if (kind == Kind::nsc) {
        // Missing slots are reported before surplus ones. This loop is also what lets the skill
        // check below use out.at(slot) for each slot without a missing key.
        for (Slot s : all_keys<Slot>())
            if (!out.count(s))
                fail("Field 'wep' is missing the slot " + squote(key_str(s)) + " of a non-player character.");
        auto refuse = [](const std::string& key) {
            fail("Field 'wep' holds the slot " + squote(key) + " that a non-player character does not have.");
        };
        for (const auto& [k, w] : out)
            if (!k.slot()) refuse(k.str());
        if (foreign) refuse(*foreign);
        // The overview row and every attack and parade read the skill of a weapon in
        // hand, and a draw brings a sheathed or belt weapon into a hand.
        for (Slot slot : all_keys<Slot>()) {
            const Weapon& w = out.at(slot);
            if (w.empty_hand() || w.skill) continue;
            if (in_hand(slot)) fail("Weapon " + squote(key_str(slot)) + " is held in hand but names no 'skill'.");
            fail("Weapon " + squote(key_str(slot)) + " can be drawn into a hand but names no 'skill'.");
        }
    } else if (foreign) {
        // Reached for a player character, whose weapons need no full set of slots, may be none at
        // all and need not name a skill.
        fail("Field 'wep' holds the slot " + squote(*foreign) + " that no fighter has.");
    }
    return out;
}

// Checks the deferred action against the fighter that holds it and the list.
void check_onstore_owner(const Onstore& s, const combatant& owner) {
    // Runs only once the status has been read, from read_value, because _deserialize_status does
    // not know whose status it reads.
    const std::string what = "Deferred combat action " + squote(std::string(action_name(s)));
    if (owner.kind == Kind::pc) fail(what + " cannot be pending for a player character.");
    if (std::holds_alternative<EquipWeapon>(s) && owner.kind == Kind::beast)
        fail(what + " cannot be pending for a beast.");
}

// Declared ahead because the calls form a ring: value_to_json writes a Status through
// _serialize_status, that calls _serialize_onstore_action, and that writes each of its fields with
// value_to_json again.
template <class T> json value_to_json(const T& v);

// Calls f(std::type_identity<R>{}) for the kind R of deferred action a file names
// `action`; false when no kind has that name.
template <class F> bool with_deferred_kind(std::string_view action, F&& f) {
    // The name is known only at run time but the type must be fixed at compile time, so each kind
    // is tried in turn. `f` is compiled for every kind of deferred action and has to be valid for
    // all of them; it is called at most once, for the first match.
    bool found = false;
    for_each_deferred([&](auto kind) {
        if (!found && Fields<typename decltype(kind)::type>::action == action) {
            found = true;
            f(kind);
        }
    });
    return found;
}

// One value of a deferred action from the text or number the file gives, checked
// as its field's rule says; `what` names the field.
template <class F, class M> void read_deferred_value(const Scalar& v, const F& f, M& out, const std::string& what) {
    // The member's type picks the branch at compile time and the field's rule refines it. A text
    // field with a rule this function does not know throws InternalError, not SaveFormatError,
    // since the gap would be in the field table and not in the file.
    if constexpr (std::is_same_v<M, Slot>) {
        // A hand, or a slot that is none.
        const bool held = f.rule == Rule::hand_slot;
        const auto slot = v.is_text() ? key_from_name<Slot>(v.text()) : std::nullopt;
        // One test serves both rules: with hand_slot the slot must be in hand, with any other rule
        // it must not be. A number, or a text that names no slot, leaves `slot` empty and gets the
        // same message.
        if (!slot || in_hand(*slot) != held) fail(what + " must be " + slot_list(held) + ".");
        out = *slot;
    } else if constexpr (std::is_same_v<M, std::string>) {
        // The one text is the target size.
        if (f.rule != Rule::target_size) throw InternalError("no reader for the deferred text " + std::string(f.key));
        if (!v.is_text() || !table_find(sizemods(), v.text())) fail(what + " must be a target size such as 'm'.");
        out = v.text();
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        // Only the form and the lower bound can be judged here. Whether a fighter stands in that
        // slot is known when the whole list is read; combatlist_from_dict checks it for a Shot.
        if (!v.is_num() || !v.num().is_int() || v.num() < Num(1)) fail(what + " must be a slot number.");
        out = v.num().int_value();
    } else if constexpr (std::is_same_v<M, Num>) {
        const bool at_least_0 = f.rule == Rule::at_least_0;
        if (!v.is_num() || (at_least_0 && v.num() < Num(0)))
            fail(what + (at_least_0 ? " must be a number of at least 0." : " must be a number."));
        out = v.num();
    } else {
        // Stops the build when a deferred action gains a member of a type that has no branch
        // above.
        static_assert(std::is_same_v<M, Scalar>, "no reader for this deferred value");
        // "No zone" may come as the text "0" or as the number 0. The value is stored in the form
        // the file gave, so a save writes the same form again.
        const bool none = v.is("0") || (v.is_num() && v.num() == Num(0));
        if (!none && !(v.is_text() && table_find(zonemods(), v.text())))
            fail(what + " must be 0 or a hit zone such as 'ko'.");
        out = v;
    }
}

} // namespace

std::string render_value(const json& v) {
    // A text is given bare, without JSON's quotes, so a caller can put its own around it. As in
    // read_num, unsigned values are asked for before signed ones, which keeps values above the
    // signed range intact.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) return format_real(v.get<double>());
    return compact(v);
}

// ---- keyed-entry lists ----

json _serialize_keyed_dict(const KeyedDict& mapping) {
    // Only pointers to the values are sorted, so large values are not moved about; they are copied
    // once, into the output. `mapping` must stay unchanged until then.
    std::vector<std::pair<DictKey, const json*>> entries;
    for (const auto& [k, v] : mapping)
        entries.emplace_back(k, &v);
    // "int" entries first, then "str"; within each by the key's text form, as text.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        bool ai = std::holds_alternative<std::int64_t>(a.first);
        bool bi = std::holds_alternative<std::int64_t>(b.first);
        // Numbers are compared as text within their group: 1, 2 and 10 come out as 1, 10, 2.
        // Readers must therefore not take the order in the file for the numeric order.
        if (ai != bi) return ai;
        return key_text(a.first) < key_text(b.first);
    });
    json out = json::array();
    for (const auto& [k, v] : entries) {
        json e = json::object();
        if (const auto* i = std::get_if<std::int64_t>(&k)) {
            e["key"] = *i;
            e["key_type"] = "int";
        } else {
            e["key"] = std::get<std::string>(k);
            e["key_type"] = "str";
        }
        e["value"] = *v;
        out.push_back(std::move(e));
    }
    return out;
}

// JSON object keys are texts only, so a mapping that mixes numbers and texts is stored as a list
// of entries, each with 'key', 'key_type' and 'value'. The type keeps the number 1 and the text
// "1" apart.
KeyedDict _deserialize_keyed_dict(const json& value, const std::string& field) {
    const std::string f = squote(field);
    if (!value.is_array()) fail("Field " + f + " must be a list.");
    KeyedDict out;
    for (const auto& e : value) {
        if (!e.is_object()) fail("Field " + f + " contains an invalid mapping entry.");
        if (!e.contains("key") || !e.contains("key_type") || !e.contains("value"))
            fail("Field " + f + " contains an incomplete mapping entry.");
        const json& type = e.at("key_type");
        DictKey key;
        // The declared type counts, not the JSON type of the key: with "int", the keys 3, "3" and
        // 3.9 all become the number 3 through read_whole. With "str", a JSON number is refused. A
        // 'key_type' that is no text equals neither name and ends in the last branch.
        if (type == "int")
            key = read_whole(e.at("key"), "A key of field " + f);
        else if (type == "str")
            key = read_text(e.at("key"), "A key of field " + f);
        else
            fail("Field " + f + " contains an unsupported key type.");
        // When two entries have the same key, the later one replaces the earlier without a
        // message.
        out[key] = e.at("value");
    }
    return out;
}

// ---- deferred actions and status ----

void _validate_onstore_action(const json& value) {
    // Checks that the action is known and that each of its values is present, but not what the
    // values are; read_deferred_value does that later. It is kept apart so that
    // check_combatant_format can run it before anything is built.
    if (!value.is_object()) fail("Deferred combat action must be an object.");
    const json* action = find_key(value, "action");
    // The lambda itself throws when a value is missing, so `known` is false only when the action
    // is absent, is no text or has a name that no kind bears.
    const bool known = action && action->is_string() && with_deferred_kind(action->get<std::string>(), [&](auto kind) {
        for_each_field<typename decltype(kind)::type>([&](const auto& f) {
            if (!value.contains(f.key))
                fail("Deferred combat action " + squote(action->get<std::string>()) + " is missing " +
                     squote(std::string(f.key)) + ".");
        });
    });
    if (!known)
        fail("Unsupported deferred combat action " + squote(action ? render_value(*action) : "(missing)") +
             ".");
}

json _serialize_onstore_action(const Onstore& store) {
    return std::visit(
        [](const auto& request) {
            using R = std::remove_cvref_t<decltype(request)>;
            json o = json::object();
            // The extra values are written first, then the action's own, then the name, so an
            // extra value can never replace one that the program relies on.
            for (const auto& [k, v] : request.extra)
                o[k] = scalar_to_json(v);
            for_each_field<R>([&](const auto& f) { o[std::string(f.key)] = value_to_json(request.*f.member); });
            o["action"] = std::string(Fields<R>::action);
            return o;
        },
        store);
}

Onstore _deserialize_onstore_action(const json& value) {
    // Must run before the lines below: it guarantees that 'action' is there and is a text, and
    // that every field the kind names is present.
    _validate_onstore_action(value);
    const std::string action = value["action"].get<std::string>();
    const std::string what = "Deferred combat action " + squote(action);
    auto field = [&](const std::string& k) { return what + " field " + squote(k); };
    // The values are plain texts and numbers; anything else is no action the
    // program could have stored, so the document is refused rather than guessed at.
    ExtraArgs args;
    for (const auto& [k, v] : value.items())
        if (k != "action") args[k] = read_scalar(v, field(k));
    Onstore out;
    with_deferred_kind(action, [&](auto kind) {
        typename decltype(kind)::type request{};
        for_each_field<decltype(request)>([&](const auto& f) {
            // The lookup cannot miss, as validation found each field in the document and the loop
            // above copied every key but 'action'. Each value is taken out once read, so what is
            // left in `args` at the end is what the action does not know. The erase has to come
            // last, because `it->first` is still used in the message.
            const auto it = args.find(std::string(f.key));
            read_deferred_value(it->second, f, request.*f.member, field(it->first));
            args.erase(it);
        });
        // What the file gave beside the action's own values is kept for the next save.
        request.extra = std::move(args);
        out = std::move(request);
    });
    return out;
}

// 'onstore' is always written, as null when nothing is pending, while 'bladewall' and 'bladestorm'
// are left out when they are not set. _deserialize_status takes a missing 'onstore' and a null
// alike.
json _serialize_status(const Status& st) {
    json o = json::object();
    o["initiative"] = num_to_json(st.initiative);
    if (st.bladewall) o["bladewall"] = *st.bladewall;
    if (st.bladestorm) o["bladestorm"] = *st.bladestorm;
    o["sally"] = num_to_json(st.sally);
    o["stun"] = num_to_json(st.stun);
    o["actionini"] = num_to_json(st.actionini);
    o["ongoing"] = num_to_json(st.ongoing);
    o["what"] = st.what;
    o["onstore"] = st.onstore ? _serialize_onstore_action(*st.onstore) : json(nullptr);
    return o;
}

Status _deserialize_status(const json& value) {
    if (!value.is_object()) fail("Combatant status must be an object.");
    Status st;
    const json* onstore = find_key(value, "onstore");
    // Read ahead of the other entries, so a bad deferred action is named before a missing status
    // key. Missing 'bladewall' and 'bladestorm' stay unset without an error here; read_value
    // refuses that for the kinds of fighter that need them.
    if (onstore && !onstore->is_null()) st.onstore = _deserialize_onstore_action(*onstore);
    const std::string what = "Combatant status";
    auto field = [&](const char* k) { return what + " field " + squote(k); };
    st.initiative = read_num(need_key(value, "initiative", what), field("initiative"));
    st.actionini = read_num(need_key(value, "actionini", what), field("actionini"));
    st.sally = read_num(need_key(value, "sally", what), field("sally"));
    st.stun = read_num(need_key(value, "stun", what), field("stun"));
    st.ongoing = read_num(need_key(value, "ongoing", what), field("ongoing"));
    st.what = read_text(need_key(value, "what", what), field("what"));
    if (const json* e = find_key(value, "bladewall")) st.bladewall = read_bool(*e, field("bladewall"));
    if (const json* e = find_key(value, "bladestorm")) st.bladestorm = read_bool(*e, field("bladestorm"));
    return st;
}

// ---- fighter ----

namespace {

// Built as a KeyedDict first so that the named entries and the numbered attacks share one list and
// _serialize_keyed_dict alone decides their order and key types. read_combatstatus is the way
// back.
json combatstatus_to_json(const CombatStatus& status) {
    KeyedDict cs;
    cs[DictKey("overall")] = key_str(status.overall);
    cs[DictKey("body")] = status.body;
    cs[DictKey("ra")] = status.ra;
    cs[DictKey("la")] = status.la;
    cs[DictKey("posture")] = key_str(status.posture);
    for (const auto& [k, v] : status.attacks)
        cs[DictKey(k)] = v;
    return _serialize_keyed_dict(cs);
}

json weapons_to_json(const std::map<WepKey, Weapon>& weapons) {
    KeyedDict wep;
    for (const auto& [k, w] : weapons)
        wep[dict_key(k)] = weapon_to_json(w);
    return _serialize_keyed_dict(wep);
}

// Gives read_value the key type it needs to call read_fixed_map. There is no general definition,
// so a field of a new type without a branch of its own fails to compile instead of being read
// wrongly.
template <class T> struct KeyOf;
template <class E, class V> struct KeyOf<KeyArray<E, V>> {
    using type = E;
};

// Both std::optional and SharedOpt count as optional. Such members are left out of the document
// while empty, and on reading the field's `needed` value decides whether their absence is an
// error.
template <class T> struct is_optional_field : std::false_type {};
template <class T> struct is_optional_field<std::optional<T>> : std::true_type {};
template <class T> struct is_optional_field<SharedOpt<T>> : std::true_type {};

// One field's value in the document.
template <class T> json value_to_json(const T& v) {
    // Types are matched exactly and each one picks its writer at compile time. Whatever no branch
    // names must be a record with fixed keys, for keys_to_json. Mods needs its own branch, as
    // keys_to_json would write only its fixed keys and drop the open ones. read_value has the
    // matching list for reading; a new field type needs a branch in both unless it is such a
    // record.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, std::int64_t> ||
                  std::is_same_v<T, std::vector<std::string>>)
        return json(v);
    else if constexpr (std::is_same_v<T, Num>)
        return num_to_json(v);
    else if constexpr (std::is_same_v<T, Slot>)
        return json(key_str(v));
    else if constexpr (std::is_same_v<T, Scalar>)
        return scalar_to_json(v);
    else if constexpr (std::is_same_v<T, std::vector<Num>>)
        return nums_to_json(v);
    else if constexpr (std::is_same_v<T, NumMap>)
        return nummap_to_json(v);
    else if constexpr (std::is_same_v<T, Mods>)
        return mods_to_json(v);
    else if constexpr (std::is_same_v<T, Armor>)
        return armor_to_json(v);
    else if constexpr (std::is_same_v<T, Status>)
        return _serialize_status(v);
    else if constexpr (std::is_same_v<T, CombatStatus>)
        return combatstatus_to_json(v);
    else if constexpr (std::is_same_v<T, SharedMap<WepKey, Weapon>>)
        return weapons_to_json(v.get());
    else
        return keys_to_json(v);
}

// A note or a target: one line of at most MAX_NOTE bytes, as the command takes it.
void check_note(const std::string& text, const std::string& what) {
    // The limit counts bytes, not characters: in UTF-8 an umlaut takes two.
    if (text.empty() || text.size() > combatant::MAX_NOTE || text.find_first_of("\n\r") != std::string::npos)
        fail(what + " must be one line of 1 to " + std::to_string(combatant::MAX_NOTE) + " bytes.");
}

// Condition names are one word each; the rounds left are whole and bounded, 0 for
// "until ended".
void check_conditions(const NumMap& conditions, const std::string& what) {
    // The numbers have already passed read_num, so this adds the narrower rules. A fraction such
    // as 2.5 is refused, 0 is accepted, and the limit MAX_CONDITION_ROUNDS itself is still
    // allowed.
    for (const auto& [name, rounds] : conditions) {
        if (name.empty() || name.size() > combatant::MAX_NOTE || name.find_first_of(" \t\n\r") != std::string::npos)
            fail(what + " holds a condition name that is not one word: " + squote(name) + ".");
        if (!rounds.is_int() || rounds < Num(0) || rounds > Num(combatant::MAX_CONDITION_ROUNDS))
            fail(what + " entry " + squote(name) + " must be a whole number between 0 and " +
                 std::to_string(combatant::MAX_CONDITION_ROUNDS) + ".");
    }
}

// Has no words for a player character and needs none: for that kind needs() is true only for
// Needed::always, and neither caller gets here with such a field, one leaving it out and the other
// running after check_combatant_format has refused its absence.
const char* kind_name(const combatant& c) { return c.kind == Kind::beast ? "a beast" : "a non-player character"; }

// Says whether a field must be present for this fighter. Needed::generated, for example, is true
// for a beast and a non-player character and false for a player character. There is no default
// case, so a compiler can warn when a new value is not handled.
bool needs(Needed needed, const combatant& c) {
    switch (needed) {
    case Needed::always: return true;
    case Needed::generated: return c.kind != Kind::pc;
    case Needed::nsc: return c.kind == Kind::nsc;
    case Needed::beast: return c.kind == Kind::beast;
    case Needed::optional: return false;
    }
    return false;
}

// One field's value from the document; `c` is the fighter read so far (its kind is
// is read first).
template <class T, class F> void read_value(const json& v, const F& f, T& out, const combatant& c) {
    // Picks the reader by the member's type and then applies the rule from the field table. `c`
    // must already have its kind, since scalars, the status, the combat status and the weapons are
    // all checked against it.
    const std::string key(f.key);
    const std::string what = "Combatant field " + squote(key);
    if constexpr (std::is_same_v<T, bool>) {
        out = read_bool(v, what);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = read_text(v, what);
        if (f.rule == Rule::note) check_note(out, what);
    } else if constexpr (std::is_same_v<T, Scalar>) {
        // Under the rule text_for_pc only a player character may have a text here; every other
        // fighter must have a number. Without that rule both forms pass for every kind.
        out = f.rule == Rule::text_for_pc && c.kind != Kind::pc ? Scalar(read_num(v, what)) : read_scalar(v, what);
    } else if constexpr (std::is_same_v<T, Num>) {
        // A beast's actions per round become its action count; a spread in the beast
        // file can draw fewer than 0, as for the count itself.
        out = f.rule == Rule::count ? read_count(v, what, -MAX_COUNT) : read_num(v, what);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        out = read_texts(v, what);
    } else if constexpr (std::is_same_v<T, std::vector<Num>>) {
        // The one list of numbers is the three wound thresholds.
        if (f.rule != Rule::thresholds) throw InternalError("no reader for the number list " + key);
        out = read_nums(v, what, 3);
    } else if constexpr (std::is_same_v<T, NumMap>) {
        out = read_open_map(v, what);
        if (f.rule == Rule::conditions) check_conditions(out, what);
    } else if constexpr (std::is_same_v<T, Tally>) {
        out = read_fixed_map<Count>(v, what);
        for (Num n : out)
            if (!n.is_int() || n < Num(0)) fail(what + " must hold whole numbers of 0 or more.");
    } else if constexpr (std::is_same_v<T, Mods>) {
        // The open part starts empty: read_fixed_map passes over every name that is not a Mod.
        out = Mods{read_fixed_map<Mod>(v, what), {}};
    } else if constexpr (std::is_same_v<T, Armor>) {
        out = read_armor(v);
    } else if constexpr (std::is_same_v<T, Status>) {
        out = _deserialize_status(v);
        // The status entries that only some kinds must have.
        for_each_field<Status>([&](const auto& sf) {
            using M = std::remove_cvref_t<decltype(out.*sf.member)>;
            // Entries with Needed::always are skipped because _deserialize_status has insisted on
            // them already. The `if constexpr` is needed since "not set" has a meaning only for
            // the optional members.
            if constexpr (is_optional_field<M>::value)
                if (sf.needed != Needed::always && needs(sf.needed, c) && !(out.*sf.member))
                    fail("Combatant status is missing key " + squote(std::string(sf.key)) + "; " + kind_name(c) +
                         " needs it.");
        });
        if (out.onstore) check_onstore_owner(*out.onstore, c);
    } else if constexpr (std::is_same_v<T, CombatStatus>) {
        out = read_combatstatus(_deserialize_keyed_dict(v, key), c.kind);
    } else if constexpr (std::is_same_v<T, SharedMap<WepKey, Weapon>>) {
        // The keyed list was already taken apart once in check_combatant_format, but only for its
        // shape; here the result is used and each weapon is read against the fighter's kind.
        out = read_weapons(_deserialize_keyed_dict(v, key), c.kind);
    } else {
        out = read_fixed_map<typename KeyOf<T>::type>(v, what);
    }
}

} // namespace

// Walks the same field table as combatant_from_dict, so a field added to the table is saved and
// loaded by both without further code, provided its type has a writer and a reader.
json to_dict(const combatant& c) {
    json o = json::object();
    for_each_field<combatant>([&](const auto& f) {
        const auto& v = c.*f.member;
        using T = std::remove_cvref_t<decltype(v)>;
        // One member becomes two flags: a player character is false and false, a non-player
        // character true and false, a beast true and true. read_kind turns them back and refuses
        // the fourth pair, false and true.
        if constexpr (std::is_same_v<T, Kind>) {
            o[std::string(KIND_KEYS[0])] = v != Kind::pc;
            o[std::string(KIND_KEYS[1])] = v == Kind::beast;
        } else if constexpr (is_optional_field<T>::value) {
            if (v) o[std::string(f.key)] = value_to_json(*v);
        } else {
            o[std::string(f.key)] = value_to_json(v);
        }
    });
    return o;
}

namespace {

// The format's own checks come first and in their order over the whole document,
// so a file with several faults names the one the format lists first; the checks
// of what the rules need follow once the document has the format's shape.
void check_combatant_format(const json& value) {
    if (!value.is_object()) fail("Combatant data must be an object.");
    for_each_field<combatant>([&](const auto& f) {
        if (f.needed != Needed::always) return;
        // A field may take up more than one key, as the kind does with its two flags, so all keys
        // of a field are asked for and not just `f.key`.
        for (std::string_view k : saved_keys(f))
            if (!value.contains(k)) fail("Combatant field " + squote(std::string(k)) + " is missing.");
    });
    // This and the lookups below use operator[] on a const document, which must not meet a missing
    // key. They rest on the loop above, so 'status', 'combatstatus' and 'wep' have to stay
    // Needed::always in the field table.
    const json& status = value["status"];
    if (!status.is_object()) fail("Combatant status must be an object.");
    if (const json* onstore = find_key(status, "onstore"); onstore && !onstore->is_null())
        _validate_onstore_action(*onstore);
    // The results of both calls are dropped on purpose: only the exceptions for a wrong shape
    // matter here.
    _deserialize_keyed_dict(value["combatstatus"], "combatstatus");
    _deserialize_keyed_dict(value["wep"], "wep");
}

// The kind from its two flags; every other field's reading depends on it.
Kind read_kind(const json& value) {
    auto flag = [&](std::string_view key) {
        const std::string k(key);
        return read_bool(value[k], "Combatant field " + squote(k));
    };
    const bool nsc = flag(KIND_KEYS[0]);
    const bool beast = flag(KIND_KEYS[1]);
    if (beast && !nsc) fail("Combatant field " + squote(std::string(KIND_KEYS[0])) + " must be true for a beast.");
    return beast ? Kind::beast : nsc ? Kind::nsc : Kind::pc;
}

void check_combatlist_format(const json& value) {
    if (!value.is_object()) fail("Combat list data must be an object.");
    auto need = [&](std::string_view k) {
        if (!value.contains(k)) fail("Combat list field " + squote(std::string(k)) + " is missing.");
    };
    for_each_field<ListFields>([&](const auto& f) {
        // The list's own fields come before any fighter is looked at. Code that follows takes
        // 'light', 'ground', 'round_counter' and 'set' with operator[] and no test of its own, so
        // it depends on their being required here.
        if (f.needed == Needed::always) need(f.key);
    });
    // Asked for separately because the fighters are not written by list_fields; to_dict adds them
    // to the document itself.
    need("combatants");
    if (!value["light"].is_string()) fail("Combat list field 'light' must be a string.");
    if (!value["combatants"].is_array()) fail("Combat list field 'combatants' must be a list.");
    if (!value["ground"].is_array()) fail("Combat list field 'ground' must be a list.");
    read_whole(value["round_counter"], "Combat list field 'round_counter'");
    for (const auto& e : value["combatants"]) {
        if (!e.is_object()) fail("Combat list contains an invalid combatant entry.");
        if (!e.contains("slot") || !e.contains("combatant"))
            fail("Combat list contains an incomplete combatant entry.");
        // Shows only that the slot is a whole number. Its range is checked in
        // combatlist_from_dict, after the shape of every entry has been accepted.
        read_whole(e["slot"], "A combatant entry's 'slot'");
        check_combatant_format(e["combatant"]);
    }
}

} // namespace

combatant combatant_from_dict(const json& value) {
    // Three steps in a fixed order: the shape of the whole record, the kind from its flags, then
    // each field in table order. The first fault throws, so a caller never gets a half-read
    // fighter.
    check_combatant_format(value);
    combatant c;
    c.kind = read_kind(value);
    for_each_field<combatant>([&](const auto& f) {
        // A field that is present is read and checked even when this kind does not need it; only a
        // missing one is judged by kind.
        if (const json* v = find_key(value, std::string(f.key))) {
            auto& member = c.*f.member;
            using T = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<T, Kind>) {
                return; // read above
            } else if constexpr (is_optional_field<T>::value) {
                // The value is read into a plain local first, so read_value needs branches only
                // for the plain types and not for their optional forms. The member stays empty
                // when the key is missing.
                std::remove_cvref_t<decltype(*member)> read;
                read_value(*v, f, read, c);
                member = std::move(read);
            } else {
                read_value(*v, f, member, c);
            }
        } else if (needs(f.needed, c)) {
            fail("Combatant field " + squote(std::string(f.key)) + " is missing; " + kind_name(c) + " needs it.");
        }
    });
    return c;
}

// ---- combat list ----

json list_fields(const combatlist& list) {
    json o = json::object();
    // Gives the list without its fighters. An optional field that is not set gets no key, as with
    // the fields of a fighter.
    for_each_field<ListFields>([&](const auto& f) {
        const auto& v = list.*f.member;
        if constexpr (is_optional_field<std::remove_cvref_t<decltype(v)>>::value) {
            if (v) o[std::string(f.key)] = value_to_json(*v);
        } else {
            o[std::string(f.key)] = value_to_json(v);
        }
    });
    return o;
}

json to_dict(const combatlist& list) {
    json o = list_fields(list);
    json entries = json::array();
    for (const auto& [slot, c] : list.combatants) {
        json fighter = to_dict(c);
        // The summary's counts stay out of the file until the summary was asked for.
        if (!list.summary) fighter.erase("bilanz");
        // The inner pairs make the library build an object with the keys 'slot' and 'combatant',
        // the two that check_combatlist_format asks of each entry. The slot has to be stored
        // beside the fighter, since its place in the JSON list does not give it.
        entries.push_back({{"slot", slot}, {"combatant", std::move(fighter)}});
    }
    o["combatants"] = std::move(entries);
    return o;
}

namespace {
// Takes any JSON value and refuses none, unlike read_bool: null, false, 0, "" and empty lists or
// objects are false. A text counts by its length alone, so "0" and "false" are true.
bool truthy(const json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    // empty() counts a text as one value, so the text itself is asked.
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    if (v.is_array() || v.is_object()) return !v.empty();
    return true;
}
} // namespace

combatlist combatlist_from_dict(const json& value, Services& services) {
    // Checks the shape of the whole document before anything is built, then the list's own fields,
    // the fighters, and last what ties one fighter to another. A failure anywhere throws, and the
    // unfinished list is discarded.
    check_combatlist_format(value);
    const std::string light = value["light"].get<std::string>();
    // The penalty tables of every roll look the light up; an unknown one would break them.
    if (!table_find(lightmods(), light))
        fail("Combat list field 'light' names no known light condition: " + squote(light) + ".");

    combatlist list(services);
    list.light = light;
    list.debug = value.contains("debug") && truthy(value["debug"]);
    list.round_counter = read_whole(value["round_counter"], "Combat list field 'round_counter'");
    if (list.round_counter < 1 || list.round_counter > MAX_ROUND)
        fail("Combat list field 'round_counter' must lie between 1 and " + std::to_string(MAX_ROUND) + ".");
    list.ground = read_texts(value["ground"], "Combat list field 'ground'");
    list.set = truthy(value["set"]);
    // A false is treated like a missing key and only a true is stored. to_dict tests this member
    // to decide whether the fighters keep their own 'bilanz' in the file.
    if (const json* summary = find_key(value, "bilanz"))
        if (read_bool(*summary, "Combat list field 'bilanz'")) list.summary = true;
    for (const auto& e : value["combatants"]) {
        // read_whole allows the loose forms "7" and 7.9, which both mean slot 7, so the range is
        // tested on the converted number. Two entries for the same slot are not refused:
        // insert_or_assign lets the later one stand.
        std::int64_t slot = read_whole(e["slot"], "A combatant entry's 'slot'");
        if (slot < 1 || slot > MAX_SLOT)
            fail("A combatant entry's 'slot' must lie between 1 and " + std::to_string(MAX_SLOT) +
                 " (found " + std::to_string(slot) + ").");
        list.combatants.insert_or_assign(slot, combatant_from_dict(e["combatant"]));
    }
    // A deferred shot is made by the fighter in its stored slot, which must be able to shoot.
    for (const auto& [slot, c] : list.combatants) {
        // Needs a loop of its own after all fighters are in, because a shot may name a slot that
        // comes later in the file. An empty 'onstore' must be tested before it is dereferenced;
        // get_if then gives null for every action that is not a Shot.
        const Shot* shot = c.status.onstore ? std::get_if<Shot>(&*c.status.onstore) : nullptr;
        if (!shot) continue;
        const std::int64_t shooter = shot->fighter;
        auto it = list.combatants.find(shooter);
        if (it == list.combatants.end() || it->second.kind != Kind::nsc)
            fail("Deferred combat action " + squote(std::string(Fields<Shot>::action)) + " of slot " +
                 std::to_string(slot) + " names slot " +
                 std::to_string(shooter) + ", which holds no non-player character.");
    }
    // Comes last, when every fighter is in its slot and all checks have passed.
    list.reseat();
    return list;
}

} // namespace tharnok
