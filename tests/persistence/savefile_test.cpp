/*
 * Checks the JSON save format from both sides: the bytes that encode_save writes, and what
 * decode_save accepts, adjusts or refuses, down to the wording of the refusal. build_mixed fills
 * an Env's encounter, mixed_doc turns it into JSON once and hands out copies, and the refusal
 * tests damage such a copy and compare what load_error returns. Those edits address fighters,
 * weapons and status entries by their position in the document, so a change to the order or slots
 * in build_mixed shifts what they hit. The closing tests save to and load from real paths and
 * check that a failed save leaves the old content and no stray file.
 */
#include "persistence/savefile.hpp"

#include "persistence/document.hpp"
#include "support/fixture.hpp"
#include "support/tempdir.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tharnok;
using namespace tharnok::testing;

namespace {

// The exact document for "add Hagen 12" and "licht dämmerung". Its bytes are the contract:
// two-space indent, object keys in byte order (so "ATlmod" comes before "ATmod"), umlauts
// unescaped and no newline after the last brace. Number kinds count too: "inibasis" is the text
// "12" as typed, "initiative" the real 12.0 and "ongoing" the whole number 0. A player character's
// status has no "bladewall" key, while an empty "onstore" is written as null.
const std::string HAGEN = R"({
  "combatlist": {
    "combatants": [
      {
        "combatant": {
          "NSC": false,
          "actions": {
            "actions": 1,
            "exactions": 0,
            "exreactions": 0,
            "freeactions": 2,
            "reactions": 1,
            "uactions": 0,
            "ureactions": 0
          },
          "attributes": {
            "CH": 0,
            "FF": 0,
            "GE": 0,
            "IN": 0,
            "KK": 0,
            "KL": 0,
            "KO": 0,
            "MU": 0
          },
          "beast": false,
          "combatstatus": [
            {
              "key": "body",
              "key_type": "str",
              "value": "normal"
            },
            {
              "key": "la",
              "key_type": "str",
              "value": true
            },
            {
              "key": "overall",
              "key_type": "str",
              "value": "normal"
            },
            {
              "key": "posture",
              "key_type": "str",
              "value": "stehend"
            },
            {
              "key": "ra",
              "key_type": "str",
              "value": true
            }
          ],
          "extra": 0,
          "inibasis": "12",
          "mods": {
            "ATlmod": 0,
            "ATmod": 0,
            "ATrmod": 0,
            "PAinimod": 0,
            "PAlmod": 0,
            "PAmod": 0,
            "PArmod": 0,
            "aumod": 0,
            "lepmod": 0,
            "nextmod": 0
          },
          "name": "Hagen",
          "show": true,
          "status": {
            "actionini": 12.0,
            "initiative": 12.0,
            "ongoing": 0,
            "onstore": null,
            "sally": 0,
            "stun": 0,
            "what": ""
          },
          "wep": [],
          "wounds": {
            "ba": 0,
            "br": 0,
            "ko": 0,
            "la": 0,
            "lb": 0,
            "ra": 0,
            "rb": 0,
            "ru": 0
          }
        },
        "slot": 1
      }
    ],
    "debug": false,
    "ground": [],
    "light": "dämmerung",
    "round_counter": 1,
    "set": true
  },
  "format": "tharnok-save",
  "format_version": 1
})";

// An encounter of all three kinds, each with wounds and a pending deferred action,
// a hidden fighter, gaps in the slots and weapons on the ground.
void build_mixed(Env& env) {
    // Fighters go in by ascending slot, 1, 2, 4, 7 and 9, which become positions 0 to 4 of the
    // document's "combatants" list. Tests that edit the JSON use the positions, tests that look at
    // a loaded list use the slots.
    combatlist& l = env.list;
    // A start value with a fraction and a textual extra: both must come back as the text that was
    // given, not as a number.
    combatant& pc = env.add_pc("Hagen", "12.5", Scalar("bk2"));
    pc.wounds[Zone::ko] = Num(1);
    // A player character's long action carries nothing to run at its end, hence nullopt. Started
    // with 3, it is saved with 2 still to go, the figure the round-trip test expects.
    pc.do_ongoing("Zaubern", Num(3), std::nullopt);
    combatant& nsc = Build::mercenary("Söldner").into(l, 2);
    nsc.wounds[Zone::ra] = Num(2);
    nsc.mods[Mod::ATrmod] = Num(-2);
    // Appears in the document as action "equip_weapon", with .to under "weapon" and .from under
    // "switchweapon". The reader takes only a hand for the first and only a holster or the side
    // for the second, so left and side are a valid pair.
    nsc.do_ongoing("Waffe ziehen", Num(2),
                   EquipWeapon{.to = Slot::left, .from = Slot::side});
    combatant& archer = Build::mercenary("Schütze").into(l, 4);
    archer.lep = Num(17.5);
    // The shot names its shooter by slot, and that number has to match the slot the archer was put
    // in: the reader refuses a shot whose "fighter" slot holds no non-player character.
    archer.do_ongoing("Fernkampf", Num(3),
                      Shot{.fighter = 4, .distance = Num(20), .size = "m", .call = Num(0), .mod = Num(2)});
    // Ten natural weapons are the smallest number that tells text order from number order, because
    // "10" sorts between "1" and "2". KeyedEntriesRunIntegersFirstInTextOrder depends on it.
    combatant& wolf = Build::biter("Wolf", 10).into(l, 7);
    wolf.wounds[Zone::rb] = Num(1);
    // One used-up attack among the wolf's flags, so that a reader which merely reset them all to
    // one value would be noticed.
    wolf.combatstatus.attacks[3] = false;
    wolf.do_ongoing("Orientierung", Num(2), Orient{});
    combatant& gone = Build::mercenary("Flüchtling").into(l, 9);
    gone.show = false;
    // The same weapon twice, with another between: the ground is an ordered list with duplicates,
    // and neither sorting nor merging may creep in.
    l.ground = {"Schwert", "Dolch", "Schwert"};
    // Light may also be a modifier written as text; "-3" must stay a string, since the reader
    // refuses a number in this field.
    l.light = "-3";
    l.round_counter = 4;
    l.debug = true;
}

json mixed_doc() {
    // The encounter is built and encoded on the first call only. The return is by value, so each
    // caller damages its own copy and the shared document stays whole for the next case.
    static const json doc = [] {
        Env env;
        build_mixed(env);
        return json::parse(encode_save(env.list));
    }();
    return doc;
}

// Gives the refusal message of a text, or "(loaded)" when it was accepted, so that a missing
// refusal shows up as a plain mismatch of strings. Only PersistenceError counts as a refusal; an
// exception outside that type leaves the function and fails the test.
std::string load_error(const std::string& text) {
    Env env;
    try {
        decode_save(text, env.services);
    } catch (const PersistenceError& e) {
        return e.what();
    }
    return "(loaded)";
}

// Here i is the position in the list, not the slot: 2 is the archer in slot 4 and 3 the wolf in
// slot 7. The result refers into doc, so edits through it change the document itself, and it must
// not be used after the "combatants" list has grown.
json& fighter_json(json& doc, std::size_t i) { return doc["combatlist"]["combatants"][i]["combatant"]; }

} // namespace

// Goes the whole way from typed commands to a file and back, so a change in a command's effect, in
// the writer or in the reader breaks it. The last check encodes the loaded list again, which
// catches values that were read but altered on the way.
TEST(SaveFile, WorkedExampleIsWrittenByteForByteAndReadsBack) {
    Env env;
    env.run("add Hagen 12");
    env.run("licht dämmerung");
    TempDir dir;
    const std::string path = in_dir(dir, "hagen.thk");
    save_combatlist(path, env.list);
    EXPECT_EQ(read_file(path), HAGEN);

    combatlist loaded = load_combatlist(path, env.services);
    ASSERT_EQ(loaded.combatants.size(), 1u);
    const combatant& h = loaded.combatants.edit(1);
    EXPECT_EQ(h.name, "Hagen");
    EXPECT_TRUE(h.inibasis.is("12"));
    EXPECT_TRUE(h.status.initiative.same(Num(12.0)));
    EXPECT_FALSE(h.status.bladewall.has_value());
    EXPECT_FALSE(h.status.onstore.has_value());
    // belongs_to compares against an address. The list came out of load_combatlist by value, so
    // this checks that the fighter is tied to the list as it stands here and not to one that
    // existed during loading.
    EXPECT_TRUE(h.belongs_to(&loaded));
    EXPECT_EQ(encode_save(loaded), HAGEN);
}

// Comparing texts alone would miss a value that both writer and reader treat wrongly in the same
// way. Therefore the loaded fields are also compared with known values and with the fighters still
// in env, and finally both encounters are played on side by side.
TEST(SaveFile, AllKindsSurviveSaveLoadSaveByteForByte) {
    Env env;
    build_mixed(env);
    const std::string first = encode_save(env.list);
    combatlist loaded = decode_save(first, env.services);
    EXPECT_EQ(encode_save(loaded), first);
    // Another pass through reader and writer: the text must have settled after the first save and
    // not drift with each further one.
    EXPECT_EQ(encode_save(decode_save(encode_save(loaded), env.services)), first);

    EXPECT_EQ(loaded.light, "-3");
    EXPECT_EQ(loaded.round_counter, 4);
    EXPECT_TRUE(loaded.debug);
    EXPECT_EQ(loaded.ground, (std::vector<std::string>{"Schwert", "Dolch", "Schwert"}));
    EXPECT_FALSE(loaded.combatants.at(9).show);
    const combatant& pc = loaded.combatants.edit(1);
    EXPECT_TRUE(pc.extra.is("bk2"));
    EXPECT_TRUE(pc.inibasis.is("12.5"));
    EXPECT_TRUE(pc.wounds[Zone::ko].same(Num(1)));
    EXPECT_TRUE(pc.status.ongoing.same(Num(2)));
    EXPECT_TRUE(pc.wep.empty());
    const combatant& nsc = loaded.combatants.edit(2);
    EXPECT_TRUE(nsc.gs->same(Num(7)));
    EXPECT_TRUE(nsc.lep->same(Num(30.0)));
    EXPECT_EQ(nsc.wep, env.fighter(2).wep);
    EXPECT_EQ(nsc.armor, env.fighter(2).armor);
    // Keys a weapon variant lacks must load as absent, not as zero. The ranged weapon at the side
    // has no "WM", the close weapon in the right hand has a "TPKK", and the wolf's bite further
    // down has none.
    EXPECT_FALSE(nsc.wep.at(Slot::side).WM.has_value());
    EXPECT_TRUE(nsc.wep.at(Slot::right).TPKK.has_value());
    EXPECT_EQ(nsc.status.onstore, env.fighter(2).status.onstore);
    EXPECT_EQ(loaded.combatants.at(4).status.onstore, env.fighter(4).status.onstore);
    const combatant& wolf = loaded.combatants.edit(7);
    EXPECT_EQ(wolf.combatstatus, env.fighter(7).combatstatus);
    EXPECT_EQ(wolf.wep, env.fighter(7).wep);
    EXPECT_FALSE(wolf.wep.at(WepKey(std::int64_t{1})).TPKK.has_value());
    EXPECT_TRUE(std::holds_alternative<Orient>(*wolf.status.onstore));
    for (const auto& [slot, c] : loaded.combatants)
        EXPECT_TRUE(c.belongs_to(&loaded));

    // The loaded encounter behaves as the saved one: same lines, same state after.
    auto run = [&](combatlist& l, const char* line) {
        // Both encounters write to the same env.out, so the lines are cleared before and taken
        // after each command. That keeps the comparison below independent of which of its two
        // arguments the compiler evaluates first.
        env.out.lines.clear();
        try {
            l.process(line);
        } catch (const std::exception& e) {
            // A command that throws becomes an output line. If it is refused in one encounter it
            // has to be refused in the other with the same reason, and the run goes on.
            env.out.line(std::string("abgebrochen: ") + e.what());
        }
        return env.out.take();
    };
    // The commands touch the fighters with deferred actions and move the rounds on three times, so
    // the restored waiting actions are put to use and not just compared as data.
    for (const char* line : {"1 aktion", "ini2 -3", "2 aktion", "kr", "4 reaktion", "kr", "kr"})
        EXPECT_EQ(run(loaded, line), run(env.list, line)) << line;
    EXPECT_EQ(encode_save(loaded), encode_save(env.list));
}

// The order of keyed entries is part of the byte-for-byte promise: whole-number keys come before
// text keys, and within each group the keys are sorted as text.
TEST(SaveFile, KeyedEntriesRunIntegersFirstInTextOrder) {
    json doc = mixed_doc();
    std::vector<std::string> keys;
    for (const auto& e : doc["combatlist"]["combatants"][3]["combatant"]["wep"]) {
        EXPECT_EQ(e["key_type"], "int");
        // dump() keeps the two kinds of key apart: a whole number gives 1, a text gives "body"
        // with its quotes. The combatstatus list below mixes both and is compared in that form.
        keys.push_back(e["key"].dump());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    std::vector<std::string> cs;
    for (const auto& e : doc["combatlist"]["combatants"][3]["combatant"]["combatstatus"])
        cs.push_back(e["key"].dump());
    EXPECT_EQ(cs, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "\"body\"", "\"la\"", "\"overall\"",
                                            "\"posture\"", "\"ra\""}));
    // Presence of each optional weapon key follows the variant.
    const json& side = doc["combatlist"]["combatants"][1]["combatant"]["wep"][4];
    // Position 4 is the side because the five slots sort as left, leftholster, right,
    // rightholster, side.
    EXPECT_EQ(side["key"], "side");
    // An optional key that does not apply is left out altogether instead of being written as null.
    EXPECT_FALSE(side["value"].contains("WM"));
    EXPECT_TRUE(side["value"].contains("TP+"));
    // Within one list each number keeps its own kind: 1 stays whole and 4.0 keeps its fraction.
    // Writing both alike would change the bytes of a saved file.
    EXPECT_EQ(side["value"]["TP"].dump(), "[1,4.0]");
}

TEST(SaveFile, NewFighterAfterLoadWithGapsTakesTheSlotAboveTheHighest) {
    Env env;
    build_mixed(env); // slots 1, 2, 4, 7, 9
    combatlist loaded = decode_save(encode_save(env.list), env.services);
    loaded.process("add Kunar 8");
    // The highest slot is 9, so Kunar gets 10. Neither the first gap (3) nor the count plus one
    // (6) is right: fighters are addressed by slot, and the gaps have to survive loading.
    ASSERT_EQ(loaded.combatants.size(), 6u);
    EXPECT_EQ(loaded.combatants.at(10).name, "Kunar");
    for (std::int64_t slot : {1, 2, 4, 7, 9})
        EXPECT_EQ(loaded.combatants.at(slot).name, env.fighter(slot).name) << slot;
}

// The limits of tolerance: unknown keys are passed over at the top level, in the encounter, in a
// fighter and in a weapon, while missing or loosely typed values are accepted only in certain
// fields. Each edit alone must be harmless, as all of them are loaded together.
TEST(SaveFile, SoundOddDocumentsAreAccepted) {
    json doc = mixed_doc();
    // Versions are compared as numbers, so 1.0 counts as 1; the refusal cases further down show
    // that 1.5 and the text "1" do not.
    doc["format_version"] = 1.0;
    doc["kommentar"] = "von Hand bearbeitet";
    doc["combatlist"]["round_counter"] = 2.9; // truncated
    // A slot may be text with white space around the number. This moves Hagen from slot 1 to slot
    // 3, which is a gap in build_mixed, so he displaces nobody.
    doc["combatlist"]["combatants"][0]["slot"] = " 3 ";
    doc["combatlist"]["extra"] = json::array();
    fighter_json(doc, 0)["lieblingsfarbe"] = "blau";
    // A status without "onstore" is read as one with nothing pending, though other status keys
    // such as "initiative" are required.
    fighter_json(doc, 0)["status"].erase("onstore");
    fighter_json(doc, 1)["wep"][0]["value"]["notiz"] = 1;
    // A missing "debug" reads as false. The "set" below is a non-empty text and reads as true,
    // whatever the word says.
    doc["combatlist"].erase("debug");
    doc["combatlist"]["set"] = "ja";
    // A later entry with the same slot replaces the earlier one.
    json copy = doc["combatlist"]["combatants"][1];
    // The copy still carries slot 2, so the document now holds that slot twice, first as "Söldner"
    // and last as "Ersatz".
    copy["combatant"]["name"] = "Ersatz";
    doc["combatlist"]["combatants"].push_back(copy);
    Env env;
    combatlist l = decode_save(doc.dump(), env.services);
    EXPECT_EQ(l.round_counter, 2);
    EXPECT_FALSE(l.debug);
    EXPECT_TRUE(l.set);
    EXPECT_EQ(l.combatants.at(3).name, "Hagen");
    EXPECT_FALSE(l.combatants.count(1));
    EXPECT_EQ(l.combatants.at(2).name, "Ersatz");
}

TEST(SaveFile, BeastsThatOddBeastFilesGiveLoadAgain) {
    // A spread on the actions line can draw fewer than 0; the dice count of a bite
    // is taken as the file gives it (the damage roll refuses it).
    Env env;
    combatant& slow = Build::biter("Schnecke", 1).into(env.list, 1);
    // refresh_actions carries numactions over into the actions entry "actions", which is why -1 is
    // expected there after loading. A reader that insisted on at least 0 would refuse an encounter
    // that play itself produced.
    slow.numactions = Num(-1);
    slow.wep.mut().at(WepKey(std::int64_t{1})).TP = {Num(-1), Num(3)};
    slow.refresh_actions();
    const std::string text = encode_save(env.list);
    combatlist loaded = decode_save(text, env.services);
    EXPECT_EQ(encode_save(loaded), text);
    EXPECT_TRUE(loaded.combatants.at(1).actions.at("actions").same(Num(-1)));
    // A beast without any natural weapon (no beast file gives one) has no overview row.
    Build::biter("Qualle", 0).into(env.list, 2);
    // The writer lets such a beast through and the reader stops it. The snail from above is still
    // in the list and is sound, so the message can only come from the beast in slot 2.
    EXPECT_EQ(load_error(encode_save(env.list)),
              "Ungültiger Tharnok-Spielstand: Field 'wep' of a beast must hold at least one natural weapon.");
}

TEST(SaveFile, FlagsAndWholeNumbersAreReadAsTheFormatSays) {
    // "debug" and "set" are false only for false, null, zero and empty values.
    const std::vector<std::pair<json, bool>> flags = {
        {false, false},         {nullptr, false},         {0, false},        {0.0, false}, {"", false},
        {json::array(), false}, {json::object(), false},  {true, true},      {-0.5, true}, {"0", true},
        {"false", true},        {json::array({0}), true}, {{{"a", 0}}, true}};
    for (const auto& [value, expected] : flags) {
        json doc = mixed_doc();
        doc["combatlist"]["debug"] = value;
        doc["combatlist"]["set"] = value;
        Env env;
        combatlist l = decode_save(doc.dump(), env.services);
        EXPECT_EQ(l.debug, expected) << value.dump();
        EXPECT_EQ(l.set, expected) << value.dump();
    }
    // A real is cut toward zero; a text may carry a sign and white space.
    const std::vector<std::pair<json, std::int64_t>> wholes = {{4.99, 4},  {"+4", 4},  {"\t 4\n", 4},
                                                               {-1.9, -1}, {"-1", -1}, {" -3 ", -3}};
    for (const auto& [key, expected] : wholes) {
        json doc = mixed_doc();
        // Appended after the wolf's own entries with the value false. For 4.99, cut to 4, it meets
        // an existing key 4 and must win; for -1.9, cut to -1, it adds a key the wolf did not
        // have, which is accepted.
        fighter_json(doc, 3)["combatstatus"].push_back({{"key", key}, {"key_type", "int"}, {"value", false}});
        Env env;
        combatlist l = decode_save(doc.dump(), env.services);
        const auto& attacks = l.combatants.at(7).combatstatus.attacks;
        // Finding the key proves nothing for 4, which the document already had. The value false
        // shows that the appended entry was read under this number.
        EXPECT_TRUE(attacks.count(expected) && !attacks.at(expected)) << key.dump();
    }
    // A real such as 4.99 is cut, but the text "4.0" is refused: text has to be a whole number
    // apart from sign and surrounding white space. An empty text, a boolean and a list are no keys
    // either, and the message quotes the key as it stands in the JSON.
    for (const json& key : {json("4.0"), json("4 4"), json(""), json(true), json::array({4})}) {
        json doc = mixed_doc();
        fighter_json(doc, 3)["combatstatus"].push_back({{"key", key}, {"key_type", "int"}, {"value", false}});
        EXPECT_EQ(load_error(doc.dump()),
                  "Ungültiger Tharnok-Spielstand: A key of field 'combatstatus' must be "
                  "a whole number (found " +
                      key.dump() + ").");
    }
    // A later entry with the same key replaces the earlier one.
    json doc = mixed_doc();
    fighter_json(doc, 0)["combatstatus"].push_back(
        {{"key", "posture"}, {"key_type", "str"}, {"value", "kniend"}});
    Env env;
    EXPECT_EQ(decode_save(doc.dump(), env.services).combatants.at(1).combatstatus.posture, Posture::kneeling);
}

// The reader works in steps and names the first that fails: encoding, empty file, JSON syntax with
// nesting and number range, an object at the top, "format", "format_version", the encounter and
// then its fields. So {"a": 1e400} is reported for its number, although its format is missing too.
TEST(SaveFile, ReadingStepsRefuseWithTheirMessages) {
    // Given when the text does not even begin like JSON, as with "Kampf", "Infinity" or a leading
    // NUL byte. A text that does begin like JSON gets the message below instead, since telling the
    // user about an old format would mislead them.
    const std::string old = "Die Datei ist kein JSON-Spielstand; Spielstände im alten Tharnok-Format (vor JSON) "
                            "werden nicht mehr unterstützt. Bitte einen JSON-Spielstand verwenden.";
    // Also covers what follows a complete document. Those cases build their strings with an
    // explicit length or by appending '\0', because a plain literal would end at the NUL byte and
    // the trailing part would never reach the reader.
    const std::string damaged = "Die Datei enthält kein gültiges JSON.";
    // The pairs sit close to the limits. The outer object is level 1, so 99 nested lists make 100
    // levels and pass on to the format check, while 100 lists make 101 and are refused. A number
    // out of range is quoted up to 40 characters: of fifty sevens, forty appear, followed by an
    // ellipsis. With duplicate keys the last one counts, so format "x" is overridden and version 2
    // is refused. A byte order mark is skipped, and alone with white space it still counts as an
    // empty file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"a\": \"\xff\"}", "Die Datei ist kein UTF-8-kodierter Tharnok-JSON-Spielstand."},
        {"{\"a\": \"\xed\xa0\x80\"}", "Die Datei ist kein UTF-8-kodierter Tharnok-JSON-Spielstand."},
        {"", "Die Datei ist leer."},
        {"  \n\t\r\n ", "Die Datei ist leer."},
        {"Kampf", old},
        {"(dp0\nS'light'\n", old},
        {"{ garbage", "Die Datei enthält kein gültiges JSON."},
        {"\f{ garbage", "Die Datei enthält kein gültiges JSON."},
        {"{\"a\": NaN}", "Die Datei enthält kein gültiges JSON."},
        {"{\"a\": \"\\ud800\"}", "Die Datei enthält kein gültiges JSON."},
        {"Infinity", old},
        // A text that begins like a JSON value is damaged JSON, whatever its first character.
        {"[1, 2", damaged},
        {"\"tharnok-save", damaged},
        {"-", damaged},
        {"12 13", damaged},
        // Nothing may follow the document, not even after a NUL byte.
        {std::string(R"({"format": "tharnok-save"})") + '\0' + "Müll", damaged},
        {std::string("{}\0", 3), damaged},
        {std::string("\0{}", 3), old},
        {"\xEF\xBB\xBF \n", "Die Datei ist leer."},
        {"\xEF\xBB\xBF{}", "Unbekanntes Tharnok-Spielstandformat."},
        // Valid JSON that a document cannot hold without damage.
        {"{\"a\": 1e400}", "Die Zahl 1e400 in der Datei liegt außerhalb des darstellbaren Bereichs."},
        {"{\"a\": -99999999999999999999}",
         "Die Zahl -99999999999999999999 in der Datei liegt außerhalb des darstellbaren Bereichs."},
        {"{\"a\": " + std::string(50, '7') + "}",
         "Die Zahl " + std::string(40, '7') + "… in der Datei liegt außerhalb des darstellbaren Bereichs."},
        {"{\"a\": " + std::string(99, '[') + std::string(99, ']') + "}",
         "Unbekanntes Tharnok-Spielstandformat."},
        {"{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}",
         "Die Datei ist zu tief verschachtelt (mehr als 100 Ebenen)."},
        {"{\"a\": " + std::string(1000000, '['),
         "Die Datei ist zu tief verschachtelt (mehr als 100 Ebenen)."},
        {"{\"a\": [} " + std::string(1000, '['), "Die Datei enthält kein gültiges JSON."},
        {"[1, 2]", "Der Spielstand muss ein JSON-Objekt enthalten."},
        {"\"tharnok-save\"", "Der Spielstand muss ein JSON-Objekt enthalten."},
        {"{}", "Unbekanntes Tharnok-Spielstandformat."},
        {R"({"format": "other", "format_version": 1})", "Unbekanntes Tharnok-Spielstandformat."},
        {R"({"format": "tharnok-save"})", "Nicht unterstützte Spielstandversion: (fehlt)"},
        {R"({"format": "tharnok-save", "format_version": 2})", "Nicht unterstützte Spielstandversion: 2"},
        {R"({"format": "x", "format": "tharnok-save", "format_version": 1, "format_version": 2})",
         "Nicht unterstützte Spielstandversion: 2"},
        {R"({"format": "tharnok-save", "format_version": {"v": [1]}})",
         "Nicht unterstützte Spielstandversion: {\"v\":[1]}"},
        {R"({"format": "tharnok-save", "format_version": 1.5})", "Nicht unterstützte Spielstandversion: 1.5"},
        {R"({"format": "tharnok-save", "format_version": "1"})", "Nicht unterstützte Spielstandversion: 1"},
        {R"({"format": "tharnok-save", "format_version": 1})", "Im Spielstand fehlt der Kampfstatus."},
        {R"({"format": "tharnok-save", "format_version": 1.0, "combatlist": {}})",
         "Ungültiger Tharnok-Spielstand: Combat list field 'light' is missing."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(load_error(text), message) << text;
}

TEST(SaveFile, CombatListDetailsAreReported) {
    using Edit = std::function<void(json&)>;
    // Each edit receives the "combatlist" object of a fresh document, and the detail is the
    // message without its common prefix. For the archer's shot, slot 1 holds a player character
    // and slot 5 is a gap; both give the same message, because only a non-player character can be
    // the shooter.
    const std::vector<std::pair<Edit, std::string>> cases = {
        {[](json& cl) { cl = json::array(); }, "Combat list data must be an object."},
        {[](json& cl) { cl.erase("round_counter"); }, "Combat list field 'round_counter' is missing."},
        {[](json& cl) { cl.erase("combatants"); }, "Combat list field 'combatants' is missing."},
        {[](json& cl) { cl["light"] = 3; }, "Combat list field 'light' must be a string."},
        {[](json& cl) { cl["light"] = "finster"; },
         "Combat list field 'light' names no known light condition: 'finster'."},
        {[](json& cl) {
             // Two faults at once: "combatants" has to be reported before "ground".
             cl["combatants"] = json::object();
             cl["ground"] = 1;
         },
         "Combat list field 'combatants' must be a list."},
        {[](json& cl) { cl["ground"] = "Schwert"; }, "Combat list field 'ground' must be a list."},
        {[](json& cl) {
             // Braces around a text and a number become a JSON list. The fault is thus the element
             // 1 inside a list, unlike the case above, where "ground" is no list at all.
             cl["ground"] = {"Schwert", 1};
         },
         "Combat list field 'ground' must be a list of strings."},
        {[](json& cl) { cl["round_counter"] = "vier"; },
         "Combat list field 'round_counter' must be a whole number (found \"vier\")."},
        {[](json& cl) { cl["round_counter"] = 0; },
         "Combat list field 'round_counter' must lie between 1 and 1000000000."},
        {[](json& cl) { cl["combatants"][0] = 5; }, "Combat list contains an invalid combatant entry."},
        {[](json& cl) { cl["combatants"][0].erase("slot"); },
         "Combat list contains an incomplete combatant entry."},
        {[](json& cl) { cl["combatants"][0].erase("combatant"); },
         "Combat list contains an incomplete combatant entry."},
        {[](json& cl) { cl["combatants"][0]["slot"] = "eins"; },
         "A combatant entry's 'slot' must be a whole number (found \"eins\")."},
        {[](json& cl) { cl["combatants"][0]["slot"] = 0; },
         "A combatant entry's 'slot' must lie between 1 and 1000000 (found 0)."},
        {[](json& cl) { cl["combatants"][0]["slot"] = 1e12; },
         "A combatant entry's 'slot' must lie between 1 and 1000000 (found 1000000000000)."},
        {[](json& cl) { cl["combatants"][2]["combatant"]["status"]["onstore"]["fighter"] = 1; },
         "Deferred combat action 'resolve_ranged' of slot 4 names slot 1, which holds no "
         "non-player character."},
        {[](json& cl) { cl["combatants"][2]["combatant"]["status"]["onstore"]["fighter"] = 5; },
         "Deferred combat action 'resolve_ranged' of slot 4 names slot 5, which holds no "
         "non-player character."},
    };
    for (const auto& [edit, detail] : cases) {
        // A fresh copy for each case; with a shared document, the fault of one case would still be
        // there and hide the next.
        json doc = mixed_doc();
        edit(doc["combatlist"]);
        EXPECT_EQ(load_error(doc.dump()), "Ungültiger Tharnok-Spielstand: " + detail) << detail;
    }
}

TEST(SaveFile, TheFormatsOwnFaultsAreNamedBeforeFurtherOnes) {
    // Each edit makes two faults: one the format lists and one found by the further
    // checks, placed earlier in the document; the format's own fault is named.
    using Edit = std::function<void(json&)>;
    const std::vector<std::pair<Edit, std::string>> cases = {
        {[](json& cl) {
             // An unknown light name is only found by the further checks, so the wrong type of
             // "ground" is named even though "light" is read from an earlier place.
             cl["light"] = "finster";
             cl["ground"] = 1;
         },
         "Combat list field 'ground' must be a list."},
        {[](json& cl) {
             cl["light"] = "finster";
             cl["round_counter"] = "vier";
         },
         "Combat list field 'round_counter' must be a whole number (found \"vier\")."},
        {[](json& cl) {
             // The order holds across fighters too. The first entry's slot 0 is a number out of
             // range, the second entry's "zwei" is no number at all, and the second is named. All
             // entries have to pass the basic checks before the range of any slot matters.
             cl["combatants"][0]["slot"] = 0;
             cl["combatants"][1]["slot"] = "zwei";
         },
         "A combatant entry's 'slot' must be a whole number (found \"zwei\")."},
        {[](json& cl) {
             cl["combatants"][0]["combatant"]["name"] = 7;
             cl["combatants"][3].erase("combatant");
         },
         "Combat list contains an incomplete combatant entry."},
        {[](json& cl) {
             // Within one fighter, the shape of "status" goes before the type of "lep".
             json& f = cl["combatants"][1]["combatant"];
             f["lep"] = "viel";
             f["status"] = json::array();
         },
         "Combatant status must be an object."},
        {[](json& cl) {
             json& f = cl["combatants"][1]["combatant"];
             // A deferred action missing one of its own keys is the format's fault, a status
             // without "initiative" one of the further ones, although the action sits inside that
             // same status.
             f["status"].erase("initiative");
             f["status"]["onstore"].erase("switchweapon");
         },
         "Deferred combat action 'equip_weapon' is missing 'switchweapon'."},
        {[](json& cl) {
             // A player character written by hand with empty mappings.
             json& f = cl["combatants"][0]["combatant"];
             // Empty mappings lack required keys, which the further checks would report. The float
             // key type in "wep" is the format's own fault and has to win over all five of them.
             for (const char* k : {"status", "wounds", "mods", "actions", "attributes"})
                 f[k] = json::object();
             // The outer braces give a list, the inner ones its single entry with three keys.
             f["wep"] = {{{"key", 1}, {"key_type", "float"}, {"value", 0}}};
         },
         "Field 'wep' contains an unsupported key type."},
    };
    for (const auto& [edit, detail] : cases) {
        json doc = mixed_doc();
        edit(doc["combatlist"]);
        EXPECT_EQ(load_error(doc.dump()), "Ungültiger Tharnok-Spielstand: " + detail) << detail;
    }
}

TEST(SaveFile, FighterDetailsAreReported) {
    // Index 0 is the player character, 1 a non-player character with a pending draw,
    // 2 an archer with a pending shot, 3 the beast with a pending orientation. A
    // non-player character's weapons run left, leftholster, right, rightholster, side.
    using Edit = std::function<void(json&)>;
    // One damaged fighter: fighter is the position that fighter_json takes, not the slot, and
    // detail is the message without the prefix common to all of them.
    struct Case {
        std::size_t fighter;
        Edit edit;
        std::string detail;
    };
    // Positions inside a fighter follow the writer's key order. In the player character's
    // "combatstatus" 2 is "overall", 3 "posture" and 4 "ra"; in the beast's, position 2 is attack
    // 3. The bound of 10^17 is probed closely: reals near it are 16 apart, so
    // 1.0000000000000001e17 is stored as the bound plus 16, the next real above it, and the whole
    // number 100000000000000001 lies one above.
    const std::vector<Case> cases = {
        {0, [](json& f) { f = "Hagen"; }, "Combatant data must be an object."},
        {0, [](json& f) { f.erase("wep"); }, "Combatant field 'wep' is missing."},
        {0, [](json& f) { f.erase("NSC"); }, "Combatant field 'NSC' is missing."},
        {0, [](json& f) { f.erase("attributes"); }, "Combatant field 'attributes' is missing."},
        {0, [](json& f) { f["status"] = json::array(); }, "Combatant status must be an object."},
        {0, [](json& f) { f["wep"] = json::object(); }, "Field 'wep' must be a list."},
        {0, [](json& f) { f["wep"] = {1}; }, "Field 'wep' contains an invalid mapping entry."},
        {0, [](json& f) { f["combatstatus"][0].erase("value"); },
         "Field 'combatstatus' contains an incomplete mapping entry."},
        {3, [](json& f) { f["wep"][0]["key_type"] = "float"; },
         "Field 'wep' contains an unsupported key type."},
        {3, [](json& f) { f["wep"][0]["key"] = "x"; },
         "A key of field 'wep' must be a whole number (found \"x\")."},
        {0, [](json& f) { f["status"]["onstore"] = 0; }, "Deferred combat action must be an object."},
        {1, [](json& f) { f["status"]["onstore"]["action"] = "fly"; },
         "Unsupported deferred combat action 'fly'."},
        {1, [](json& f) { f["status"]["onstore"].erase("action"); },
         "Unsupported deferred combat action '(missing)'."},
        {1, [](json& f) { f["status"]["onstore"].erase("switchweapon"); },
         "Deferred combat action 'equip_weapon' is missing 'switchweapon'."},
        {2, [](json& f) { f["status"]["onstore"].erase("hitzone"); },
         "Deferred combat action 'resolve_ranged' is missing 'hitzone'."},
        // Beyond the format's own checks: what the rules could not run on.
        {1,
         [](json& f) {
             // Double braces around a text pair give an object, {"hand": "left"}, so this is a
             // wrong type; the cases after it use values of the right type that name no valid
             // place.
             f["status"]["onstore"]["weapon"] = {{"hand", "left"}};
         },
         "Deferred combat action 'equip_weapon' field 'weapon' must be a string or a number."},
        {1, [](json& f) { f["status"]["onstore"]["weapon"] = "side"; },
         "Deferred combat action 'equip_weapon' field 'weapon' must be 'right' or 'left'."},
        {1, [](json& f) { f["status"]["onstore"]["switchweapon"] = "left"; },
         "Deferred combat action 'equip_weapon' field 'switchweapon' must be 'rightholster', "
         "'leftholster' or "
         "'side'."},
        {2, [](json& f) { f["status"]["onstore"]["size"] = "riesig"; },
         "Deferred combat action 'resolve_ranged' field 'size' must be a target size such as 'm'."},
        {2, [](json& f) { f["status"]["onstore"]["hitzone"] = "nase"; },
         "Deferred combat action 'resolve_ranged' field 'hitzone' must be 0 or a hit zone such as "
         "'ko'."},
        {2, [](json& f) { f["status"]["onstore"]["distance"] = "weit"; },
         "Deferred combat action 'resolve_ranged' field 'distance' must be a number of at least "
         "0."},
        {2, [](json& f) { f["status"]["onstore"]["fighter"] = 4.0; },
         "Deferred combat action 'resolve_ranged' field 'fighter' must be a slot number."},
        {2, [](json& f) { f["status"]["onstore"]["call"] = -1; },
         "Deferred combat action 'resolve_ranged' field 'call' must be a number of at least 0."},
        {2, [](json& f) { f["status"]["onstore"]["mod"] = "viel"; },
         "Deferred combat action 'resolve_ranged' field 'mod' must be a number."},
        {1, [](json& f) { f["status"]["onstore"]["switchweapon"] = 3; },
         "Deferred combat action 'equip_weapon' field 'switchweapon' must be 'rightholster', 'leftholster' or "
         "'side'."},
        // A key the action does not know is kept, but only as a text or a number.
        {3,
         [](json& f) {
             // Two numbers in braces give a list. Extra keys are carried through a load and save,
             // but only as a text or a number.
             f["status"]["onstore"]["quelle"] = {1, 2};
         },
         "Deferred combat action 'orient' field 'quelle' must be a string or a number."},
        {0,
         [](json& f) {
             // Who may have something pending depends on the kind of fighter: an orientation is
             // complete without further keys, yet a player character cannot hold one.
             f["status"]["onstore"] = {{"action", "orient"}};
         },
         "Deferred combat action 'orient' cannot be pending for a player character."},
        {3,
         [](json& f) {
             // The action is sound in itself, with a hand and the side. It is refused only because
             // a beast has no weapon to draw.
             f["status"]["onstore"] = {
                 {"action", "equip_weapon"}, {"weapon", "right"}, {"switchweapon", "side"}};
         },
         "Deferred combat action 'equip_weapon' cannot be pending for a beast."},
        {0, [](json& f) { f["NSC"] = "nein"; }, "Combatant field 'NSC' must be a boolean."},
        {3, [](json& f) { f["NSC"] = false; }, "Combatant field 'NSC' must be true for a beast."},
        {0, [](json& f) { f["name"] = 7; }, "Combatant field 'name' must be a string."},
        {0, [](json& f) { f["extra"] = true; }, "Combatant field 'extra' must be a string or a number."},
        {1, [](json& f) { f["inibasis"] = "11"; }, "Combatant field 'inibasis' must be a number."},
        {1, [](json& f) { f["lep"] = "viel"; }, "Combatant field 'lep' must be a number."},
        // Beyond ±10^17 the rules' sums and the overview's cells would leave the whole
        // numbers: reals and whole numbers alike, wherever a fighter holds them.
        {1, [](json& f) { f["lep"] = 18446744073709551615u; },
         "Combatant field 'lep' must lie between -100000000000000000 and 100000000000000000."},
        {1, [](json& f) { f["lep"] = 1.0000000000000001e17; },
         "Combatant field 'lep' must lie between -100000000000000000 and 100000000000000000."},
        {0, [](json& f) { f["status"]["initiative"] = -1e308; },
         "Combatant status field 'initiative' must lie between -100000000000000000 and 100000000000000000."},
        {0, [](json& f) { f["mods"]["nextmod"] = 100000000000000001; },
         "Combatant field 'mods' entry 'nextmod' must lie between -100000000000000000 and 100000000000000000."},
        {1, [](json& f) { f["wep"][2]["value"]["WM"] = {0, 5e200}; },
         "Weapon 'right' field 'WM' must lie between -100000000000000000 and 100000000000000000."},
        {1, [](json& f) { f.erase("lep"); },
         "Combatant field 'lep' is missing; a non-player character needs it."},
        {1, [](json& f) { f.erase("skills"); },
         "Combatant field 'skills' is missing; a non-player character needs it."},
        {3, [](json& f) { f.erase("numactions"); },
         "Combatant field 'numactions' is missing; a beast needs it."},
        {3, [](json& f) { f["numactions"] = 2000000; },
         "Combatant field 'numactions' must lie between -10000 and 10000."},
        {0, [](json& f) { f["actions"]["actions"] = 5000000; },
         "Combatant field 'actions' entry 'actions' must lie between -10000 and 10000."},
        {0, [](json& f) { f["actions"].erase("ureactions"); },
         "Combatant field 'actions' is missing key 'ureactions'."},
        {0, [](json& f) { f["wounds"].erase("ko"); }, "Combatant field 'wounds' is missing key 'ko'."},
        {0, [](json& f) { f["wounds"]["ko"] = nullptr; },
         "Combatant field 'wounds' entry 'ko' must be a number."},
        {0, [](json& f) { f["mods"].erase("nextmod"); }, "Combatant field 'mods' is missing key 'nextmod'."},
        {0, [](json& f) { f["attributes"] = json::array(); },
         "Combatant field 'attributes' must be an object."},
        {1,
         [](json& f) {
             // Two thresholds where three are needed: the length of the list is checked along with
             // the type of its elements.
             f["wthresh"] = {7.0, 13.0};
         },
         "Combatant field 'wthresh' must be a list of 3 numbers."},
        {1,
         [](json& f) {
             f["sfs"] = {"Linkhand", 3};
         },
         "Combatant field 'sfs' must be a list of strings."},
        {1, [](json& f) { f["armor"].erase("RS"); }, "Combatant field 'armor' is missing key 'RS'."},
        {1, [](json& f) { f["charmods"]["Mut"] = "hoch"; },
         "Combatant field 'charmods' entry 'Mut' must be a number."},
        {0, [](json& f) { f["status"].erase("initiative"); },
         "Combatant status is missing key 'initiative'."},
        {0, [](json& f) { f["status"]["what"] = 0; }, "Combatant status field 'what' must be a string."},
        {1, [](json& f) { f["status"].erase("bladewall"); },
         "Combatant status is missing key 'bladewall'; a non-player character needs it."},
        {0, [](json& f) { f["combatstatus"][2]["value"] = "verwirrt"; },
         "Field 'combatstatus' entry 'overall' names no known combat status: 'verwirrt'."},
        {0, [](json& f) { f["combatstatus"][3]["value"] = "sitzend"; },
         "Field 'combatstatus' entry 'posture' must be 'stehend', 'kniend' or 'liegend'."},
        {0, [](json& f) { f["combatstatus"].erase(4); }, "Field 'combatstatus' is missing key 'ra'."},
        {3, [](json& f) { f["combatstatus"].erase(2); },
         "Field 'combatstatus' of a beast is missing key '3'."},
        {1, [](json& f) { f["wep"].erase(4); },
         "Field 'wep' is missing the slot 'side' of a non-player character."},
        {1,
         [](json& f) {
             // The entry copies a sound weapon, so the slot name is its only fault.
             f["wep"].push_back({{"key", "back"}, {"key_type", "str"}, {"value", f["wep"][0]["value"]}});
         },
         "Field 'wep' holds the slot 'back' that a non-player character does not have."},
        {3, [](json& f) { f["wep"].erase(2); },
         "Field 'wep' of a beast must hold natural weapons numbered 1 to n without gaps."},
        {3,
         [](json& f) {
             // The beast's weapons 1 to 10 are all still there; a named slot beside them is enough
             // to break the rule.
             f["wep"].push_back({{"key", "right"}, {"key_type", "str"}, {"value", f["wep"][0]["value"]}});
         },
         "Field 'wep' of a beast must hold natural weapons numbered 1 to n without gaps."},
        {3, [](json& f) { f["wep"][0]["value"].erase("AT"); },
         "Weapon '1' is missing key 'AT' that a natural weapon needs."},
        {1, [](json& f) { f["wep"][2]["value"].erase("PW"); },
         "Weapon 'right' is missing key 'PW' that a close weapon needs."},
        {1, [](json& f) { f["wep"][4]["value"].erase("Reichweiten"); },
         "Weapon 'side' is missing key 'Reichweiten' that a ranged weapon needs."},
        {1,
         [](json& f) {
             // Three numbers where "TP+" needs five. Position 4 is the side weapon, the ranged
             // one, which is the variant that carries this key.
             f["wep"][4]["value"]["TP+"] = {1, 1, 0};
         },
         "Weapon 'side' field 'TP+' must be a list of 5 numbers."},
        {1, [](json& f) { f["wep"][2]["value"]["flag"] = "thrown"; },
         "Weapon 'right' field 'flag' must be 'close' or 'ranged'."},
        {1,
         [](json& f) {
             // A text and a number in braces give a list of mixed types, while a list of texts
             // alone would be accepted.
             f["wep"][2]["value"]["DK"] = {"N", 2};
         },
         "Weapon 'right' field 'DK' must be a string or a list of strings."},
        {1, [](json& f) { f["wep"][2]["value"].erase("*"); }, "Weapon 'right' is missing key '*'."},
        {1, [](json& f) { f["wep"][2]["value"].erase("skill"); },
         "Weapon 'right' is held in hand but names no 'skill'."},
    };
    for (const auto& c : cases) {
        json doc = mixed_doc();
        c.edit(fighter_json(doc, c.fighter));
        EXPECT_EQ(load_error(doc.dump()), "Ungültiger Tharnok-Spielstand: " + c.detail) << c.detail;
    }
    // A player character's weapon under a name that is no slot is refused, not dropped.
    json doc = mixed_doc();
    // Position 2 is the mercenary's right-hand weapon, a complete and valid one. Hagen carries no
    // weapons, so the renamed copy is the only entry that can be refused, and the wording differs
    // from the mercenary's case because it speaks of fighters of any kind.
    json sword = fighter_json(doc, 1)["wep"][2];
    sword["key"] = "back";
    fighter_json(doc, 0)["wep"].push_back(sword);
    EXPECT_EQ(load_error(doc.dump()),
              "Ungültiger Tharnok-Spielstand: Field 'wep' holds the slot 'back' that no fighter has.");
}

// What an older file gave a deferred action beside its own values is kept, so the
// file saves back byte for byte; the action itself is read typed.
TEST(SaveFile, DeferredActionsKeepKeysTheyDoNotKnow) {
    // One extra key or more for each kind of action, with a text, a whole number and a real among
    // them, since each has to come back as the kind it was.
    json doc = mixed_doc();
    fighter_json(doc, 1)["status"]["onstore"]["quelle"] = "Gürtel";
    fighter_json(doc, 2)["status"]["onstore"]["runde"] = 3;
    fighter_json(doc, 2)["status"]["onstore"]["gewicht"] = 2.0;
    fighter_json(doc, 3)["status"]["onstore"]["zone"] = "ko";
    // Objects of the JSON library keep their keys sorted, so the added keys land between the known
    // ones. The writer has to merge the extras into the same order for the texts to match.
    const std::string file = doc.dump(2);
    Env env;
    combatlist loaded = decode_save(file, env.services);
    EXPECT_EQ(encode_save(loaded), file);

    const auto& draw = std::get<EquipWeapon>(*loaded.combatants.at(2).status.onstore);
    // The known keys end up in typed fields and only "quelle" in .extra; a known key that also
    // turned up there would make this comparison fail.
    EXPECT_EQ(draw, (EquipWeapon{.to = Slot::left, .from = Slot::side, .extra = {{"quelle", "Gürtel"}}}));
    const auto& shot = std::get<Shot>(*loaded.combatants.at(4).status.onstore);
    EXPECT_EQ(shot.fighter, 4);
    EXPECT_TRUE(shot.distance.same(Num(20)));
    EXPECT_EQ(shot.extra, (ExtraArgs{{"gewicht", Num(2.0)}, {"runde", Num(3)}}));
    EXPECT_EQ(std::get<Orient>(*loaded.combatants.at(7).status.onstore).extra, (ExtraArgs{{"zone", "ko"}}));
}

TEST(SaveFile, WriterRefusesWhatTheFormatCannotHold) {
    Env env;
    combatant& pc = env.add_pc("Hagen", "12");
    TempDir dir;
    const std::string path = in_dir(dir, "kampf.thk");
    // Stand for an earlier save: a refusal has to come before this content is touched.
    write_bytes(path, "alt");
    pc.name = "\xff";
    EXPECT_THROW(save_combatlist(path, env.list), SaveFormatError);
    // Back to a valid name, so that the second refusal can only be due to the initiative.
    pc.name = "Hagen";
    // JSON has no way to write infinity, so the writer must refuse it rather than write something
    // the reader would reject or misread.
    pc.status.initiative = Num(std::numeric_limits<double>::infinity());
    EXPECT_THROW(save_combatlist(path, env.list), SaveFormatError);
    EXPECT_EQ(read_file(path), "alt");
    // Only kampf.thk may be in the folder; a second entry would be a leftover of the refused
    // saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SaveFile, FailedWriteKeepsTheOldFileIntact) {
    Env env;
    env.run("add Hagen 12");
    TempDir dir;
    const std::string path = in_dir(dir, "kampf.thk");
    save_combatlist(path, env.list);
    const std::string old = read_file(path);
    env.run("add Kunar 8");
    env.run("add Brina 14");

    // The new document is larger than files may grow: the write stops part-way.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write goes past the limit. With the signal
    // ignored, the write fails with EFBIG instead, and the save can report it.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Room for the old file plus 100 bytes: one more fighter alone takes far more than that, so
    // writing starts and then breaks off. Only the soft limit is lowered, which is why the process
    // may raise it again afterwards.
    small.rlim_cur = static_cast<rlim_t>(old.size() + 100);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The error is only stored here and judged further down, once the limit is lifted.
    try {
        save_combatlist(path, env.list);
    } catch (const Error& e) {
        error = e.what();
    }
    // The limit and the signal handling hold for the whole process, so both are put back before
    // the checks and before other tests write files.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(error, "Kann nicht schreiben: " + path + ": Die Datei wird zu groß (" + std::strerror(EFBIG) + ")");
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";
    // Without the limit the same save replaces the file.
    save_combatlist(path, env.list);
    // Three fighters, read back from the file itself: the failed attempt left nothing behind that
    // blocks the next save.
    EXPECT_EQ(decode_save(read_file(path), env.services).combatants.size(), 3u);
}

TEST(SaveFile, FilesThatCannotBeOpenedFailWithTheSystemsError) {
    Env env;
    TempDir dir;
    // The fixture's list is not involved here; a missing file has to throw and must not pass for
    // an empty encounter.
    EXPECT_THROW(load_combatlist(in_dir(dir, "fehlt.thk"), env.services), Error);
    try {
        load_combatlist(dir.str(), env.services);
        // Reached only if loading a folder returned normally.
        ADD_FAILURE() << "loaded a folder";
    } catch (const PersistenceError&) {
        // PersistenceError stands for a file whose content was read and refused. A folder has no
        // such content, so it has to arrive as an Error from the system that names the path.
        ADD_FAILURE() << "a folder is no refused save file";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.str()), std::string::npos);
    }
    // The folder "fehlt" does not exist, and saving does not create it.
    EXPECT_THROW(save_combatlist(in_dir(dir, "fehlt/kampf.thk"), env.list), Error);
    // The rename over a folder fails last; the folder stays and no temporary file is left.
    std::filesystem::create_directory(in_dir(dir, "ordner"));
    // The file inside gives the folder some content, so the check below can tell that the folder
    // was neither replaced nor emptied.
    write_bytes(in_dir(dir, "ordner/a"), "a");
    EXPECT_THROW(save_combatlist(in_dir(dir, "ordner"), env.list), Error);
    EXPECT_EQ(read_file(in_dir(dir, "ordner/a")), "a");
    // The iterator does not descend into folders, so "ordner" alone counts as 1; a second entry
    // would be a temporary file from one of the failed saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
