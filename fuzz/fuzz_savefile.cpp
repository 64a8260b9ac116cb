// The save reader: a document that loads must save, load and save to the same
// text, and commands of every family and the overview must run on it (or refuse
// with a message); what they leave saves and loads again.
#include "commands.hpp"
#include "harness.hpp"

#include "persistence/savefile.hpp"

#include <optional>

using namespace tharnok;
using namespace tharnok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static DataFolder folder;
    EngineRandom rng(1);
    CollectOutput out;
    Services services{rng, out, folder.data};
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    std::optional<combatlist> loaded;
    try {
        loaded.emplace(decode_save(text, services));
    } catch (const PersistenceError&) {
        return 0;
    } catch (const std::exception& e) {
        finding(std::string("the reader failed with another error: ") + e.what());
    }
    std::string first;
    if (!answered("save", [&] { first = encode_save(*loaded); })) finding("a loaded document does not save");
    std::string second;
    try {
        second = encode_save(decode_save(first, services));
    } catch (const std::exception& e) {
        finding(std::string("a saved document does not load again: ") + e.what());
    }
    if (first != second) finding("save, load and save give another text");

    // A few command forms per input, chosen by its bytes, on the first fighters.
    std::size_t pick = size;
    for (std::size_t i = 0; i < size; ++i)
        pick = pick * 31 + bytes[i];
    const auto& forms = command_forms();
    std::vector<long long> slots;
    for (const auto& [slot, c] : loaded->combatants)
        if (slots.size() < 3) slots.push_back(slot);
    if (slots.empty()) slots.push_back(1);
    for (int k = 0; k < 6; ++k) {
        const std::string line = with_slot(forms[(pick >> (k * 5)) % forms.size()], slots[static_cast<std::size_t>(k) % slots.size()]);
        answered(line.c_str(), [&] { loaded->process(line); });
        // A data fault (a weapon drawn whose skill the fighter lacks) is reported
        // like a failed command; anything else is a finding.
        answered("overview", [&] { (void)loaded->get_status(); });
        out.lines.clear();
    }
    // What the commands left saves and loads again, as after every command line of a
    // front end (which takes back a line that leaves a number beyond the save's bound).
    for (const auto& [slot, c] : loaded->combatants)
        if (c.field_beyond(MAX_SAVED_MAGNITUDE)) return 0;
    std::string after;
    if (!answered("save after the commands", [&] { after = encode_save(*loaded); })) return 0;
    try {
        (void)decode_save(after, services);
    } catch (const std::exception& e) {
        finding(std::string("what the commands left does not load again: ") + e.what());
    }
    return 0;
}
