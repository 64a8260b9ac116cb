#pragma once
// The six rule tables read from "daten/" and the records built from them.
// Loaded once at start; read-only afterwards. Tests build one from small fixtures.

#include "auxiliary/records.hpp"
#include "auxiliary/rules.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace tharnok {

// One field of a data row: a text, or a list of texts for a field holding ";".
using Field = TextOrList;
using Row = std::vector<Field>;
using RuleTable = std::unordered_map<std::string, Row>;

class RuleData {
public:
    RuleData() = default;

    RuleTable skilltable;
    RuleTable armortable;
    RuleTable rweaponstable;
    RuleTable weaponstable;
    RuleTable weaponskilltable;
    RuleTable sfpreqstable;
};

} // namespace tharnok
