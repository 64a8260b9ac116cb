#pragma once
// The overview window's HTML view. Laying out a whole page of hundreds of rows takes
// a tenth of a second, and most commands change one row, so the page is kept as its
// heading and one piece per table row: a new page parses only the rows whose text is
// new and lays the pieces out again, with every column as wide as its widest cell. A
// page without rows, or with a row that is not one plain table row, is laid out whole.

#include "combatlist/combatlist.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/html/htmlwin.h>

namespace tharnok {

class Columns;

class OverviewHtml final : public wxHtmlWindow {
public:
    explicit OverviewHtml(wxWindow* parent);
    ~OverviewHtml() override;

    // Shows an overview page (UTF-8 HTML).
    void show(const OverviewPage& page);
    // Runs `change`, which gives the window new fonts (SetFonts, SetStandardFonts),
    // and shows the page anew in them. Those calls must go through here: the toolkit
    // lays out the text it parsed last again, which takes the pieces with it.
    void change_fonts(const std::function<void()>& change);

    // Whether the page shown is kept in pieces (for tests).
    bool in_pieces() const { return pieces_; }

private:
    struct Row {
        std::string text;
        wxHtmlContainerCell* cell; // owned by the page's root cell while shown
        std::vector<int> narrowest; // of each table cell: the width it needs at least,
        std::vector<int> widest;    // and the width it takes without wrapping
    };

    wxHtmlContainerCell* parse(const std::string& html); // inside a ParsingDC
    bool make_row(Row& row);
    void take_pieces_out();
    void drop_pieces();
    void show_whole(const OverviewPage& page);
    void show_again();
    void forget_pieces();
    void forget_cell_pointers();

    OverviewPage page_;
    bool pieces_ = false;
    std::string heading_text_;
    wxHtmlContainerCell* heading_ = nullptr;
    std::vector<Row> rows_;
    std::unique_ptr<Columns> columns_; // read by every row piece while it lays itself out
};

// The width of each column of a table without width attributes laid out in
// `available` pixels, as the toolkit's HTML table shares it out: `narrowest` and
// `widest` are the columns' least and unwrapped widths.
std::vector<int> share_width(const std::vector<int>& narrowest, const std::vector<int>& widest, int spacing,
                             int available);

} // namespace tharnok
