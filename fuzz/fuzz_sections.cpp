// The archetype, beast and group readers: the first byte chooses the kind, the rest
// is the file; a fighter or group made from it must save and load unchanged, and its
// overview is drawn or refused with a message.
#include "harness.hpp"

#include "combatlist/combatlist.hpp"
#include "persistence/savefile.hpp"

using namespace tharnok;
using namespace tharnok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static DataFolder folder;
    if (size == 0) return 0;
    const int kind = bytes[0] % 3;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    static const char* const files[] = {"einzelne/Fuzz.txt", "einzelne/_Fuzz.txt", "gruppen/Fuzz.txt"};
    folder.write(files[kind], text);

    EngineRandom rng(size);
    CollectOutput out;
    Services services{rng, out, folder.data};
    combatlist list(services);
    const bool made = answered("generation", [&] {
        if (kind == 2)
            list.add_group("Fuzz", 3);
        else
            list.add_combatant(kind == 0 ? "Fuzz" : "_Fuzz");
    });
    if (made && !list.combatants.empty()) {
        answered("overview", [&] { (void)list.get_status(); });
        answered("overview table", [&] { (void)list.get_text_status(); });
        std::string saved;
        try {
            saved = encode_save(list);
            if (encode_save(decode_save(saved, services)) != saved) finding("save, load and save differ");
        } catch (const std::exception& e) {
            finding(std::string("a generated fighter does not save and load: ") + e.what());
        }
        answered("round", [&] { list.process("kr"); });
    }
    return 0;
}
