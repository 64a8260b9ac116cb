#pragma once
// The overview window's HTML view. Laying out a whole page of hundreds of rows takes
// a tenth of a second, and most commands change one row, so the page is kept as its
// heading and one piece per table row. A new row is measured from its cells, each
// cell text parsed once and kept with its measures; a row is parsed itself only when
// it comes into view. Every column is as wide as its widest cell, and only the part of
// the window whose rows changed or moved is painted again. A page without rows, or
// with a row that is not one plain table row, is laid out whole.

#include "combatlist/combatlist.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/html/htmlwin.h>

namespace tharnok {

class Columns;
class CellPieces;
class CellPiece;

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
    // Parses every row not parsed yet, as reading the whole page's text or selecting
    // in it needs them.
    void parse_all_rows();

    // Whether the page shown is kept in pieces (for tests).
    bool in_pieces() const { return pieces_; }

private:
    struct Row {
        std::string text;
        wxHtmlContainerCell* cell;     // owned by the page's root cell while shown
        std::vector<CellPiece*> cells; // the measures of its cells; empty for a row parsed at once
        std::vector<int> narrowest;    // of each table cell: the width it needs at least,
        std::vector<int> widest;       // and the width it takes without wrapping
        int y = -1, height = -1;       // where it was laid out last; -1 for a new row
        std::uint64_t changed = ALL;   // the cells to paint again (bit i for cell i)
    };
    static constexpr std::uint64_t ALL = ~std::uint64_t{0};

    // Inside a ParsingDC:
    wxHtmlContainerCell* parse(const std::string& html);
    bool make_row(Row& row);
    CellPiece* piece(std::string_view text);
    bool measure_row(Row& row, const std::vector<std::string_view>& cells, const Row* before);

    int padding() const;
    bool parse_rows(std::size_t from, std::size_t to);
    void parse_rows_between(int top, int bottom);
    void paint_changes(std::size_t moved_from, bool heading_changed, int page_height);
    void sweep_pieces();
    void take_pieces_out();
    void drop_pieces();
    void show_whole(const OverviewPage& page);
    void show_again(const OverviewPage& page);
    OverviewPage shown() const;
    void forget_pieces();
    void forget_cell_pointers();

    OverviewPage page_; // the page laid out whole
    bool pieces_ = false;
    std::string heading_text_;
    wxHtmlContainerCell* heading_ = nullptr;
    std::vector<Row> rows_;
    std::unique_ptr<Columns> columns_; // read by every row piece while it lays itself out
    std::unique_ptr<CellPieces> cell_pieces_;
};

// The width of each column of a table without width attributes laid out in
// `available` pixels, as the toolkit's HTML table shares it out: `narrowest` and
// `widest` are the columns' least and unwrapped widths.
std::vector<int> share_width(const std::vector<int>& narrowest, const std::vector<int>& widest, int spacing,
                             int available);

// The cells of a row of the usual form: "<tr>", cells "<td…>…</td>" with nothing
// between them, "</tr>", and no tag of a table, a row or a cell inside a cell (tags
// read without regard to case). Empty for a row of another form.
std::vector<std::string_view> plain_cells(std::string_view row);

} // namespace tharnok
