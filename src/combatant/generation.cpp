// Drawing non-player characters and beasts from their files. The steps, and with
// them the random draws, run in a fixed order, so a scripted replay lands each
// draw where it belongs.
#include "auxiliary/errors.hpp"
#include "auxiliary/sections.hpp"
#include "combatant/combatant.hpp"

#include <algorithm>
#include <cmath>

namespace tharnok {

namespace {

// Ties go to the even neighbour and the result stays a real number: 18.5 becomes 18.
Num rounded(Num v) { return Num::real(round_half_even(v.value())); }

// ceil() as a whole number (saturating, as Num::trunc does).
Num ceil_int(double v) { return Num::integer(Num::real(std::ceil(v)).trunc()); }

// Reads one value of the drawn charmods. The return below relies on fail not coming back, since
// the iterator is then at the end.
Num charmod(const combatant& c, const Section& s, const char* key) {
    auto it = c.charmods->find(key);
    if (it == c.charmods->end()) s.fail(fmt("Im Abschnitt \"charmods\" fehlt \"%s\".", {key}));
    return it->second;
}

// Builds the fighter so that each step finds its input ready: attributes first, then weapons,
// armor and SF, then the values derived from them. Moving a step that draws would also shift the
// later draws.
void generate_npc(combatant& c, const std::string& filename) {
    const RuleData& data = c.data();
    Random& rng = c.rng();
    const Located file = data.folders.locate(E_path, filename);
    SectionMap f = readin(file.path, file.shown);

    c.name = get_name(f["name"]);
    c.archetype = filename;
    c.desc = get_desc(f["desc"]);

    // The record holds the eight attributes and no others.
    const NumMap drawn = get_attributes(rng, f["attributes"]);
    for (const auto& [code, v] : drawn) {
        auto a = key_from_name<Attr>(code);
        if (!a) f["attributes"].fail("\"" + code + "\" ist keine der acht Eigenschaften.");
        c.attributes[*a] = v;
    }
    // Codes outside the eight were refused above; this catches those left out, so no attribute
    // keeps a value the file did not give.
    for (Attr code : all_keys<Attr>())
        if (!drawn.count(key_str(code)))
            f["attributes"].fail("Im Abschnitt \"attributes\" fehlt " + key_str(code) + ".");

    c.wep.clear();
    // The drawn weapons go into the holsters and both hands get the "-" entry. get_atbias depends
    // on this, since it looks in the holsters.
    c.wep[Slot::rightholster] = get_wep(rng, data, c.out(), f["rightwep"]);
    c.wep[Slot::leftholster] = get_wep(rng, data, c.out(), f["leftwep"]);
    c.wep[Slot::right] = data.weplookup("-");
    c.wep[Slot::left] = data.weplookup("-");
    c.wep[Slot::side] = get_sidewep(rng, data, f["sidewep"]);

    c.armor = get_armor(rng, data, f["armor"], f["morearmor"]);
    c.charmods = get_mods(rng, f["charmods"]);
    const Num lepmod = charmod(c, f["charmods"], "lepmod");
    const Num aumod = charmod(c, f["charmods"], "aumod");
    c.sfs = get_sfs(rng, f["sfs"]);
    c.skills = get_skills(rng, f["skills"]);
    // Needs both armor and SF, and has to run before get_inibasis, which subtracts the BE lowered
    // here.
    c.apply_rg(c.armor.mut());

    const auto& at = c.attributes;
    const Num MU = at[Attr::MU], IN = at[Attr::IN], FF = at[Attr::FF], GE = at[Attr::GE], KO = at[Attr::KO],
              KK = at[Attr::KK];
    // Rounding comes before lepmod is added: KO 12 and KK 13 give 37/2 = 18.5, so 18 plus lepmod.
    c.lep = rounded((KO * Num(2) + KK) / Num(2)) + lepmod;
    c.lepmax = c.lep;
    c.au = rounded((MU + KO + GE) / Num(2)) + aumod;
    c.aumax = c.au;
    c.gs = Num(7);
    c.atbasis = rounded((MU + GE + KK) / Num(5));
    c.pabasis = rounded((IN + GE + KK) / Num(5));
    c.fkbasis = rounded((IN + FF + KK) / Num(5));
    // get_initiative below throws unless the base is already a number, so this line must stay
    // ahead of it.
    c.inibasis = c.get_inibasis();
    c.wthresh = c.get_wthresh();
    c.status.initiative = c.get_initiative();
    c.status.bladewall = false;
    c.status.bladestorm = false;
    try {
        c.verifysf();
    } catch (const DataError& e) {
        // The SF came from this archetype: name it beside the table.
        throw DataError(file.shown + ": " + e.what());
    }
    // Comes after verifysf, so an SF struck there brings no bias.
    c.atbias = c.get_atbias();
}

// A beast's values are mostly drawn from its file, where an NPC's are computed from attributes. KO
// is the one attribute set here.
void generate_beast(combatant& c, const std::string& filename) {
    const RuleData& data = c.data();
    Random& rng = c.rng();
    const Located file = data.folders.locate(E_path, filename);
    SectionMap f = beast_readin(file.path, file.shown);
    c.kind = Kind::beast;

    c.name = get_name(f["name"]);
    c.archetype = filename;
    c.desc = get_desc(f["desc"]);

    c.wep.clear();
    for (auto& [number, w] : get_beastwep(rng, f["weapons"]))
        c.wep[WepKey(number)] = std::move(w);

    const Section& vals = f["combatvals"];
    // The lines are read by position up to index 8, so a short section has to fail before the
    // first access.
    if (vals.lines.size() < 9)
        vals.fail("Der Abschnitt \"combatvals\" braucht neun Zeilen, hat aber " +
                  std::to_string(vals.lines.size()) + ".");
    // Each call draws anew, so the order of the calls below, not the order of the lines, decides
    // which value gets which draw.
    auto value = [&](std::size_t pos) { return get_gaussvalue(rng, vals, vals.lines[pos]); };
    c.attributes[Attr::KO] = value(0);
    c.armor = get_beastarmor(rng, vals, vals.lines[7]);
    c.sfs = get_sfs(rng, f["sfs"]);
    c.lep = value(2);
    c.lepmax = c.lep;
    c.au = value(3);
    c.aumax = c.au;
    c.gs = value(8);
    c.inibasis = value(1);
    // The draw can have a fraction, which is cut before the bounds are tested: 2.8 gives 2
    // actions.
    c.numactions = Num::integer(value(4).trunc());
    if (c.numactions->int_value() < -combatant::MAX_COUNT || c.numactions->int_value() > combatant::MAX_COUNT)
        vals.fail(vals.lines[4], "Die Zahl der Aktionen (gezogen: " + c.numactions->str() + ") muss zwischen " +
                                     std::to_string(-combatant::MAX_COUNT) + " und " + std::to_string(combatant::MAX_COUNT) + " liegen.");
    c.pabasis = value(5);
    c.status.initiative = c.get_initiative();
    c.status.bladewall = false;
    c.status.bladestorm = false;
    // Reads KO and the SF, so both must be set by now.
    c.wthresh = c.get_wthresh();
    for (std::int64_t k = 1; k <= 6; ++k)
        c.combatstatus.attacks[k] = true;
}

} // namespace

// A leading underscore marks a beast's file. An empty name is tested first and goes to
// generate_npc.
void combatant::generate(const std::string& filename) {
    if (!filename.empty() && filename[0] == '_')
        generate_beast(*this, filename);
    else
        generate_npc(*this, filename);
}

void combatant::apply_rg(Armor& a) const {
    // The first two levels share a single point: holding both still lowers BE by 1 here.
    if (check_sf("Rüstungsgewöhnung I") || check_sf("Rüstungsgewöhnung II")) a.BE -= Num(1);
    if (check_sf("Rüstungsgewöhnung III")) a.BE -= Num(2);
}

// MU counts twice: MU 12, IN 13 and GE 12 give 49/5 = 9.8, so 10. A BE of 3 leaves 7, or 8 with
// the third armor level, where only the rounded half of 2 is taken off.
Num combatant::get_inibasis() const {
    Num base =
        rounded((attributes[Attr::MU] * Num(2) + attributes[Attr::IN] + attributes[Attr::GE]) / Num(5));
    const Num be = armor ? armor->BE : Num(0.0);
    if (check_sf("Rüstungsgewöhnung III"))
        base -= rounded(be / Num(2));
    else
        base -= be;
    if (check_sf("Kampfreflexe")) base += Num(4);
    if (check_sf("Kampfgespür")) base += Num(2);
    return base;
}

// One die, or two with the ability, so the number of draws depends on the SF.
Num combatant::inidice() {
    Num dice = Num(w6(rng()));
    if (check_sf("Klingentänzer")) dice += Num(w6(rng()));
    return dice;
}

// The roll is added to the base without changing it, so the base can serve again later. An empty
// right hand slot adds nothing.
Num combatant::get_initiative() {
    if (!inibasis.is_num()) throw InternalError("initiative base of a generated fighter is no number");
    Num ini = inibasis.num() + inidice();
    if (const Weapon* right = weapon_at(Slot::right)) ini += right->INI;
    return ini;
}

// KO 13 gives 7, 13 and 20; "Eisern" lifts them to 9, 15 and 22 and wins if both abilities are
// held. get_sp needs three values in rising order.
std::vector<Num> combatant::get_wthresh() const {
    const Num mod = check_sf("Eisern") ? Num(2) : check_sf("Glasknochen") ? Num(-2) : Num(0);
    const Num KO = attributes[Attr::KO];
    return {ceil_int(KO.value() / 2.0) + mod, KO + mod, ceil_int(KO.value() * 1.5) + mod};
}

// Strikes SF whose prerequisites are not met. Since striking one can undo another, the list is
// gone through repeatedly: if X needs Y, Y needs an absent Z and X stands first, the first pass
// strikes Y and the second X.
void combatant::verifysf() {
    if (!sfs) return;
    const std::string file = datapath + sfpreqsfile;
    for (int pass = 0; pass < 4; ++pass) {
        // The loop walks a copy because striking an entry changes the list itself, which would
        // invalidate the iteration.
        const std::vector<std::string> examined = *sfs;
        for (const auto& sf : examined) {
            if (!check_sf(sf)) continue; // removed earlier in this pass
            auto row = data().sfpreqstable.find(sf);
            if (row == data().sfpreqstable.end())
                throw DataError(fmt("In %s gibt es keinen Eintrag \"%s\".", {file, sf}));
            bool met = true;
            // A text column names another SF that must be held; a list column gives an attribute
            // and its minimum. The first one unmet ends the row.
            for (std::size_t col = 0; col < row->second.size() && met; ++col) {
                const Field& preq = row->second[col];
                if (const auto* other = std::get_if<std::string>(&preq)) {
                    met = check_sf(*other);
                    continue;
                }
                const auto& parts = std::get<std::vector<std::string>>(preq);
                // Always throws, so the code after each check can use the parts, the attribute and
                // the minimum without testing again. Columns are counted from 1 in the message.
                auto fail = [&](const std::string& what) {
                    throw DataError(fmt("%s, Eintrag \"%s\", Spalte %s: %s",
                                        {file, sf, Num::integer(static_cast<std::int64_t>(col + 1)), what}));
                };
                if (parts.size() != 2)
                    fail("erwartet wird Eigenschaft;Mindestwert: \"" + field_str(preq) + "\".");
                const auto attr = key_from_name<Attr>(parts[0]);
                if (!attr) fail("\"" + parts[0] + "\" ist keine Eigenschaft.");
                auto minimum = parse_int(parts[1]);
                if (!minimum) fail("\"" + parts[1] + "\" ist keine ganze Zahl.");
                // Reaching the minimum exactly is enough: 12 meets 12.
                met = !(attributes[*attr] < Num::integer(*minimum));
            }
            if (!met) {
                // The writable list is requested only when an entry must go, so a fighter who
                // loses none does not write to the shared one.
                auto& own_sfs = sfs.mut();
                own_sfs.erase(std::remove(own_sfs.begin(), own_sfs.end(), sf), own_sfs.end());
            }
        }
    }
}

// Sums normally distributed draws. Of the graded shield or parrying abilities only the highest one
// held adds a draw, so the number of draws varies with SF and weapons.
Num combatant::get_atbias() {
    double bias = rng().normal(0.0, 0.5);
    if (check_sf("Gegenhalten")) bias += rng().normal(1.5, 0.5);
    const Weapon* lh = weapon_at(Slot::leftholster);
    const Weapon* rh = weapon_at(Slot::rightholster);
    // The pairing counts only with a weapon marked "e" in the right holster; a missing weapon or
    // missing mark makes this false.
    const bool one_handed = rh && rh->hands && *rh->hands == "e";
    if (lh && one_handed && lh->type == "Schild") {
        if (check_sf("Schildkampf II"))
            bias += rng().normal(4.0, 0.5);
        else if (check_sf("Schildkampf I"))
            bias += rng().normal(3.5, 0.5);
        else if (check_sf("Linkhand"))
            bias += rng().normal(2.5, 0.5);
    }
    if (lh && one_handed && lh->type != "Schild" && lh->type != "-") {
        if (check_sf("Parierwaffen II"))
            bias += rng().normal(-4.0, 0.5);
        else if (check_sf("Parierwaffen I"))
            bias += rng().normal(-2.0, 0.5);
    }
    // Means can add up past the limit: 1.5 for "Gegenhalten" and 4.0 for "Schildkampf II" make
    // 5.5, which is cut to 5.
    return Num::real(std::clamp(bias, -5.0, 5.0));
}

} // namespace tharnok
