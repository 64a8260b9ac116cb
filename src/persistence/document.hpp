#pragma once
// The mapping between the encounter and its JSON document. The fighter and the
// combat list stay free of JSON; this module knows their records field by field.
//
// Building an object from a document checks everything the rules will later rely
// on, so a document that loads is one every command can run on. The format's own
// checks run first over the whole document, the further ones after them. Faults
// are reported as SaveFormatError with an English detail text.

#include "auxiliary/errors.hpp"
#include "combatlist/combatlist.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <variant>

namespace tharnok {

using json = nlohmann::json;

// A document that cannot be built or read; the text is the English detail.
class SaveFormatError : public Error {
public:
    using Error::Error;
};

// The reader's bounds are those of the records themselves.
inline constexpr std::int64_t MAX_COUNT = combatant::MAX_COUNT;
inline constexpr std::int64_t MAX_SLOT = combatlist::MAX_SLOT;
inline constexpr std::int64_t MAX_ROUND = combatlist::MAX_ROUND;
// Every other number of a fighter, whole or real, lies within ±MAX_SAVE.
inline constexpr std::int64_t MAX_SAVE = MAX_SAVED_WHOLE;

// A key of a keyed mapping: a whole number or a text.
using DictKey = std::variant<std::int64_t, std::string>;
// A mapping whose keys are whole numbers or texts ("combatstatus", "wep").
using KeyedDict = std::map<DictKey, json>;

json _serialize_keyed_dict(const KeyedDict& mapping);
// `field` only names the field in messages.
KeyedDict _deserialize_keyed_dict(const json& value, const std::string& field);

// Checks a deferred action object.
void _validate_onstore_action(const json& value);
json _serialize_onstore_action(const Onstore& store);
Onstore _deserialize_onstore_action(const json& value);
json _serialize_status(const Status& status);
Status _deserialize_status(const json& value);

json to_dict(const combatant& c);
json to_dict(const combatlist& list);
// The combat list's own members without its fighters (light, debug, round, ground, set).
json list_fields(const combatlist& list);
// The fighter exactly as the object holds it; no file is read, no die rolled.
// Its back reference is left for the combat list to set.
combatant combatant_from_dict(const json& value);
combatlist combatlist_from_dict(const json& value, Services& services);

// A document value in the printed form of messages: a text as it stands, a
// number as the rules print it, anything else as compact JSON.
std::string render_value(const json& value);

} // namespace tharnok
