#pragma once
// Command lines of every family for the targets that run commands on what they
// built: "#" stands for a fighter's slot number.

#include <string>
#include <vector>

namespace tharnok::fuzz {

inline const std::vector<std::string>& command_forms() {
    static const std::vector<std::string> forms = {
        "# ak", "# aktion", "# reaktion", "# lang Zauber 2", "# ru", "# auf", "# auf k", "# o", "# i",
        "# c", "# rü", "# w", "# sfs", "# debug", "# N a", "# N w4", "# H f2,w1", "# S a", "# ra N a",
        "# 1 N a", "# 20", "# 40 k ko +2 s", "# 5 m", "# z", "# z la", "# z beide", "# z 3", "# ks",
        "# kw", "# ras", "# uat", "# upa", "# dk+", "# dk-", "# Selbstbeherrschung", "# Zechen -3",
        "tp# 5 br", "sp# 3", "tp# 12* ko x2", "ini# 4", "ini# -30", "a#", "e#", "rem#", "kr", "bereit",
        "licht dämmerung", "licht nacht", "w6", "w20", "help", "help nahkampf", "debug an", "clear",
        "# notiz zielt auf  Brin", "# notiz", "# zustand Blind 2", "# zustand Blind", "# name Neu",
        "# werte lep30 ko12 rs2", "zeige#", "bilanz", "# lang Zauber 2 > Brin", "# 20 m > Brin",
    };
    return forms;
}

// The form with "#" replaced by the slot.
inline std::string with_slot(std::string form, long long slot) {
    for (auto at = form.find('#'); at != std::string::npos; at = form.find('#'))
        form.replace(at, 1, std::to_string(slot));
    return form;
}

} // namespace tharnok::fuzz
