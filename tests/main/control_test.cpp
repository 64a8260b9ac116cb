// The control panel: each row composes exactly the line a game master could type,
// echoes it, and runs it like a typed line.
#include "desk_test.hpp"

#include "combatlist/commands.hpp"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

namespace tharnok {
namespace {

using desk::DeskTest;

// The interpreter's answer to a line it can't read. The tests below search the output for it,
// because a rejected line would otherwise look like any other line that was echoed and answered.
const std::string UNKNOWN = "Diesen Befehl gibt es nicht. Gib \"help\" ein, um die Befehlsliste anzuzeigen.\n";

// Fills in the controls of a row and presses its button as a user would, then reads the composed
// line from the history. The setters don't check anything themselves; a test compares last_line()
// with the text expected and, where it matters, new_messages() with the output.
class PanelTest : public DeskTest {
protected:
    // Dereferences the frame pointer, which is null once the panel has been closed, so call this
    // only while the panel is open.
    ControlFrame& panel() { return *app().controlframe(); }
    // ChangeValue() sends no text event, so a row has to read the field when its button is
    // pressed. The conversion with u8() keeps umlauts whole.
    static void set(wxTextCtrl* field, const std::string& text) { field->ChangeValue(u8(text)); }
    // SetValue() on a check box sends no event either; the tick takes effect because the row looks
    // at the box when it composes its line.
    static void tick(wxCheckBox* box, bool on = true) { box->SetValue(on); }
    static std::string text(wxComboBox* box) { return from_wx(box->GetValue()); }
    // The line the last press handed to do_it.
    std::string last_line() { return app().history().empty() ? "" : app().history().back(); }
    // The pointer reaches a list, as before every click on it.
    static void reach(wxComboBox* box, wxEventType type = wxEVT_ENTER_WINDOW) {
        // A focus event has its own class in wxWidgets, and a handler for it expects a
        // wxFocusEvent. The other types used here, entering the window and pressing the left
        // button, are mouse events.
        if (type == wxEVT_SET_FOCUS) {
            wxFocusEvent event(type, box->GetId());
            event.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(event);
        } else {
            wxMouseEvent event(type);
            event.SetEventObject(box);
            // ProcessEvent() runs the handlers before it returns, so a list that is filled by this
            // event can be read straight afterwards.
            box->GetEventHandler()->ProcessEvent(event);
        }
    }
    // Chooses the entry of a fighter list that names this slot ("4 Söldner").
    static void choose_fighter(wxComboBox* box, int slot) {
        // Must come before the search: a fighter list is filled when it is reached, so without
        // this the loop could find it empty or out of date.
        reach(box);
        // The trailing blank ends the number. Looking for slot 1 as "1 " does not match "10 Ulf"
        // or "11 Ulf", while a bare "1" would match both.
        const std::string head = std::to_string(slot) + " ";
        for (unsigned i = 0; i < box->GetCount(); ++i)
            if (from_wx(box->GetString(i)).rfind(head, 0) == 0) return choose(box, from_wx(box->GetString(i)));
        // Marks the test as failed but does not stop it, so the steps after this one run without
        // the intended choice and may report failures of their own.
        ADD_FAILURE() << "no entry for slot " << slot;
    }
    // Opens the light list, chooses an entry there and closes it, as a click does.
    static void choose_light(ControlFrame& p, const std::string& entry) {
        // Both events are command events sent in the name of the list, so one helper serves for
        // opening and closing.
        auto send = [&](wxEventType type) {
            wxCommandEvent event(type, p.licht->GetId());
            event.SetEventObject(p.licht);
            p.licht->GetEventHandler()->ProcessEvent(event);
        };
        // The order is that of a real click: open, choose, close. This row has no button, so the
        // command has to come from these events. settle() follows because callers read last_line()
        // at once.
        send(wxEVT_COMBOBOX_DROPDOWN);
        choose(p.licht, entry);
        send(wxEVT_COMBOBOX_CLOSEUP);
        settle();
    }
    // Player characters in slots 1 to n, typed.
    void hold_fighters(int n) {
        // Slots run from 1 to n only if the fight is empty beforehand. The output of the typed
        // lines is taken out at the end, so that a test's next new_messages() starts with its own
        // press.
        for (int i = 1; i <= n; ++i)
            enter("add K" + std::to_string(i) + " 10");
        new_messages();
    }
};

// Compares the offered entries with literal lists, in order, so that adding, removing or moving an
// entry shows up here. Fighter lists come first because they depend on the fight; the remaining
// tables are fixed.
TEST_F(PanelTest, TheControlsOfferTheCoreTablesWithTheirDefaults) {
    ControlFrame& p = panel();
    EXPECT_EQ(from_wx(p.GetTitle()), "Controller");
    EXPECT_EQ(from_wx(p.GetToolTipText()), "'help' für Hilfe eingeben.");
    EXPECT_TRUE(p.HasFlag(wxCLOSE_BOX));

    auto entries = [](wxComboBox* box) {
        std::vector<std::string> out;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            out.push_back(from_wx(box->GetString(i)));
        return out;
    };
    using List = std::vector<std::string>;
    // The fighter lists hold the fighters of the fight, by slot and name.
    for (wxComboBox* f : p.fighter_lists()) {
        EXPECT_EQ(entries(f), List{});
        EXPECT_TRUE(f->HasFlag(wxCB_READONLY));
    }
    enter("add Hagen 12");
    enter("add Ulf 8");
    for (wxComboBox* f : p.fighter_lists()) {
        // Filling waits for the pointer, so the two fighters typed above need not be in the list
        // before this call.
        reach(f);
        EXPECT_EQ(entries(f), (List{"1 Hagen", "2 Ulf"}));
        // Filling a list selects nobody. A row therefore has no fighter until someone is chosen,
        // and the rows that need one say so.
        EXPECT_EQ(f->GetSelection(), wxNOT_FOUND);
    }
    EXPECT_FALSE(p.hand->HasFlag(wxCB_READONLY)); // a beast's weapon number may be typed
    EXPECT_EQ(entries(p.hand), (List{"haupt", "neben", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(text(p.hand), "");
    for (wxComboBox* dk : {p.distanzklasse, p.attack_dk}) {
        EXPECT_EQ(entries(dk), (List{"H", "N", "S", "P", "X"}));
        EXPECT_EQ(text(dk), "N");
    }
    const List maneuvers = {"Wuchtschlag",  "Finte",      "Gezielter Stich", "Sturmangriff",
                            "Hammerschlag", "Passierschlag", "Todesstoß",    "Entwaffnen",
                            "Niederwerfen", "Befreiungsschlag", "Doppelangriff", "Ausfall"};
    EXPECT_EQ(entries(p.manoever), maneuvers);
    EXPECT_EQ(entries(p.attack_manoever), maneuvers);
    EXPECT_EQ(entries(p.attack_defman), (List{"nichts", "Meisterparade", "Entwaffnen", "Ausweichen",
                                              "Gezieltes Ausweichen", "Binden", "Gegenhalten", "Windmühle"}));
    // Together with the "0" in the modifier field this is the untouched state of the defence. It
    // adds no word to the line: the attack row then gives "a3 N 5 br".
    EXPECT_EQ(text(p.attack_defman), "nichts");
    EXPECT_EQ(from_wx(p.attack_defman_mod->GetValue()), "0");
    EXPECT_EQ(entries(p.groesse), (List{"winzig", "sehr klein", "klein", "mittel", "gross", "sehr groß"}));
    EXPECT_EQ(text(p.groesse), "klein");
    const List zones = {"0",           "Kopf",       "Bauch",        "Brust",       "Rücken",
                        "Rechter Arm", "Linker Arm", "Rechtes Bein", "Linkes Bein"};
    // The entry "0" stands for a hit without a zone. How it is written differs by row: the attack
    // row turns it into "n", the damage row leaves the zone out.
    for (wxComboBox* z : {p.attack_zone, p.tpsp_zone})
        EXPECT_EQ(entries(z), zones);
    // No shot is aimed at the back.
    EXPECT_EQ(entries(p.mod_ziel), (List{"0", "Kopf", "Bauch", "Brust", "Rechter Arm", "Linker Arm", "Rechtes Bein",
                                         "Linkes Bein"}));
    EXPECT_EQ(text(p.mod_ziel), "0");
    EXPECT_EQ(text(p.attack_zone), "Brust");
    EXPECT_EQ(text(p.tpsp_zone), "Brust");
    EXPECT_EQ(entries(p.tpsp), (List{"tp", "sp"}));
    EXPECT_EQ(entries(p.misc_target_what),
              (List{"Entwaffnen aus Parade [KK mod]", "Initiative ändern [Wert]", "Entfernen"}));
    // The count and two spot checks are enough here; EveryActionAndEffectLabelComposesItsCode goes
    // through all 19 entries in order.
    EXPECT_EQ(p.misc_what->GetCount(), 19u);
    EXPECT_EQ(from_wx(p.misc_what->GetString(4)), "DK Verringern [Fintenansage]");
    EXPECT_EQ(from_wx(p.misc_what->GetString(18)), "Rüstung");
    const List light = {"normal", "sonnenschein", "fackel", "lagerfeuer", "dämmerung", "mondlicht",
                        "dunst", "nebel", "dichter nebel", "undurchdringlicher nebel", "sternenlicht",
                        "dunkelheit", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "0", "+1", "+2"};
    // Twelve named kinds of light are followed by the eleven plain modifiers from -8 to +2. Either
    // sort goes into the line as it stands, such as "l nebel" or "l -2".
    EXPECT_EQ(entries(p.licht), light);
    EXPECT_EQ(p.add_extra->GetCount(), 4u);
    EXPECT_EQ(from_wx(p.add_extra->GetStringSelection()), "nichts");
    for (wxCheckBox* b : {p.wuchtschlag, p.finte, p.schnellschuss, p.attack_wuchtschlag, p.attack_finte})
        EXPECT_FALSE(b->GetValue());

    // Labels, a few tooltips and minimum sizes, as the game master sees them.
    EXPECT_EQ(from_wx(p.nahkampf_button->GetLabel()), "Attacke");
    EXPECT_EQ(from_wx(p.fernkampf_button->GetLabel()), "Schuß");
    EXPECT_EQ(from_wx(p.attack_defend_button->GetLabel()), "Parade");
    EXPECT_EQ(from_wx(p.schnellschuss->GetLabel()), "Schnell");
    EXPECT_EQ(from_wx(p.back_button->GetToolTipText()), "letzte EIngabe rückgängig machen");
    EXPECT_EQ(from_wx(p.groesse->GetToolTipText()), "Größe des Ziels");
    EXPECT_EQ(from_wx(p.misc_target->GetToolTipText()), "Die nummer des Kämpfers auf den ein Ereignis wirkt");
    EXPECT_EQ(from_wx(p.tpsp_tpsp->GetToolTipText()), "Zahl der TP/SP (mit * für Bögen usw)");
    EXPECT_EQ(p.lang_was->GetMinSize().GetWidth(), 200);
    // Compared with "at least", since lists and buttons are fitted to their text and may grow with
    // the font. The free text field above has a fixed width of 200.
    EXPECT_GE(p.manoever_add->GetMinSize().GetWidth(), 40);
    EXPECT_GE(p.attack_zone->GetMinSize().GetWidth(), 120);

    // Fourteen rows of two cells.
    auto* grid = dynamic_cast<wxFlexGridSizer*>(p.panel_2->GetSizer());
    // Stops the test if the sizer is of another kind, because the lines below dereference the
    // pointer.
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCols(), 2);
    EXPECT_EQ(grid->GetItemCount(), 28u);
    // Items are counted row by row from 0, so with two columns the right cell of row r is item 2r
    // + 1. Items 1, 15 and 23 are the right cells of rows 0, 7 and 11.
    EXPECT_EQ(grid->GetItem(1)->GetWindow(), p.nahkampf_button);
    EXPECT_EQ(grid->GetItem(15)->GetWindow(), p.attack_defend_button);
    EXPECT_EQ(grid->GetItem(23)->GetWindow(), p.tpsp_button);
    // Every control fits into the window as the tiling gives it.
    const wxSize room = p.GetClientSize();
    // Takes four controls as samples. The casts give the braced list one common type, without
    // which the loop could not deduce what it runs over.
    for (wxWindow* w : {static_cast<wxWindow*>(p.kr_button), static_cast<wxWindow*>(p.attack_defman_mod),
                        static_cast<wxWindow*>(p.fernkampf_button), static_cast<wxWindow*>(p.add_button)}) {
        const wxRect r = w->GetRect();
        EXPECT_LE(r.GetRight(), room.GetWidth()) << from_wx(w->GetName());
        EXPECT_LE(r.GetBottom(), room.GetHeight()) << from_wx(w->GetName());
    }
}

// Every control's label, tooltip (none where the table names none) and minimum size,
// letter by letter; the lists and number fields that show two digits are wider.
TEST_F(PanelTest, EveryControlHasItsLabelTooltipAndMinimumSize) {
    ControlFrame& p = panel();
    // One row of the table below. An empty label on a list or text field is not compared, and an
    // empty tooltip means that the control must have none.
    struct Expected {
        wxWindow* control;
        std::string label; // buttons and check boxes
        std::string tooltip;
        wxSize min;
    };
    const wxSize none = wxDefaultSize;
    const std::vector<Expected> controls = {
        {p.nahkampf_char, "", "Die Nummer des Kämpfers der im Nahkampf angreift", {70, 20}},
        {p.hand, "", "", {70, 20}},
        {p.distanzklasse, "", "Distanzklasse", {70, 20}},
        {p.nahkampf_button, "Attacke", "Nahkampfangriff ausführen", {50, 20}},
        {p.wuchtschlag, "Wuchtschlag", "", none},
        {p.wuchtschlag_mod, "", "Wuchtschlag Ansage", {60, 20}},
        {p.finte, "Finte", "", none},
        {p.finte_mod, "", "Finten Ansage", {60, 20}},
        {p.manoever, "", "Zusätzliche Angriffsmanöver", {100, 20}},
        {p.manoever_mod, "", "Ansage für das zusätzliche Manöver", {60, 20}},
        {p.manoever_add, "Add", "Zusätzliches Manöver hinzufügen", {40, 20}},
        {p.clear_button, "Clear", "Manöver löschen", {50, 20}},
        {p.fernkampf_char, "", "Die Nummer des Kämpfers der im Fernkampf angreift", {70, 20}},
        {p.distanz, "", "Distanz in Schritt", {40, 20}},
        {p.groesse, "", "Größe des Ziels", {100, 20}},
        {p.mod_ziel, "", "Fernkampfansage oder Trefferzone", {120, 20}},
        {p.fernkampf_mod, "", "Zusätzliche Fernkampfmodifikatoren", {60, 20}},
        {p.schnellschuss, "Schnell", "Schnellschuß", none},
        {p.fernkampf_button, "Schuß", "Fernkampfangriff ausführen", {50, 20}},
        {p.lang_char,
         "",
         "Die Nummer des Kämpfers der eine längerfristige Handlung ausführen will",
         {70, 20}},
        {p.lang_was, "", "Was führt der Kämpfer aus (keine Spaces)", {200, 20}},
        {p.lang_zeit, "", "Dauer der Handlung in Aktionen", {60, 20}},
        {p.lang_button, "Los", "Längerfristige Handlung ausführen", {50, 20}},
        {p.misc_char, "", "Die Nummer des Kämpfers der eine andere Handlung ausführen will", {70, 20}},
        {p.misc_what, "", "Auszuführende Aktion", {150, 20}},
        {p.misc_mod, "", "genauere Angaben für die Aktion", {60, 20}},
        {p.misc_button, "Apply", "Aktion ausführen", {50, 20}},
        {p.attack_target, "", "Die Nummer des Kämpfers der angegriffen wird", {70, 20}},
        {p.attack_dk, "", "Distanzklasse", {70, 20}},
        {p.attack_tp, "", "Trefferpunkte des Angriffs (mit * für Bögen usw)", {60, 20}},
        {p.attack_zone, "", "Getroffene Zone", {120, 20}},
        {p.attack_defman, "", "Verteidigungsmanöver", {120, 20}},
        {p.attack_defman_mod, "", "Modifikator auf das Verteidigungsmanöver", {60, 20}},
        {p.attack_defend_button, "Parade", "", {50, 20}},
        {p.attack_wuchtschlag, "Wuchtschlag", "", none},
        {p.attack_wuchtschlag_mod, "", "Wuchtschlag Ansage", {60, 20}},
        {p.attack_finte, "Finte", "", none},
        {p.attack_finte_mod, "", "Finten Ansage", {60, 20}},
        {p.attack_manoever, "", "Zusätzliche Angriffsmanöver", {100, 20}},
        {p.attack_manoever_mod, "", "Ansage für das zusätzliche Manöver", {60, 20}},
        {p.attack_manoever_add, "Add", "Zusätzliches Manöver hinzufügen", {40, 20}},
        {p.attack_clear_button, "Clear", "Manöver löschen", {50, 20}},
        {p.misc_target, "", "Die nummer des Kämpfers auf den ein Ereignis wirkt", {70, 20}},
        {p.misc_target_what, "", "Zu erzielender Effekt", {150, 20}},
        {p.misc_target_mod, "", "Genauere Angabe für den Effekt", {40, 20}},
        {p.misc_target_button, "Apply", "Effekt anbringen", {50, 20}},
        {p.tpsp_target, "", "Die Nummer des Kämpfers der TP oder SP erleiden soll", {70, 20}},
        {p.tpsp, "", "", {70, 20}},
        {p.tpsp_tpsp, "", "Zahl der TP/SP (mit * für Bögen usw)", {40, 20}},
        {p.tpsp_zone, "", "Betroffene Zone", {120, 20}},
        {p.tpsp_button, "Apply", "TP/SP anbringen", {50, 20}},
        {p.add_name, "", "Der Name des Spielercharakters der hinzugefügt werden soll", {120, 20}},
        {p.add_ini, "", "", {40, 20}},
        {p.add_extra, "", "", none},
        {p.add_button, "Add", "Charakter hinzufügen", {50, 20}},
        {p.licht, "", "Lichtverhältnisse ändern", {120, 20}},
        {p.w20_button, "w20", "W20 würfeln", {50, 20}},
        {p.w6_button, "w6", "W6 würfeln", {50, 20}},
        {p.bereit_button, "Bereit", "Alle NSC bereit machen (Waffen ziehen lassen)", {50, 20}},
        {p.back_button, "Back", "letzte EIngabe rückgängig machen", {50, 20}},
        {p.clear_all_button, "Kampf leeren", "Den ganzen Kampf leeren (alle Kämpfer entfernen)", {50, 20}},
        {p.kr_button, "KR", "neue KampfRunde", {50, 20}},
    };
    for (const auto& e : controls) {
        // Names the control in a failure message by its tooltip, or by its label where it has no
        // tooltip.
        SCOPED_TRACE(e.tooltip.empty() ? e.label : e.tooltip);
        // Only buttons and check boxes have a label in the table. The radio box add_extra has
        // neither label nor tooltip there and gets its own check after the loop.
        if (dynamic_cast<wxButton*>(e.control) || dynamic_cast<wxCheckBox*>(e.control)) {
            EXPECT_EQ(from_wx(e.control->GetLabel()), e.label);
        }
        EXPECT_EQ(from_wx(e.control->GetToolTipText()), e.tooltip);
        // Fitted to its text (a list's longest entry, a button's label, a line of
        // text in height), never below the size laid out.
        if (e.min == none) {
            // wxDefaultSize is (-1, -1), meaning that no minimum was set. It needs this separate
            // equality check because "at least -1" would hold for any size.
            EXPECT_EQ(e.control->GetMinSize(), none);
        } else {
            EXPECT_GE(e.control->GetMinSize().GetWidth(), e.min.GetWidth());
            EXPECT_GE(e.control->GetMinSize().GetHeight(), e.min.GetHeight());
        }
    }
    EXPECT_EQ(from_wx(p.add_extra->GetLabel()), "");
    std::vector<std::string> extras;
    for (unsigned i = 0; i < p.add_extra->GetCount(); ++i)
        extras.push_back(from_wx(p.add_extra->GetString(i)));
    // The order matters beyond the display: other tests choose by index, and SetSelection(1) has
    // to mean "pw2".
    EXPECT_EQ(extras, (std::vector<std::string>{"nichts", "pw2", "sk2", "bk2"}));
    EXPECT_EQ(p.add_extra->GetRowCount(), 1u); // the items stand in one row
}

// The panel's own labels name command words: each is one the interpreter carries out.
TEST(PanelWords, EveryCodeIsACommandWordOfTheInterpreter) {
    // The form is part of the lookup. It tells a word after a slot ("3 ak") from one joined to its
    // target ("e3") and from one that opens a line ("kr"), so a word must be known in the form the
    // panel uses.
    auto has = [](Form form, const std::string& word) { return find_command(form, word) != nullptr; };
    const PanelChoices& c = PanelChoices::get();
    for (const auto& [label, code] : c.misc_dict) {
        // Without a blank find() gives npos, and substr(0, npos) returns the whole code, so
        // one-word codes such as "ak" pass through unchanged.
        const std::string word = code.substr(0, code.find(' ')); // "ru knie": the word "ru"
        EXPECT_TRUE(has(Form::after_slot, word)) << label << ": " << code;
    }
    // These prefixes are single words that stand directly before the slot number, so they are
    // looked up uncut.
    for (const auto& [label, prefix] : c.misc_target_dict)
        EXPECT_TRUE(has(Form::on_target, prefix)) << label << ": " << prefix;
    for (const char* word : {"tp", "sp"})
        EXPECT_TRUE(has(Form::on_target, word)) << word;
    // The words behind the fixed buttons, the light list and the row for player characters. They
    // come from no table of PanelChoices, so they are listed by hand and need an entry here when
    // such a control is added.
    for (const char* word : {"w20", "w6", "b", "clear", "kr", "l", "add"})
        EXPECT_TRUE(has(Form::general, word)) << word;
}

// Each action and effect label of the lists, in their order, with the code it composes.
TEST(PanelLines, EveryActionAndEffectLabelComposesItsCode) {
    // Each label is paired with the whole line for slot 3 and an empty detail. The expected text
    // has no trailing blank, so an empty detail must add nothing at all.
    const std::vector<std::pair<std::string, std::string>> actions = {
        {"Aktion", "3 ak"},
        {"Reaktion", "3 rk"},
        {"Umwandeln für AT", "3 uat"},
        {"Umwandeln für PA", "3 upa"},
        {"DK Verringern [Fintenansage]", "3 dk-"},
        {"DK verlängern", "3 dk+"},
        {"Klingenwand", "3 kw"},
        {"Klingensturm", "3 ks"},
        {"Raserei", "3 ras"},
        {"Orientieren", "3 o"},
        {"Aufstehen", "3 auf"},
        {"Hinlegen", "3 ru"},
        {"Hinknien", "3 ru knie"},
        {"Waffe ziehen [Aktionen]", "3 z"},
        {"Informationen", "3 info"},
        {"Werte", "3 c"},
        {"Sonderfertigkeiten", "3 sfs"},
        {"Waffen", "3 w"},
        {"Rüstung", "3 rü"}};
    const PanelChoices& c = PanelChoices::get();
    // Has to stop the test on a mismatch, since the loop uses the same index for both tables and
    // would run past the shorter one.
    ASSERT_EQ(c.misc_dict.size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(c.misc_dict[i].first, actions[i].first);
        EXPECT_EQ(misc_line("3", actions[i].first, ""), actions[i].second);
    }
    // Effects put the code before the slot with no blank between them, "ini" and "3" giving
    // "ini3", whereas actions put the slot first.
    const std::vector<std::pair<std::string, std::string>> effects = {
        {"Entwaffnen aus Parade [KK mod]", "e3"},
        {"Initiative ändern [Wert]", "ini3"},
        {"Entfernen", "rem3"}};
    ASSERT_EQ(c.misc_target_dict.size(), effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(c.misc_target_dict[i].first, effects[i].first);
        EXPECT_EQ(effect_line(effects[i].first, "3", ""), effects[i].second);
    }
}

// Goes through the rows one after another in a single fight. Controls keep their values between
// presses, so many of the expected lines depend on choices made further up; moving a block can
// change what it composes.
TEST_F(PanelTest, EachRowComposesItsLineAndEchoesItBeforeTheOutput) {
    // Four fighters, because the rows below choose slots 3 and 4.
    hold_fighters(4);
    ControlFrame& p = panel();
    // Melee: Gezielter Stich with 3 added, Wuchtschlag ticked with 2, Finte with nothing.
    choose_fighter(p.nahkampf_char, 4);
    choose(p.manoever, "Gezielter Stich");
    set(p.manoever_mod, "3");
    // Puts "g3" on the row's pending list. The ticked maneuvers join when "Attacke" is pressed,
    // behind the pending ones, which gives g3,w2,f; Finte without a number becomes a bare "f".
    press(p.manoever_add);
    tick(p.wuchtschlag);
    set(p.wuchtschlag_mod, "2");
    tick(p.finte);
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "4 N g3,w2,f");
    // Checks just the start of the output: the echo has to be the first line, while the text after
    // it depends on the attack.
    EXPECT_EQ(new_messages().rfind("4 N g3,w2,f\n", 0), 0u);
    // Pressed again: the pending list was emptied, the ticks add their entries anew.
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "4 N w2,f");
    tick(p.wuchtschlag, false);
    tick(p.finte, false);
    // An empty hand and "haupt" both leave the word out, "neben" becomes "la", and a number goes
    // in as it is.
    for (const auto& [hand, line] : std::vector<std::pair<std::string, std::string>>{
             {"", "4 N"}, {"haupt", "4 N"}, {"neben", "4 la N"}, {"1", "4 1 N"}}) {
        // Set as text and not chosen from the list, because the empty value is not among its
        // entries.
        p.hand->SetValue(u8(hand));
        press(p.nahkampf_button);
        EXPECT_EQ(last_line(), line) << hand;
    }
    p.hand->SetValue("neben");
    choose(p.distanzklasse, "S");
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "4 la S");

    // Ranged.
    choose_fighter(p.fernkampf_char, 3);
    set(p.distanz, "20");
    press(p.fernkampf_button);
    // Size has the default "klein" and so gives "k". The target "0", the empty modifier and the
    // unticked box add no words.
    EXPECT_EQ(last_line(), "3 20 k");
    choose(p.groesse, "mittel");
    choose(p.mod_ziel, "Kopf");
    set(p.fernkampf_mod, "-2");
    tick(p.schnellschuss);
    press(p.fernkampf_button);
    // With everything filled in, the words stand in a fixed order: slot, distance, size, zone,
    // modifier and last the "s" of the quick shot.
    EXPECT_EQ(last_line(), "3 20 m ko -2 s");

    // Long action and other actions.
    choose_fighter(p.lang_char, 3);
    set(p.lang_was, "Ignifaxius");
    set(p.lang_zeit, "4");
    press(p.lang_button);
    EXPECT_EQ(last_line(), "3 lang Ignifaxius 4");
    choose_fighter(p.misc_char, 3);
    // Covers a code alone, a code of two words, a code with a detail and one with an umlaut. The
    // detail is set anew for each case, so "2" from drawing a weapon does not slip into the next
    // line.
    for (const auto& [action, detail, line] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Aktion", "", "3 ak"}, {"Hinknien", "", "3 ru knie"}, {"Waffe ziehen [Aktionen]", "2", "3 z 2"},
             {"Rüstung", "", "3 rü"}, {"DK Verringern [Fintenansage]", "4", "3 dk- 4"}}) {
        choose(p.misc_what, action);
        set(p.misc_mod, detail);
        press(p.misc_button);
        EXPECT_EQ(last_line(), line) << action;
    }

    // Attack on a fighter; the zone "0" is a hit without a zone.
    choose_fighter(p.attack_target, 3);
    set(p.attack_tp, "5");
    press(p.attack_defend_button);
    // The zone is still at its default "Brust", which gives "br", and no defence is chosen, so the
    // line ends there.
    EXPECT_EQ(last_line(), "a3 N 5 br");
    tick(p.attack_wuchtschlag);
    set(p.attack_wuchtschlag_mod, "2");
    choose(p.attack_defman, "Meisterparade");
    press(p.attack_defend_button);
    // Maneuvers stand between the distance class and the hit points, and the defence comes last.
    // The "0" in "p0" is the default of the modifier field, which is written out once a defence is
    // chosen.
    EXPECT_EQ(last_line(), "a3 N w2 5 br p0");
    tick(p.attack_wuchtschlag, false);
    choose(p.attack_dk, "S");
    set(p.attack_tp, "7*");
    choose(p.attack_zone, "Kopf");
    choose(p.attack_defman, "Ausweichen");
    press(p.attack_defend_button);
    // The star after the hit points is passed on as typed, and dodging is written "a" with the
    // same default 0.
    EXPECT_EQ(last_line(), "a3 S 7* ko a0");
    choose(p.attack_zone, "0");
    choose(p.attack_defman, "nichts");
    press(p.attack_defend_button);
    // In this row the zone "0" is written out as "n". The damage row further down treats the same
    // entry differently.
    EXPECT_EQ(last_line(), "a3 S 7* n");

    // Effects and damage.
    choose_fighter(p.misc_target, 3);
    choose(p.misc_target_what, "Entwaffnen aus Parade [KK mod]");
    press(p.misc_target_button);
    // The detail field is still empty, so the prefix and the slot are the whole line; with "2" in
    // it the next press gives "e3 2".
    EXPECT_EQ(last_line(), "e3");
    set(p.misc_target_mod, "2");
    press(p.misc_target_button);
    EXPECT_EQ(last_line(), "e3 2");
    choose(p.misc_target_what, "Initiative ändern [Wert]");
    set(p.misc_target_mod, "-2");
    press(p.misc_target_button);
    EXPECT_EQ(last_line(), "ini3 -2");
    choose(p.misc_target_what, "Entfernen");
    set(p.misc_target_mod, "");
    press(p.misc_target_button);
    EXPECT_EQ(last_line(), "rem3");
    // A fighter must still be listed in slot 3 after the "rem3" above, or choose_fighter() reports
    // a failure.
    choose_fighter(p.tpsp_target, 3);
    choose(p.tpsp, "tp");
    set(p.tpsp_tpsp, "5");
    press(p.tpsp_button);
    EXPECT_EQ(last_line(), "tp3 5 br");
    choose(p.tpsp, "sp");
    set(p.tpsp_tpsp, "4");
    choose(p.tpsp_zone, "0");
    press(p.tpsp_button);
    // Here the zone "0" leaves the word out altogether, unlike the "n" of the attack row. Compare
    // "tp3 5 br" above, where the default zone was still set.
    EXPECT_EQ(last_line(), "sp3 4");

    // Player characters, light and the fixed buttons.
    set(p.add_name, "Hagen");
    set(p.add_ini, "12");
    press(p.add_button);
    // The extra "nichts" adds no word; the second press, with the entry at index 1 chosen, ends in
    // "pw2".
    EXPECT_EQ(last_line(), "add Hagen 12");
    p.add_extra->SetSelection(1);
    press(p.add_button);
    EXPECT_EQ(last_line(), "add Hagen 12 pw2");
    choose_light(p, "dichter nebel");
    EXPECT_EQ(last_line(), "l dichter nebel");
    choose_light(p, "-2");
    EXPECT_EQ(last_line(), "l -2");
    // Lays the results ready for the w20 and w6 buttons pressed in the loop below, so both must be
    // pushed before it starts.
    rng_->push_die(20, 7);
    rng_->push_die(6, 2);
    // "clear" stands last because it empties the fight that the other buttons act on.
    for (const auto& [b, line] : std::vector<std::pair<wxButton*, std::string>>{{p.w20_button, "w20"},
                                                                                 {p.w6_button, "w6"},
                                                                                 {p.bereit_button, "b"},
                                                                                 {p.kr_button, "kr"},
                                                                                 {p.clear_all_button, "clear"}}) {
        dialogs_->answers.push_back(true); // asked only for the whole fight
        const std::size_t steps = depth();
        press(b);
        EXPECT_EQ(last_line(), line);
        // A die rolled changes nothing and leaves no undo step; the others change the fight.
        EXPECT_EQ(depth(), line[0] == 'w' ? steps : steps + 1) << line;
    }
    // The controls keep what they show.
    EXPECT_EQ(text(p.tpsp), "sp");
    // Pressing a button must not reset its row: the values asked for here were set many presses
    // earlier.
    EXPECT_TRUE(p.schnellschuss->GetValue());
    EXPECT_EQ(from_wx(p.lang_was->GetValue()), "Ignifaxius");
}

TEST_F(PanelTest, TheEchoStandsBeforeTheResultAndTheEmptyLine) {
    enter("add Hagen 12");
    new_messages();
    ControlFrame& p = panel();
    choose_fighter(p.misc_target, 1);
    choose(p.misc_target_what, "Initiative ändern [Wert]");
    set(p.misc_target_mod, "-2");
    press(p.misc_target_button);
    // This command says nothing of its own, so the output is the echo, its line end and the empty
    // line that closes a command.
    EXPECT_EQ(new_messages(), "ini1 -2\n\n");
    rng_->push_die(20, 7);
    press(p.w20_button);
    const std::string rolled = new_messages();
    EXPECT_EQ(rolled.rfind("w20\n", 0), 0u) << rolled;
    EXPECT_EQ(rolled.substr(rolled.size() - 2), "\n\n");
    // Three line ends: the echo, one line of result and the empty line. The wording of the result
    // is left open.
    EXPECT_EQ(std::count(rolled.begin(), rolled.end(), '\n'), 3) << rolled;

    // After a click into the text the echo and the result still go to the end.
    app().statusframe()->text_ctrl_1->SetInsertionPoint(0);
    // Keeps the whole text, so that the comparison below also shows that nothing was inserted at
    // the front, where the cursor was put.
    const std::string before = messages();
    press(p.kr_button);
    EXPECT_EQ(messages(), before + "kr\nNeue Kamprunde (2)\n\n");
}

TEST_F(PanelTest, PendingManeuversBelongToTheirRow) {
    hold_fighters(3);
    ControlFrame& p = panel();
    choose_fighter(p.nahkampf_char, 2);
    choose_fighter(p.attack_target, 3);
    set(p.attack_tp, "6");
    // Two presses of "Add" give the maneuver twice.
    choose(p.manoever, "Finte");
    set(p.manoever_mod, "2");
    press(p.manoever_add);
    // The first press leaves the maneuver and its number in the fields, so this one appends the
    // same entry again. The list does not merge duplicates, and the melee line further down reads
    // f2,f2.
    press(p.manoever_add);
    choose(p.attack_manoever, "Hammerschlag");
    // Puts "h" on the attack row's own list while two entries wait in the melee row, so that
    // clearing one list can be told from clearing both.
    press(p.attack_manoever_add);
    // "Clear" of the attack row leaves the melee row's maneuvers.
    press(p.attack_clear_button);
    press(p.attack_defend_button);
    EXPECT_EQ(last_line(), "a3 N 6 br");
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "2 N f2,f2");
    // And the melee row's "Clear" leaves the attack row's.
    press(p.manoever_add);
    press(p.attack_manoever_add);
    press(p.clear_button);
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "2 N");
    press(p.attack_defend_button);
    // The "h" has outlasted both the melee row's "Clear" and a press of "Attacke". Neither may
    // touch the attack row's list.
    EXPECT_EQ(last_line(), "a3 N h 6 br");
    // "Attacke" twice with Wuchtschlag ticked: one "w" in each line.
    tick(p.wuchtschlag);
    set(p.wuchtschlag_mod, "4");
    press(p.nahkampf_button);
    EXPECT_EQ(last_line(), "2 N w4");
    press(p.nahkampf_button);
    // A ticked maneuver counts for the line being composed and must not stay on the pending list.
    // If it stayed, this second press would give w4,w4.
    EXPECT_EQ(last_line(), "2 N w4");
    // The undo step leaves pending maneuvers alone.
    press(p.manoever_add);
    press(p.back_button);
    press(p.nahkampf_button);
    // The pending f2 is still there after the undo step and comes before the ticked w4.
    EXPECT_EQ(last_line(), "2 N f2,w4");
}

TEST_F(PanelTest, WhatARowLacksIsSaidAndNothingIsComposed) {
    hold_fighters(2);
    ControlFrame& p = panel();
    const std::string no_fighter = "Bitte zuerst einen Kämpfer auswählen.\n";
    // One press with something missing. The preparation runs directly before the press and fills
    // in whatever the row needs apart from the part under test.
    struct Case {
        wxButton* button;
        std::function<void()> prepare; // chooses all but what is missing
        std::string said;
    };
    // Order matters: choices stay in the controls from case to case. The damage button is first
    // pressed with no fighter; the last case then chooses one and leaves tp or sp open. Swapped,
    // the first message would no longer appear.
    const std::vector<Case> cases = {
        {p.nahkampf_button, [] {}, no_fighter},
        {p.fernkampf_button, [] {}, no_fighter},
        {p.lang_button, [] {}, no_fighter},
        {p.misc_button, [&] { choose_fighter(p.misc_char, 1); }, "Bitte zuerst eine Aktion auswählen.\n"},
        {p.attack_defend_button, [] {}, no_fighter},
        {p.misc_target_button, [&] { choose(p.misc_target_what, "Entfernen"); }, no_fighter},
        {p.tpsp_button, [] {}, no_fighter},
        {p.tpsp_button, [&] { choose_fighter(p.tpsp_target, 2); }, "Bitte zuerst tp oder sp auswählen.\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(from_wx(k.button->GetToolTipText()) + ": " + k.said);
        k.prepare();
        const std::size_t lines = app().history().size();
        press(k.button);
        // Compares the whole output, so the hint has to stand alone: no echo before it and no
        // empty line after it. The history must not grow either, since no line was handed over.
        EXPECT_EQ(new_messages(), k.said);
        EXPECT_EQ(app().history().size(), lines);
    }
    // No maneuver chosen: "Add" appends nothing.
    press(p.manoever_add);
    choose_fighter(p.nahkampf_char, 1);
    press(p.nahkampf_button);
    // An "Add" without a maneuver must not leave an empty entry behind, which would show up here
    // as an additional word or comma.
    EXPECT_EQ(last_line(), "1 N");
}

// A picture of a window as the screen shows it.
void save_picture(wxWindow& window, const std::string& path) {
    // The picture is copied from the screen at the window's place, so the window has to be in
    // front; whatever covers it would be in the picture too.
    const wxRect r = window.GetScreenRect();
    wxBitmap picture(r.GetSize());
    {
        // The inner block ends the life of the drawing context before the bitmap is saved. While a
        // wxMemoryDC holds a bitmap, the bitmap should not be used elsewhere.
        wxMemoryDC into(picture);
        wxScreenDC screen;
        into.Blit(0, 0, r.GetWidth(), r.GetHeight(), &screen, r.GetX(), r.GetY());
    }
    ASSERT_TRUE(picture.SaveFile(u8(path), wxBITMAP_TYPE_PNG)) << path;
}

// Every list is wide enough for its longest entry beside its drop-down button and
// stands whole inside the panel, at the usual text size and at one and a half times
// it. THARNOK_PANEL_PICTURE names a file for a picture of the panel.
TEST_F(PanelTest, EveryListShowsItsLongestEntryWholeAtEveryTextSize) {
    // A long name for the fighter lists, whose width depends on the fight and not on a fixed
    // table.
    enter("add Grimwald_von_Hohenstein 12");
    enter("add Ulf 8");
    ControlFrame& p = panel();
    // Taken once before the loop, so that both sizes are computed from the same font. Scaling the
    // current font instead would add up if a further size were put in the list.
    const wxFont usual = p.panel_2->GetFont();
    for (int percent : {100, 150}) {
        SCOPED_TRACE(percent);
        wxFont font = usual;
        font.SetFractionalPointSize(usual.GetFractionalPointSize() * percent / 100.0);
        for (wxWindow* child : p.panel_2->GetChildren())
            child->SetFont(font);
        // The fonts were changed on the controls directly, so the lists have to be fitted again.
        // settle() then lets the new layout take effect before sizes are read.
        p.fit_lists();
        p.Raise();
        settle();
        const wxSize room = p.GetClientSize();
        int lists = 0;
        for (wxWindow* child : p.panel_2->GetChildren()) {
            auto* box = dynamic_cast<wxComboBox*>(child);
            if (!box) continue;
            ++lists;
            int widest = 0, longest = 0;
            for (unsigned i = 0; i < box->GetCount(); ++i) {
                const int width = box->GetTextExtent(box->GetString(i)).GetWidth();
                // Has to compare with the old maximum, so it stands before the line that raises
                // it. Of entries with equal width the first is kept.
                if (width > widest) longest = static_cast<int>(i);
                widest = std::max(widest, width);
            }
            box->SetSelection(longest); // shown, for the picture
            // GetSizeFromTextSize() turns the width of the text into that of the whole control,
            // with its border and drop-down button, so this asks for more than room for the bare
            // text.
            EXPECT_GE(box->GetSize().GetWidth(), box->GetSizeFromTextSize(widest).GetWidth())
                << from_wx(box->GetToolTipText());
            EXPECT_LE(box->GetRect().GetRight(), room.GetWidth()) << from_wx(box->GetToolTipText());
        }
        // Makes sure that the loop really found the lists: seven for fighters and fourteen others.
        // A new list in the panel needs this number raised.
        EXPECT_EQ(lists, 21);
        // A picture of the panel as the toolkit's own text size lays it out (the
        // desktop's text scale, GDK_DPI_SCALE, gives the other sizes).
        if (const char* picture = std::getenv("THARNOK_PANEL_PICTURE"); picture && percent == 100) {
            wxUIActionSimulator().MouseMove(1279, 1023); // no tooltip over the panel
            // The condition does not become true, so this waits out the whole time pump_until()
            // allows, giving a tooltip time to vanish before the picture is taken.
            pump_until([] { return false; });
            save_picture(p, picture);
        }
    }
}

// At 211 fighters every slot can be chosen, and the line carries its number.
TEST_F(PanelTest, TheFighterListsHoldEverySlot) {
    for (int i = 1; i <= 211; ++i)
        app().list1().add_combatant("", "Söldner_" + std::to_string(i), "10", Num(0));
    // The fighters were put into the fight directly, past the command line, so the session has to
    // be told of the change by hand.
    app().session().changed();
    ControlFrame& p = panel();
    // A list nobody has reached for is filled when the pointer, the keys or a click
    // get there, not with every change.
    const wxEventType reached[] = {wxEVT_ENTER_WINDOW, wxEVT_SET_FOCUS, wxEVT_LEFT_DOWN};
    std::size_t n = 0;
    for (wxComboBox* f : p.fighter_lists()) {
        EXPECT_EQ(f->GetCount(), 0u);
        // Deals out the three kinds of event in turn. With seven fighter lists each kind is used
        // at least twice, so each way of reaching a list is tested.
        reach(f, reached[n++ % 3]);
        // Stops on a wrong count because the entry with index 210 is read below.
        ASSERT_EQ(f->GetCount(), 211u);
        EXPECT_EQ(from_wx(f->GetString(0)), "1 Söldner_1");
        EXPECT_EQ(from_wx(f->GetString(210)), "211 Söldner_211");
    }
    choose_fighter(p.misc_target, 211);
    choose(p.misc_target_what, "Initiative ändern [Wert]");
    set(p.misc_target_mod, "3");
    press(p.misc_target_button);
    EXPECT_EQ(last_line(), "ini211 3");
    // After the next command the list with a choice holds the new fighter at once and
    // the chosen one stays; the others when reached for again.
    enter("add Ulf 9");
    // No reach() before this on purpose: the list has a choice and must take in the new fighter by
    // itself. The growth from 211 to 212 entries must not lose the selection either.
    ASSERT_EQ(p.misc_target->GetCount(), 212u);
    EXPECT_EQ(from_wx(p.misc_target->GetString(211)), "212 Ulf");
    EXPECT_EQ(text(p.misc_target), "211 Söldner_211");
    for (wxComboBox* f : p.fighter_lists()) {
        // The list with a choice was checked above. The others must still show the old 211
        // entries, which proves that they wait until they are reached.
        if (f == p.misc_target) continue;
        EXPECT_EQ(f->GetCount(), 211u);
        reach(f);
        ASSERT_EQ(f->GetCount(), 212u);
        EXPECT_EQ(from_wx(f->GetString(211)), "212 Ulf");
    }
}

// After a button, pressed with the blank as after a click, the keys are back in the
// command line: a line typed then runs once, and the button's command ran once.
TEST_F(PanelTest, AfterEveryButtonTheKeysGoBackToTheCommandLine) {
    hold_fighters(2);
    ControlFrame& p = panel();
    // Lets the damage row compose a real line. Several other rows lack a choice; their buttons
    // just give a hint, which must return the keys to the command line as well.
    choose_fighter(p.tpsp_target, 2);
    choose(p.tpsp, "tp");
    std::vector<wxButton*> buttons;
    for (wxWindow* child : p.panel_2->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(child)) buttons.push_back(b);
    // Guards the collection: if a button were no longer a direct child of the panel, the loop
    // would skip it without a word.
    ASSERT_EQ(buttons.size(), 18u);
    buttons.push_back(main().button_1);
    buttons.push_back(main().button_2);
    wxUIActionSimulator keyboard;
    for (wxButton* b : buttons) {
        SCOPED_TRACE(from_wx(b->GetLabel()) + ": " + from_wx(b->GetToolTipText()));
        // Simulated keys go to whatever has the focus on the screen, so the window is raised and
        // the focus awaited before any key is sent.
        wxGetTopLevelParent(b)->Raise();
        b->SetFocus();
        ASSERT_TRUE(pump_until([&] { return b->HasFocus(); }));
        const std::size_t before = app().history().size();
        // Only this button asks before it acts. An answer pushed for the others would stay in the
        // queue and answer a later question.
        if (b == p.clear_all_button) dialogs_->answers.push_back(true);
        // Dice for whatever the button may roll, two of either kind.
        for (int i = 0; i < 2; ++i) {
            rng_->push_die(20, 5);
            rng_->push_die(6, 3);
        }
        keyboard.Char(' ');
        // The central check: the press itself must bring the focus back. The text is typed only
        // after that, as keys sent earlier could land on the button.
        ASSERT_TRUE(pump_until([&] { return command_line().HasFocus(); }));
        keyboard.Text("help");
        keyboard.Char(WXK_RETURN);
        // Both conditions are needed. The round before also ended with "help", so the last line
        // alone would match at once, before the new line has been run.
        ASSERT_TRUE(pump_until([&] { return app().history().size() > before && app().history().back() == "help"; }));
        settle();
        const std::vector<std::string> lines(app().history().begin() + static_cast<std::ptrdiff_t>(before),
                                             app().history().end());
        // At most the button's own line and the typed one. Buttons such as "Add" and "Back", and
        // rows that lack a choice, hand over no line, so one is allowed as well.
        EXPECT_LE(lines.size(), 2u) << lines.size();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "help"), 1);
    }
    // Enter in a row's number field presses that row's button, once.
    enter("add Ulf 8");
    // The loop has also pressed the button that empties the fight, so slot 1 is chosen anew after
    // a fighter was typed in.
    choose_fighter(p.tpsp_target, 1);
    p.Raise();
    p.tpsp_tpsp->SetFocus();
    ASSERT_TRUE(pump_until([&] { return p.tpsp_tpsp->HasFocus(); }));
    p.tpsp_tpsp->ChangeValue("4");
    const std::size_t before = app().history().size();
    keyboard.Char(WXK_RETURN);
    ASSERT_TRUE(pump_until([&] { return command_line().HasFocus(); }));
    settle();
    // Exactly one more line: Enter must not both press the button and be handled a second time as
    // a typed line.
    EXPECT_EQ(app().history().size(), before + 1);
    EXPECT_EQ(last_line(), "tp1 4 br");
}

TEST_F(PanelTest, TheWholeFightIsClearedOnlyAfterYes) {
    hold_fighters(2);
    ControlFrame& p = panel();
    // The answers are used in this order: no for the first press, yes for the second.
    dialogs_->answers = {false, true};
    press(p.clear_all_button);
    EXPECT_EQ(dialogs_->questions.back(),
              (std::pair<std::string, std::string>{"Kampf leeren", "Soll der ganze Kampf geleert werden?"}));
    EXPECT_EQ(app().list1().combatants.size(), 2u);
    // After "no" there is not even an echo, as the question comes before the line is handed over.
    EXPECT_EQ(new_messages(), "");
    press(p.clear_all_button);
    EXPECT_TRUE(app().list1().combatants.empty());
    EXPECT_EQ(last_line(), "clear");
    for (wxComboBox* f : p.fighter_lists())
        EXPECT_EQ(f->GetCount(), 0u);
}

TEST_F(PanelTest, BackIsTheUndoStepWithoutDoIt) {
    ControlFrame& p = panel();
    press(p.back_button); // nothing to undo, and it says so
    // The undo button writes its echo itself, and no empty line follows, unlike the output of a
    // composed line.
    EXPECT_EQ(messages(), "back\nEs gibt nichts mehr zurückzunehmen.\n");
    EXPECT_EQ(depth(), 0u);
    EXPECT_TRUE(app().history().empty());

    set(p.add_name, "Hagen");
    set(p.add_ini, "12");
    press(p.add_button);
    ASSERT_EQ(app().list1().combatants.size(), 1u);
    new_messages();
    press(p.back_button);
    EXPECT_EQ(new_messages(), "back\nStelle vorherigen Zustand wieder her.\nZurückgenommen: add Hagen 12\n");
    EXPECT_TRUE(app().list1().combatants.empty());
    // The history still holds the line that was undone, and "back" was not added to it. Undoing
    // restores the fight, not the record of typed lines.
    EXPECT_EQ(app().history(), Session::History{"add Hagen 12"});
    EXPECT_EQ(depth(), 0u);
    // The overview shown must be that of the restored fight, not the one from before the undo.
    EXPECT_EQ(page(), app().list1().get_status());
}

TEST_F(PanelTest, ClosingThePanelLeavesTheProgramRunning) {
    panel().Close();
    // wxWidgets destroys a closed frame later, from the event loop, so the pointer can be checked
    // only after pending events have run.
    settle();
    EXPECT_EQ(app().controlframe(), nullptr);
    ASSERT_NE(app().mainframe(), nullptr);
    enter("add Hagen 12");
    EXPECT_EQ(app().list1().combatants.size(), 1u);
}

// The composed line does what the same line typed does: the same run, once typed and
// once from the panel, ends in the same messages and the same overview.
class PanelEffectTest : public PanelTest {
protected:
    // Orkkrieger 1, Söldner 2, Orkschütze 3, Söldner 4, Hagen 5, all weapons drawn.
    void set_scene() {
        // Starts over with the same dice for each run. Without this the typed run and the panel
        // run would roll differently and could not be compared.
        boot_with_seeded_dice();
        for (const char* kind : {"Orkkrieger", "Söldner", "Orkschütze", "Söldner"}) {
            // The scene is set through the main window and the command line, not through the
            // panel, so both runs begin in the same way and the panel's controls are untouched.
            type_into(main().combo_box_2_copy, kind);
            press(main().button_1);
        }
        enter("add Hagen 12");
        enter("b");
        new_messages();
    }
    void expect_same_as_typed(const std::string& line, const std::function<void(ControlFrame&)>& compose) {
        set_scene();
        enter(line);
        const std::string typed = new_messages(); // echoed as the panel's lines are
        const std::string typed_page = page();
        // The second run starts from a fresh scene, and compose() is handed the panel that belongs
        // to it. A test must use that argument and not a panel fetched earlier.
        set_scene();
        compose(panel());
        EXPECT_EQ(last_line(), line);
        EXPECT_EQ(new_messages(), typed);
        EXPECT_EQ(page(), typed_page);
        // Needed besides the comparisons: a line the interpreter rejects gives the same output in
        // both runs and would pass them.
        EXPECT_EQ(typed.find(UNKNOWN), std::string::npos) << line << ":\n" << typed;
    }
};

TEST_F(PanelEffectTest, AMeleeAttackWithManeuversAsTyped) {
    expect_same_as_typed("4 N g3,w2,f", [](ControlFrame& p) {
        choose_fighter(p.nahkampf_char, 4);
        choose(p.manoever, "Gezielter Stich");
        set(p.manoever_mod, "3");
        press(p.manoever_add);
        tick(p.wuchtschlag);
        set(p.wuchtschlag_mod, "2");
        tick(p.finte);
        press(p.nahkampf_button);
    });
}

TEST_F(PanelEffectTest, AnAttackOnAFighterAsTyped) {
    expect_same_as_typed("a1 N w2 5 br p0", [](ControlFrame& p) {
        choose_fighter(p.attack_target, 1);
        set(p.attack_tp, "5");
        tick(p.attack_wuchtschlag);
        set(p.attack_wuchtschlag_mod, "2");
        choose(p.attack_defman, "Meisterparade");
        press(p.attack_defend_button);
    });
    // This call boots anew, so the tick and the defence chosen in the call above are gone. With
    // the zone "0" the line ends in "n".
    expect_same_as_typed("a1 N 5 n", [](ControlFrame& p) {
        choose_fighter(p.attack_target, 1);
        set(p.attack_tp, "5");
        choose(p.attack_zone, "0");
        press(p.attack_defend_button);
    });
}

TEST_F(PanelEffectTest, TheFixedButtonsDamageAndEffectsAsTyped) {
    // Pairs the typed line with the presses that should compose it. expect_same_as_typed() also
    // compares the composed text, so a typing error in the first column fails the case.
    const std::vector<std::pair<std::string, std::function<void(ControlFrame&)>>> cases = {
        {"w20", [](ControlFrame& p) { press(p.w20_button); }},
        {"w6", [](ControlFrame& p) { press(p.w6_button); }},
        {"b", [](ControlFrame& p) { press(p.bereit_button); }},
        {"kr", [](ControlFrame& p) { press(p.kr_button); }},
        {"clear",
         [this](ControlFrame& p) {
             // The button asks before it clears, so the yes has to lie ready before the press.
             dialogs_->answers.push_back(true);
             press(p.clear_all_button);
         }},
        {"sp2 4",
         [](ControlFrame& p) {
             choose_fighter(p.tpsp_target, 2);
             choose(p.tpsp, "sp");
             set(p.tpsp_tpsp, "4");
             choose(p.tpsp_zone, "0");
             press(p.tpsp_button);
         }},
        {"e1 2",
         [](ControlFrame& p) {
             choose_fighter(p.misc_target, 1);
             choose(p.misc_target_what, "Entwaffnen aus Parade [KK mod]");
             set(p.misc_target_mod, "2");
             press(p.misc_target_button);
         }},
        {"rem2",
         [](ControlFrame& p) {
             choose_fighter(p.misc_target, 2);
             choose(p.misc_target_what, "Entfernen");
             press(p.misc_target_button);
         }},
        {"2 z 2",
         [](ControlFrame& p) {
             choose_fighter(p.misc_char, 2);
             choose(p.misc_what, "Waffe ziehen [Aktionen]");
             set(p.misc_mod, "2");
             press(p.misc_button);
         }},
    };
    for (const auto& [line, compose] : cases) {
        SCOPED_TRACE(line);
        // Sets the scene twice for each case, so that "clear" or "rem2" has no effect on the cases
        // after it.
        expect_same_as_typed(line, compose);
    }
}

TEST_F(PanelEffectTest, AShotAsTyped) {
    // Slot 3 holds the Orkschütze, the scene's archer.
    expect_same_as_typed("3 20 m ko -2 s", [](ControlFrame& p) {
        choose_fighter(p.fernkampf_char, 3);
        set(p.distanz, "20");
        choose(p.groesse, "mittel");
        choose(p.mod_ziel, "Kopf");
        set(p.fernkampf_mod, "-2");
        tick(p.schnellschuss);
        press(p.fernkampf_button);
    });
    // Looks at the fight the panel run left behind: the shot is stored with the shooter while it
    // is being aimed. This shows that the line had an effect, which equal messages alone would
    // not.
    EXPECT_TRUE(app().list1().combatants.at(3).status.onstore.has_value());
}

TEST_F(PanelEffectTest, EveryShotZoneComposesALineTheRangedReaderTakes) {
    set_scene();
    enter("3 20 k rü"); // the back is no zone of a shot
    // Shows first what a refused zone looks like: the echo, the answer and the empty line. The
    // loop below relies on this very text being absent.
    EXPECT_EQ(new_messages(), "3 20 k rü\n" + UNKNOWN + "\n");
    ControlFrame& p = panel();
    choose_fighter(p.fernkampf_char, 3);
    set(p.distanz, "20");
    // Walks through the list itself instead of a copy, so a zone added to the panel is tested
    // without a change here.
    for (unsigned i = 0; i < p.mod_ziel->GetCount(); ++i) {
        const std::string zone = from_wx(p.mod_ziel->GetString(i));
        SCOPED_TRACE(zone);
        choose(p.mod_ziel, zone);
        press(p.fernkampf_button);
        const std::string out = new_messages();
        EXPECT_EQ(out.find(UNKNOWN), std::string::npos) << out;
        EXPECT_TRUE(app().list1().combatants.at(3).status.onstore.has_value()) << out; // the shot is aimed
        // Takes the shot back, so that the next zone starts without one stored. Otherwise a shot
        // left from the zone before could satisfy the check above.
        press(p.back_button);
        new_messages();
    }
}

TEST_F(PanelEffectTest, HitPointsAsTyped) {
    expect_same_as_typed("tp3 5 br", [](ControlFrame& p) {
        choose_fighter(p.tpsp_target, 3);
        choose(p.tpsp, "tp");
        set(p.tpsp_tpsp, "5");
        press(p.tpsp_button);
    });
}

TEST_F(PanelEffectTest, APlayerCharacterAsTyped) {
    expect_same_as_typed("add Hagen 12 pw2", [](ControlFrame& p) {
        set(p.add_name, "Hagen");
        set(p.add_ini, "12");
        p.add_extra->SetSelection(1);
        press(p.add_button);
    });
    // Four fighters and Hagen from the scene, and the second Hagen just added: an equal name gives
    // a further fighter and does not replace the first.
    EXPECT_EQ(app().list1().combatants.size(), 6u);
}

TEST_F(PanelEffectTest, LightAsTyped) {
    expect_same_as_typed("l dichter nebel", [](ControlFrame& p) { choose_light(p, "dichter nebel"); });
    // The whole name with its blank has to arrive; cut at the first word it would be "dichter".
    EXPECT_EQ(app().list1().light, "dichter nebel");
}

TEST_F(PanelEffectTest, ALongActionAsTyped) {
    expect_same_as_typed("2 lang Gebet 3", [](ControlFrame& p) {
        choose_fighter(p.lang_char, 2);
        set(p.lang_was, "Gebet");
        set(p.lang_zeit, "3");
        press(p.lang_button);
    });
}

TEST_F(PanelEffectTest, OtherActionsAndEffectsAsTyped) {
    // The code for kneeling has two words, so this shows that both reach the interpreter and that
    // the second is not lost or taken for a detail.
    expect_same_as_typed("2 ru knie", [](ControlFrame& p) {
        choose_fighter(p.misc_char, 2);
        choose(p.misc_what, "Hinknien");
        press(p.misc_button);
    });
    // A negative value keeps its sign and stays a word of its own after the slot.
    expect_same_as_typed("ini1 -2", [](ControlFrame& p) {
        choose_fighter(p.misc_target, 1);
        choose(p.misc_target_what, "Initiative ändern [Wert]");
        set(p.misc_target_mod, "-2");
        press(p.misc_target_button);
    });
}

} // namespace
} // namespace tharnok
