// The overview window's HTML view, kept in pieces.
#include "main/overview_html.hpp"

#include "main/wxtext.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <wx/dcclient.h>
#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>

namespace tharnok {

std::vector<int> share_width(const std::vector<int>& narrowest, const std::vector<int>& widest, int spacing,
                             int available) {
    // The toolkit's rule for a table without width attributes: as wide as its widest
    // cells if that fits, else the width is shared in proportion to the widest cells,
    // no column below its narrowest.
    const std::size_t n = widest.size();
    const int gaps = (static_cast<int>(n) + 1) * spacing;
    int widest_sum = 0;
    for (int v : widest)
        widest_sum += v;
    const int width = std::min(gaps + widest_sum, available - gaps);
    int left = std::max(0, width - gaps);
    std::vector<int> columns(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        int share = widest_sum ? static_cast<int>(static_cast<float>(left) *
                                                      (static_cast<float>(widest[i]) / static_cast<float>(widest_sum)) +
                                                  0.5F)
                               : left / static_cast<int>(n);
        int later = 0;
        for (std::size_t r = i + 1; r < n; ++r)
            later += narrowest[r];
        const int proportional = share;
        share = std::max(std::min(left - later, share), narrowest[i]);
        if (widest_sum) widest_sum += share > proportional ? share - proportional - widest[i] : -widest[i];
        left -= share;
        columns[i] = share;
    }
    // What is left goes to the last column.
    int end = spacing;
    for (int c : columns)
        end += c + spacing;
    if (n > 0 && end < width) columns.back() += width - end;
    return columns;
}

// The widths of the table's columns at a given available width, from what every
// row's cells need; rows ask for them while they lay themselves out.
class Columns {
public:
    void set(std::vector<int> narrowest, std::vector<int> widest, int spacing) {
        if (narrowest == narrowest_ && widest == widest_ && spacing == spacing_) return;
        narrowest_ = std::move(narrowest);
        widest_ = std::move(widest);
        spacing_ = spacing;
        for_ = -1;
    }
    const std::vector<int>& at(int available) {
        if (available != for_) {
            widths_ = share_width(narrowest_, widest_, spacing_, available);
            for_ = available;
        }
        return widths_;
    }
    int spacing() const { return spacing_; }
    // The widths at the width asked for last.
    const std::vector<int>& last() const { return widths_; }

    // While the window paints: what it paints, in page coordinates.
    const wxRegion* painting = nullptr;

private:
    std::vector<int> narrowest_, widest_, widths_;
    int spacing_ = 0;
    int for_ = -1;
};

// A table cell's text parsed alone and kept for its measures: a row out of view is
// laid out from its cells' measures without being parsed itself. A cell's text is
// parsed as it would be inside its row: each cell opens and closes its own fonts.
class CellPiece {
public:
    CellPiece(std::string_view cell_text, wxHtmlContainerCell* box, int padding) : text(cell_text), box_(box) {
        // As the table measures its cells: laid out as narrow as they go.
        box_->Layout(2 * padding + 1);
        narrowest = box_->GetWidth();
        widest = box_->GetMaxTotalWidth();
    }

    // Its height laid out in `width` pixels, as its row lays it out.
    int height_at(int width) {
        for (const auto& [w, h] : heights_)
            if (w == width) return h;
        box_->SetMinHeight(0, wxHTML_ALIGN_CENTER);
        box_->Layout(width);
        if (heights_.size() == 4) heights_.erase(heights_.begin()); // a narrowed window tries a few widths
        heights_.emplace_back(width, box_->GetHeight());
        return heights_.back().second;
    }

    const std::string text;
    int narrowest = 0, widest = 0;
    std::uint64_t used = 0; // the sweep that found it in use last

private:
    std::unique_ptr<wxHtmlContainerCell> box_;
    std::vector<std::pair<int, int>> heights_; // width, height
};

// The cell pieces by their text, shared by every row whose cell reads the same (in a
// big battle most values repeat from fighter to fighter).
class CellPieces {
public:
    std::unordered_map<std::string_view, std::unique_ptr<CellPiece>> by_text; // keys point into the pieces
    std::uint64_t sweeps = 0;
};

namespace {

bool is_container(const wxHtmlCell* cell);

// One table row: the cells of a row parsed as a table of its own, laid out in the
// shared column widths exactly as the whole table lays out its rows, so that rows
// parsed at different times line up as in one table. Its other children are the
// parser's opening font and colour cells, which set the drawing state for the cells
// after them. Until it is parsed (a row not yet in view) it has no children and is
// laid out from its cells' pieces.
class RowCell final : public wxHtmlContainerCell {
public:
    RowCell(Columns& columns, std::vector<CellPiece*> pieces)
        : wxHtmlContainerCell(nullptr), columns_(columns), pieces_(std::move(pieces)) {}

    void Layout(int w) override {
        laid_out_at_ = w;
        const std::vector<int>& widths = columns_.at(w);
        const int spacing = columns_.spacing();
        if (widths != laid_out_in_) {
            laid_out_in_ = widths;
            height_ = 0;
            if (parsed())
                lay_out_cells(widths, spacing);
            else
                for (std::size_t c = 0; c < pieces_.size(); ++c)
                    height_ = std::max(height_, pieces_[c]->height_at(c < widths.size() ? widths[c] : 0));
            right_ = spacing;
            for (int width : widths)
                right_ += width + spacing;
        }
        m_MaxTotalWidth = right_;
        // A whole line, so that the next row starts below this one.
        m_Width = std::max(w, right_);
        m_Height = height_ + spacing + (last_ ? spacing : 0);
        m_LastLayout = -1;
    }

    bool parsed() const { return GetFirstChild() != nullptr; }
    // Its cells were moved in: laid out where the row was.
    void cells_moved_in() {
        laid_out_in_.clear();
        if (laid_out_at_ >= 0) Layout(laid_out_at_);
    }
    // The pieces go away (new fonts): the row is no more laid out.
    void forget_pieces() { pieces_.clear(); }

    // A row out of view leaves nothing behind that a later row needs: each row begins
    // with the font and colour cells of its own parse. So it is passed over whole, not
    // cell by cell (setting every font of hundreds of rows is most of a paint), unless
    // a selection is drawn, whose state runs through every cell.
    void DrawInvisible(wxDC& dc, int x, int y, wxHtmlRenderingInfo& info) override {
        if (info.GetSelection()) wxHtmlContainerCell::DrawInvisible(dc, x, y, info);
    }

    // Only the cells that reach into what the window paints are drawn (a new light
    // changes one cell of each row); a selection is drawn the toolkit's way.
    void Draw(wxDC& dc, int x, int y, int view_y1, int view_y2, wxHtmlRenderingInfo& info) override {
        const wxRegion* painting = columns_.painting;
        if (!painting || info.GetSelection()) return wxHtmlContainerCell::Draw(dc, x, y, view_y1, view_y2, info);
        const int left = x + m_PosX;
        const int top = y + m_PosY;
        for (wxHtmlCell* cell = GetFirstChild(); cell; cell = cell->GetNext()) {
            // A cell's text may run past a column too narrow for it.
            if (is_container(cell) &&
                painting->Contains(wxRect(left + cell->GetPosX(), top + cell->GetPosY(),
                                          std::max(cell->GetWidth(), cell->GetMaxTotalWidth()), cell->GetHeight())) ==
                    wxOutRegion)
                continue; // its fonts and colours end as they began
            cell->Draw(dc, left, top, view_y1, view_y2, info);
        }
    }

    // Where cell `column` is drawn, in the row's coordinates: its column's width, as
    // high as the row; the whole row when its text may run past the column.
    wxRect column_area(std::size_t column) const {
        if (column >= laid_out_in_.size() || column >= pieces_.size() ||
            pieces_[column]->widest > laid_out_in_[column])
            return wxRect(0, 0, m_Width, m_Height);
        const int spacing = columns_.spacing();
        int x = spacing;
        for (std::size_t c = 0; c < column; ++c)
            x += laid_out_in_[c] + spacing;
        return wxRect(x, 0, laid_out_in_[column], m_Height);
    }

    // The last row also carries the table's spacing below it.
    void set_last(bool last) { last_ = last; }

private:
    // As the table does: each cell at its column's width, then every cell as high as
    // the row, its content in the middle.
    void lay_out_cells(const std::vector<int>& widths, int spacing) {
        std::size_t column = 0;
        for (wxHtmlCell* cell = GetFirstChild(); cell; cell = cell->GetNext()) {
            if (!is_container(cell)) continue;
            auto* box = static_cast<wxHtmlContainerCell*>(cell);
            box->SetMinHeight(0, wxHTML_ALIGN_CENTER);
            box->Layout(column < widths.size() ? widths[column] : 0);
            height_ = std::max(height_, box->GetHeight());
            ++column;
        }
        int x = spacing;
        column = 0;
        for (wxHtmlCell* cell = GetFirstChild(); cell; cell = cell->GetNext()) {
            if (!is_container(cell)) {
                cell->SetPos(0, 0);
                continue;
            }
            auto* box = static_cast<wxHtmlContainerCell*>(cell);
            const int width = column < widths.size() ? widths[column] : 0;
            box->SetMinHeight(height_, wxHTML_ALIGN_CENTER);
            box->Layout(width);
            box->SetPos(x, spacing);
            x += width + spacing;
            ++column;
        }
    }

    Columns& columns_;
    std::vector<CellPiece*> pieces_;
    std::vector<int> laid_out_in_;
    int laid_out_at_ = -1;
    int height_ = 0;
    int right_ = 0;
    bool last_ = false;
};

bool is_container(const wxHtmlCell* cell) { return cell && cell->IsKindOf(wxCLASSINFO(wxHtmlContainerCell)); }

char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The table cells of `top`, the parser's product for "<table><tr>…</tr></table>",
// and the font and colour cells before its table; false when it has another shape
// or not `count` cells (any number when 0).
bool table_cells(wxHtmlContainerCell* top, std::size_t count, std::vector<wxHtmlCell*>& state,
                 std::vector<wxHtmlCell*>& cells) {
    wxHtmlCell* first = top->GetFirstChild();
    if (!is_container(first)) return false;
    auto* paragraph = static_cast<wxHtmlContainerCell*>(first);
    wxHtmlContainerCell* wrapper = nullptr;
    for (wxHtmlCell* cell = paragraph->GetFirstChild(); cell && !wrapper; cell = cell->GetNext()) {
        if (is_container(cell))
            wrapper = static_cast<wxHtmlContainerCell*>(cell);
        else
            state.push_back(cell);
    }
    if (!wrapper || wrapper->GetNext() || !is_container(wrapper->GetFirstChild())) return false;
    auto* table = static_cast<wxHtmlContainerCell*>(wrapper->GetFirstChild());
    if (table->GetNext()) return false;
    for (wxHtmlCell* cell = table->GetFirstChild(); cell; cell = cell->GetNext()) {
        if (!is_container(cell)) return false;
        cells.push_back(cell);
    }
    return !cells.empty() && (count == 0 || cells.size() == count);
}

// Moves the cells of the one-row table `top` into `row`, its font and colour cells
// first; false when it has another shape.
bool move_cells(wxHtmlContainerCell* top, wxHtmlContainerCell& row, std::size_t count) {
    std::vector<wxHtmlCell*> state, cells;
    if (!table_cells(top, count, state, cells)) return false;
    for (std::vector<wxHtmlCell*>* part : {&state, &cells})
        for (wxHtmlCell* cell : *part) {
            cell->GetParent()->Detach(cell);
            row.InsertCell(cell);
        }
    return true;
}

// The name of the tag that starts at `at` ('<'), lower case, and whether it closes;
// `end` is set to the first character after the name.
std::string_view tag_name(std::string_view text, std::size_t at, bool& closing, std::size_t& end,
                          std::string& buffer) {
    std::size_t i = at + 1;
    closing = i < text.size() && text[i] == '/';
    if (closing) ++i;
    buffer.clear();
    while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z')))
        buffer.push_back(lower(text[i++]));
    end = i;
    return buffer;
}

// A row is one plain table row when no tag inside it opens or closes a table, a row or
// a part of one; a name typed as "<TR>" would end the row early. Tags are read
// without regard to case.
bool plain_row(const std::string& row) {
    if (row.size() < 9 || row.compare(0, 4, "<tr>") != 0 || row.compare(row.size() - 5, 5, "</tr>") != 0)
        return false;
    std::string text = row.substr(4, row.size() - 9);
    for (char& ch : text)
        ch = lower(ch);
    for (const char* tag : {"<table", "</table", "<tr", "</tr", "<th", "<tbody", "<thead"})
        if (text.find(tag) != std::string::npos) return false;
    return true;
}

// The first cell of a row names its fighter (the slot number): rows are matched by it.
std::string_view first_cell(std::string_view row) {
    const std::size_t end = row.find("</td>");
    return end == std::string_view::npos ? row : row.substr(0, end);
}

} // namespace

std::vector<std::string_view> plain_cells(std::string_view row) {
    if (row.size() < 9 || row.substr(0, 4) != "<tr>" || row.substr(row.size() - 5) != "</tr>") return {};
    const std::string_view inner = row.substr(4, row.size() - 9);
    std::vector<std::string_view> cells;
    std::string name;
    std::size_t open = std::string_view::npos; // where the cell being read began
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '<') {
            if (open == std::string_view::npos) return {}; // text between cells
            continue;
        }
        bool closing = false;
        std::size_t end = 0;
        const std::string_view tag = tag_name(inner, i, closing, end, name);
        if (tag == "td") {
            if (closing != (open != std::string_view::npos)) return {}; // a cell inside a cell, or a stray end
            if (!closing) {
                open = i;
                continue;
            }
            if (end >= inner.size() || inner[end] != '>') return {};
            cells.push_back(inner.substr(open, end + 1 - open));
            open = std::string_view::npos;
            i = end;
        } else if (open == std::string_view::npos || tag == "table" || tag == "tr" || tag == "th" ||
                   tag == "tbody" || tag == "thead" || tag == "tfoot" || tag == "caption" || tag == "col" ||
                   tag == "colgroup") {
            return {};
        }
    }
    if (open != std::string_view::npos) return {};
    return cells;
}

OverviewHtml::OverviewHtml(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY), columns_(std::make_unique<Columns>()),
      cell_pieces_(std::make_unique<CellPieces>()) {
    // A new resolution makes the toolkit lay out the text it parsed last anew, as
    // with new fonts; runs before the toolkit's own handler.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        OverviewPage page = shown();
        forget_pieces();
        event.Skip();
        CallAfter([this, page = std::move(page)] { show_again(page); });
    });
    // The rows that come into view are parsed before the toolkit paints them, and
    // only the cells in what it paints are drawn.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        if (!pieces_) return wxHtmlWindow::OnPaint(event);
        wxRegion painting = GetUpdateRegion();
        const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
        painting.Offset(origin.x, origin.y);
        const wxRect box = painting.GetBox();
        parse_rows_between(box.GetTop(), box.GetBottom() + 1);
        columns_->painting = &painting;
        wxHtmlWindow::OnPaint(event);
        columns_->painting = nullptr;
    });
    // A selection runs through the rows between its ends.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        parse_all_rows();
        event.Skip();
    });
}

OverviewHtml::~OverviewHtml() = default; // the pieces belong to the root cell

namespace {

// While it lives the window's parser measures on a client DC in text mode, at the
// window's pixel scale and the fonts' own size, as the window itself parses a page;
// one DC serves every piece of a new page.
class ParsingDC {
public:
    ParsingDC(wxWindow* window, wxHtmlWinParser* parser) : dc_(window), parser_(parser) {
        dc_.SetMapMode(wxMM_TEXT);
        parser_->SetDC(&dc_, parser_->GetPixelScale(), 1.0);
    }
    ~ParsingDC() { parser_->SetDC(nullptr, parser_->GetPixelScale(), 1.0); }
    ParsingDC(const ParsingDC&) = delete;
    ParsingDC& operator=(const ParsingDC&) = delete;

private:
    wxClientDC dc_;
    wxHtmlWinParser* parser_;
};

} // namespace

wxHtmlContainerCell* OverviewHtml::parse(const std::string& html) {
    return static_cast<wxHtmlContainerCell*>(m_Parser->Parse(u8(html)));
}

int OverviewHtml::padding() const { return static_cast<int>(m_Parser->GetPixelScale() * 3.0); }

bool OverviewHtml::make_row(Row& row) {
    wxHtmlContainerCell* top = parse("<table>" + row.text + "</table>");
    if (!top) return false;
    auto* cell = new RowCell(*columns_, {});
    const bool ok = move_cells(top, *cell, 0);
    delete top;
    if (!ok) {
        delete cell;
        return false;
    }
    row.cell = cell;
    row.narrowest.clear();
    row.widest.clear();
    // As the table measures its cells: laid out as narrow as they go.
    for (wxHtmlCell* c = cell->GetFirstChild(); c; c = c->GetNext()) {
        if (!is_container(c)) continue;
        c->Layout(2 * padding() + 1);
        row.narrowest.push_back(c->GetWidth());
        row.widest.push_back(c->GetMaxTotalWidth());
    }
    return true;
}

CellPiece* OverviewHtml::piece(std::string_view text) {
    auto& pieces = cell_pieces_->by_text;
    if (const auto it = pieces.find(text); it != pieces.end()) return it->second.get();
    wxHtmlContainerCell* top = parse("<table><tr>" + std::string(text) + "</tr></table>");
    if (!top) return nullptr;
    std::vector<wxHtmlCell*> state, cells;
    std::unique_ptr<CellPiece> made;
    if (table_cells(top, 1, state, cells)) {
        auto* box = static_cast<wxHtmlContainerCell*>(cells.front());
        box->GetParent()->Detach(box);
        box->SetParent(nullptr);
        made = std::make_unique<CellPiece>(text, box, padding());
    }
    delete top;
    if (!made) return nullptr;
    CellPiece* kept = made.get();
    pieces.emplace(kept->text, std::move(made));
    return kept;
}

bool OverviewHtml::measure_row(Row& row, const std::vector<std::string_view>& cells, const Row* before) {
    row.cells.reserve(cells.size());
    row.narrowest.reserve(cells.size());
    row.widest.reserve(cells.size());
    // Where the row stood, so that only its changed cells are painted if it stays.
    if (before && before->cells.size() == cells.size() && cells.size() < 64) {
        row.y = before->y;
        row.height = before->height;
        row.changed = 0;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Most cells of a changed row read as before.
        const bool same = before && i < before->cells.size() && before->cells[i]->text == cells[i];
        CellPiece* p = same ? before->cells[i] : piece(cells[i]);
        if (!p) return false;
        if (!same && row.changed != ALL) row.changed |= std::uint64_t{1} << i;
        row.cells.push_back(p);
        row.narrowest.push_back(p->narrowest);
        row.widest.push_back(p->widest);
    }
    row.cell = new RowCell(*columns_, row.cells);
    return true;
}

bool OverviewHtml::parse_rows(std::size_t from, std::size_t to) {
    std::optional<ParsingDC> measuring;
    bool moved = false;
    for (std::size_t i = from; i < to && i < rows_.size(); ++i) {
        auto* cell = static_cast<RowCell*>(rows_[i].cell);
        if (cell->parsed()) continue;
        if (!measuring) measuring.emplace(this, m_Parser);
        wxHtmlContainerCell* top = parse("<table>" + rows_[i].text + "</table>");
        const int height = cell->GetHeight();
        const bool ok = top && move_cells(top, *cell, rows_[i].cells.size());
        delete top;
        if (!ok) return false;
        cell->cells_moved_in();
        if (cell->GetHeight() != height) moved = true;
    }
    if (moved) {
        // Its cells' pieces measured it otherwise: the rows below move.
        CreateLayout();
        Refresh();
    }
    return true;
}

void OverviewHtml::parse_rows_between(int top, int bottom) {
    const auto below = [](const Row& row, int y) { return row.cell->GetPosY() + row.cell->GetHeight() <= y; };
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), top, below);
    auto last = first;
    while (last != rows_.end() && last->cell->GetPosY() < bottom)
        ++last;
    if (!parse_rows(static_cast<std::size_t>(first - rows_.begin()), static_cast<std::size_t>(last - rows_.begin())))
        // A row the parser shaped unexpectedly: the page as a whole, once the paint is done.
        CallAfter([this] { show_whole(shown()); });
}

void OverviewHtml::parse_all_rows() {
    if (pieces_ && !parse_rows(0, rows_.size())) show_whole(shown());
}

void OverviewHtml::take_pieces_out() {
    if (heading_) m_Cell->Detach(heading_);
    for (const Row& row : rows_)
        m_Cell->Detach(row.cell);
}

void OverviewHtml::drop_pieces() {
    delete heading_;
    heading_ = nullptr;
    heading_text_.clear();
    for (const Row& row : rows_)
        delete row.cell;
    rows_.clear();
}

void OverviewHtml::forget_cell_pointers() {
    // The selection and the mouse's last cell may point into pieces now gone.
    wxDELETE(m_selection);
    m_tmpLastCell = nullptr;
    m_tmpLastLink = nullptr;
}

void OverviewHtml::forget_pieces() {
    for (const Row& row : rows_)
        static_cast<RowCell*>(row.cell)->forget_pieces();
    cell_pieces_->by_text.clear();
    heading_ = nullptr;
    heading_text_.clear();
    rows_.clear();
    pieces_ = false;
}

OverviewPage OverviewHtml::shown() const {
    if (!pieces_) return page_;
    OverviewPage page{heading_text_, {}};
    page.rows.reserve(rows_.size());
    for (const Row& row : rows_)
        page.rows.push_back(row.text);
    return page;
}

void OverviewHtml::show_whole(const OverviewPage& page) {
    forget_pieces(); // the root cell and every piece in it go with the old page
    page_ = page;
    SetPage(u8(page.joined()));
}

void OverviewHtml::show_again(const OverviewPage& page) {
    page_ = OverviewPage();
    show(page);
}

void OverviewHtml::change_fonts(const std::function<void()>& change) {
    // The toolkit lays out the text it parsed last anew with the new fonts, which
    // takes every piece with the old root cell; then the page is parsed anew.
    const OverviewPage page = shown();
    forget_pieces();
    change();
    show_again(page);
}

void OverviewHtml::paint_changes(std::size_t moved_from, bool heading_changed, int page_height) {
    // What is painted again, in page coordinates: a row that is new or moved whole, of
    // a row that stayed in place its changed cells and what lies right of the first
    // column that moved or changed its width.
    const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const wxSize client = GetClientSize();
    const int bottom = top + client.GetHeight();
    const int width = std::max(client.GetWidth(), m_Cell->GetWidth());
    std::vector<wxRect> areas;
    const auto mark = [&](const wxRect& area) {
        if (area.GetBottom() >= top && area.GetTop() < bottom) areas.push_back(area);
    };
    if (heading_changed) mark(wxRect(0, heading_->GetPosY(), width, heading_->GetHeight()));
    for (Row& row : rows_) {
        auto* cell = static_cast<RowCell*>(row.cell);
        const int y = cell->GetPosY();
        const int height = cell->GetHeight();
        if (y != row.y || height != row.height || row.changed == ALL) {
            mark(wxRect(0, y, width, height));
            if (row.y >= 0) mark(wxRect(0, row.y, width, row.height));
        } else {
            if (moved_from != std::string::npos) {
                const int x = cell->column_area(moved_from).GetX();
                mark(wxRect(cell->GetPosX() + x, y, width - x, height));
            }
            for (std::size_t i = 0; i < 64 && i < moved_from && (row.changed >> i) != 0; ++i) {
                if (((row.changed >> i) & 1U) == 0) continue;
                wxRect area = cell->column_area(i);
                area.Offset(cell->GetPosX(), y);
                mark(area);
            }
        }
        row.y = y;
        row.height = height;
        row.changed = 0;
    }
    // What a shorter page leaves below it.
    if (page_height > m_Cell->GetHeight()) mark(wxRect(0, m_Cell->GetHeight(), width, page_height - m_Cell->GetHeight()));
    for (const wxRect& area : areas)
        RefreshRect(wxRect(CalcScrolledPosition(area.GetTopLeft()), area.GetSize()));
}

void OverviewHtml::show(const OverviewPage& page) {
    if (pieces_ && page.heading == heading_text_ && page.rows.size() == rows_.size() &&
        std::equal(page.rows.begin(), page.rows.end(), rows_.begin(),
                   [](const std::string& text, const Row& row) { return text == row.text; }))
        return;
    // While the mouse is selecting, the window holds a cell that only a whole new
    // page lets go of.
    if (m_makingSelection || page.rows.empty()) return show_whole(page);
    int page_height = 0;
    if (!pieces_) {
        show_whole(OverviewPage()); // an empty root cell of the window's own making
        pieces_ = true;
    } else {
        page_height = m_Cell->GetHeight();
        take_pieces_out();
    }

    const ParsingDC measuring(this, m_Parser);
    // A row whose text is still on the page keeps its piece; a changed row keeps the
    // pieces of the cells that read as before.
    std::unordered_map<std::string_view, std::size_t> old;
    const auto old_row = [&](std::size_t at, std::string_view key) -> Row* {
        if (at < rows_.size() && rows_[at].cell && first_cell(rows_[at].text) == key) return &rows_[at];
        if (old.empty())
            for (std::size_t i = 0; i < rows_.size(); ++i)
                old.emplace(first_cell(rows_[i].text), i);
        const auto it = old.find(key);
        return it != old.end() && rows_[it->second].cell ? &rows_[it->second] : nullptr;
    };
    std::vector<Row> next;
    next.reserve(page.rows.size());
    bool ok = true;
    for (std::size_t i = 0; i < page.rows.size() && ok; ++i) {
        const std::string& text = page.rows[i];
        Row* before = old_row(i, first_cell(text));
        if (before && before->text == text) {
            next.push_back(std::move(*before));
            before->cell = nullptr;
            continue;
        }
        next.push_back({text, nullptr, {}, {}, {}});
        const std::vector<std::string_view> cells = plain_cells(next.back().text);
        // A row of another form is parsed at once, if it is one table row at all.
        ok = cells.empty() ? plain_row(text) && make_row(next.back()) : measure_row(next.back(), cells, before);
    }
    for (const Row& row : rows_)
        delete row.cell;
    rows_ = std::move(next);
    const bool heading_changed = page.heading != heading_text_ || !heading_;
    if (ok && heading_changed) {
        delete heading_;
        heading_text_ = page.heading;
        heading_ = parse(heading_text_);
    }
    if (!ok || !heading_ || rows_.size() != page.rows.size()) {
        // A row the parser shaped unexpectedly: the page as a whole.
        drop_pieces();
        return show_whole(page);
    }
    sweep_pieces();

    std::vector<int> narrowest, widest;
    for (const Row& row : rows_) {
        if (widest.size() < row.widest.size()) {
            narrowest.resize(row.widest.size(), 0);
            widest.resize(row.widest.size(), 0);
        }
        for (std::size_t i = 0; i < row.widest.size(); ++i) {
            narrowest[i] = std::max(narrowest[i], row.narrowest[i]);
            widest[i] = std::max(widest[i], row.widest[i]);
        }
    }
    const std::vector<int> widths = columns_->last();
    columns_->set(std::move(narrowest), std::move(widest), static_cast<int>(m_Parser->GetPixelScale() * 2.0));
    m_Cell->InsertCell(heading_);
    for (const Row& row : rows_) {
        static_cast<RowCell*>(row.cell)->set_last(&row == &rows_.back());
        m_Cell->InsertCell(row.cell);
    }
    forget_cell_pointers();
    // A page of the same size is laid out in the width the last one was (the window's
    // client width, beside a scroll bar or not); setting the scroll bars again would
    // paint all of the window.
    const int page_width = m_Cell->GetWidth();
    if (page_height > 0) m_Cell->Layout(GetClientSize().GetWidth());
    if (page_height <= 0 || m_Cell->GetHeight() != page_height || m_Cell->GetWidth() != page_width) CreateLayout();
    // The first column that moved or changed its width.
    const std::vector<int>& now = columns_->last();
    std::size_t moved_from = std::string::npos;
    if (now.size() != widths.size())
        moved_from = 0;
    else if (const auto at = std::mismatch(now.begin(), now.end(), widths.begin()).first; at != now.end())
        moved_from = static_cast<std::size_t>(at - now.begin());
    paint_changes(moved_from, heading_changed, page_height);
    // The rows in view are parsed now rather than inside the paint.
    const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    parse_rows_between(top, top + GetClientSize().GetHeight());
}

void OverviewHtml::sweep_pieces() {
    // Pieces no row uses are dropped once there are many more of them than cells on
    // the page, so that a long evening does not collect every value ever shown.
    std::size_t in_use = 0;
    for (const Row& row : rows_)
        in_use += row.cells.size();
    auto& pieces = cell_pieces_->by_text;
    if (pieces.size() <= 2 * in_use + 1024) return;
    const std::uint64_t sweep = ++cell_pieces_->sweeps;
    for (const Row& row : rows_)
        for (CellPiece* p : row.cells)
            p->used = sweep;
    std::erase_if(pieces, [sweep](const auto& entry) { return entry.second->used != sweep; });
}

} // namespace tharnok
