// The toolkit's own texts in German, numbers still read and written with a point, and
// a machine without a German locale still starting, in English.
#include "desk_test.hpp"

#include "main/dialogs.hpp"
#include "main/toolkit_language.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtk/gtk.h>
#include <sstream>
#include <wx/stockitem.h>
#include <wx/timer.h>
#include <wx/translation.h>

namespace tharnok::desk {
namespace {

void collect_labels(GtkWidget* widget, gpointer labels) {
    if (GTK_IS_LABEL(widget))
        static_cast<std::vector<std::string>*>(labels)->emplace_back(gtk_label_get_text(GTK_LABEL(widget)));
    // Internal children too: the dialog's own buttons are no children the program added.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collect_labels, labels);
}

// The dialog of the given kind on the screen, or none.
GtkWidget* shown_dialog(GType kind) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, kind) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
}

// The program's own save dialog, shown for real: the file dialog is the toolkit's
// native one, so its texts are read from its GTK widgets once it is on the screen,
// and then it is cancelled as a user would.
std::vector<std::string> save_dialog_labels(wxWindow* parent) {
    std::vector<std::string> labels;
    wxTimer look;
    int looks = 0;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GtkWidget* dialog = shown_dialog(GTK_TYPE_FILE_CHOOSER_DIALOG);
        // After ten seconds whatever dialog the toolkit showed instead is closed, so
        // that the test fails instead of waiting for ever.
        if (!dialog && ++looks < 200) return;
        look.Stop();
        if (!dialog) dialog = shown_dialog(GTK_TYPE_DIALOG);
        if (!dialog) return;
        collect_labels(dialog, &labels);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    });
    look.Start(50);
    ToolkitDialogs real;
    const auto answer = real.save_path(parent, "Speichern unter...", "Tharnok JSON (*.thk)|*.thk|Alle Dateien (*.*)|*.*");
    EXPECT_FALSE(answer) << "the dialog was cancelled";
    return labels;
}

bool holds(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string category(int which) { return std::setlocale(which, nullptr); }

std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DeskTest, TheSaveDialogSpeaksGermanWhileNumbersKeepThePoint) {
    ASSERT_EQ(category(LC_MESSAGES).substr(0, 3), "de_") << "no German locale on this machine: run scripts/setup.sh";
    const auto labels = save_dialog_labels(&main());
    EXPECT_TRUE(holds(labels, "Abbrechen") && holds(labels, "Speichern")) << ::testing::PrintToString(labels);
    // The toolkit's own catalog, for the texts it translates itself, and the system's
    // reasons in UTF-8 with their umlauts.
    EXPECT_EQ(from_wx(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS)), "Abbrechen");
    EXPECT_STREQ(std::strerror(EINVAL), "Das Argument ist ungültig");

    // Numbers keep the C form in every conversion of the C library and the streams.
    EXPECT_EQ(category(LC_NUMERIC), "C");
    EXPECT_EQ(std::strtod("14.5", nullptr), 14.5);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 14.5);
    EXPECT_STREQ(printed, "14.5");
    EXPECT_EQ((std::ostringstream() << 14.5).str(), "14.5");
    EXPECT_EQ(from_wx(wxString::Format("%.1f", 14.5)), "14.5");

    // And so the program's: a real initiative typed, saved and loaded again.
    enter("add Alrik 14,5");
    const fs::path file = scratch_ / "kampf.thk";
    dialogs_->paths.push_back(file.string());
    key(19); // Ctrl+S
    ASSERT_TRUE(dialogs_->boxes.empty()) << dialogs_->boxes.front().second;
    EXPECT_NE(read_file(file).find("\"initiative\": 14.5"), std::string::npos) << read_file(file);
    enter("back");
    dialogs_->paths.push_back(file.string());
    key(12); // Ctrl+L
    ASSERT_EQ(app().list1().combatants.size(), 1u);
    const fs::path again = scratch_ / "wieder.thk";
    dialogs_->paths.push_back(again.string());
    key(19);
    EXPECT_EQ(read_file(again), read_file(file));
}

TEST_F(DeskTest, WithoutAGermanLocaleTheProgramStartsInEnglish) {
    // A machine on which no German locale was generated.
    halt();
    std::setlocale(LC_MESSAGES, "C");
    wxTranslations::Set(nullptr);
    EXPECT_EQ(use_german_toolkit_texts({"xx_XX.UTF-8"}), "");
    EXPECT_EQ(category(LC_MESSAGES), "C");
    EXPECT_EQ(category(LC_NUMERIC), "C");
    boot();
    ASSERT_NE(app().mainframe(), nullptr);
    EXPECT_TRUE(main().IsShown());
    const auto labels = save_dialog_labels(&main());
    EXPECT_TRUE(holds(labels, "Cancel") && holds(labels, "Save")) << ::testing::PrintToString(labels);
    enter("add Alrik 14,5");
    EXPECT_EQ(app().list1().combatants.size(), 1u);

    // The other tests of this process speak German again.
    EXPECT_NE(use_german_toolkit_texts(), "");
}

} // namespace
} // namespace tharnok::desk
