// The overview window's HTML view, kept in pieces.
#include "main/overview_html.hpp"

#include "main/wxtext.hpp"

#include <algorithm>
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

private:
    std::vector<int> narrowest_, widest_, widths_;
    int spacing_ = 0;
    int for_ = -1;
};

namespace {

bool is_container(const wxHtmlCell* cell);

// One table row: the cells of a row parsed as a table of its own, laid out in the
// shared column widths exactly as the whole table lays out its rows, so that rows
// parsed at different times line up as in one table. Its other children are the
// parser's opening font and colour cells, which set the drawing state for the cells
// after them.
class RowCell final : public wxHtmlContainerCell {
public:
    explicit RowCell(Columns& columns) : wxHtmlContainerCell(nullptr), columns_(columns) {}

    void Layout(int w) override {
        const std::vector<int>& widths = columns_.at(w);
        const int spacing = columns_.spacing();
        if (widths != laid_out_in_) {
            laid_out_in_ = widths;
            // As the table does: each cell at its column's width, then every cell as
            // high as the row, its content in the middle.
            height_ = 0;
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
            for (; column < widths.size(); ++column)
                x += widths[column] + spacing;
            right_ = x;
        }
        m_MaxTotalWidth = right_;
        // A whole line, so that the next row starts below this one.
        m_Width = std::max(w, right_);
        m_Height = height_ + spacing + (last_ ? spacing : 0);
        m_LastLayout = -1;
    }

    // A row out of view leaves nothing behind that a later row needs: each row begins
    // with the font and colour cells of its own parse. So it is passed over whole, not
    // cell by cell (setting every font of hundreds of rows is most of a paint), unless
    // a selection is drawn, whose state runs through every cell.
    void DrawInvisible(wxDC& dc, int x, int y, wxHtmlRenderingInfo& info) override {
        if (info.GetSelection()) wxHtmlContainerCell::DrawInvisible(dc, x, y, info);
    }

    // The last row also carries the table's spacing below it.
    void set_last(bool last) { last_ = last; }

private:
    Columns& columns_;
    std::vector<int> laid_out_in_;
    int height_ = 0;
    int right_ = 0;
    bool last_ = false;
};

bool is_container(const wxHtmlCell* cell) { return cell && cell->IsKindOf(wxCLASSINFO(wxHtmlContainerCell)); }

std::string lower(std::string_view text) {
    std::string s(text);
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Moves the cells of the one-row table `top` (the parser's product for
// "<table><tr>…</tr></table>") into `row`; false when it has another shape.
bool move_cells(wxHtmlContainerCell* top, wxHtmlContainerCell& row) {
    wxHtmlCell* first = top->GetFirstChild();
    if (!is_container(first)) return false;
    auto* paragraph = static_cast<wxHtmlContainerCell*>(first);
    std::vector<wxHtmlCell*> state;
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
    std::vector<wxHtmlCell*> cells;
    for (wxHtmlCell* cell = table->GetFirstChild(); cell; cell = cell->GetNext()) {
        if (!is_container(cell)) return false;
        cells.push_back(cell);
    }
    if (cells.empty()) return false;
    for (wxHtmlCell* cell : state) {
        paragraph->Detach(cell);
        row.InsertCell(cell);
    }
    for (wxHtmlCell* cell : cells) {
        table->Detach(cell);
        row.InsertCell(cell);
    }
    return true;
}

// A row is one plain table row when no tag inside it opens or closes a table, a row or
// a part of one; a name typed as "<TR>" would end the row early. Tags are read
// without regard to case.
bool plain_row(const std::string& row) {
    if (row.size() < 9 || row.compare(0, 4, "<tr>") != 0 || row.compare(row.size() - 5, 5, "</tr>") != 0)
        return false;
    const std::string text = lower(std::string_view(row).substr(4, row.size() - 9));
    for (const char* tag : {"<table", "</table", "<tr", "</tr", "<th", "<tbody", "<thead"})
        if (text.find(tag) != std::string::npos) return false;
    return true;
}

} // namespace

OverviewHtml::OverviewHtml(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY), columns_(std::make_unique<Columns>()) {
    // A new resolution makes the toolkit lay out the text it parsed last anew, as
    // with new fonts; runs before the toolkit's own handler.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        forget_pieces();
        event.Skip();
        CallAfter([this] { show_again(); });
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

bool OverviewHtml::make_row(Row& row) {
    if (!plain_row(row.text)) return false;
    wxHtmlContainerCell* top = parse("<table>" + row.text + "</table>");
    if (!top) return false;
    auto* cell = new RowCell(*columns_);
    const bool ok = move_cells(top, *cell);
    delete top;
    if (!ok) {
        delete cell;
        return false;
    }
    row.cell = cell;
    row.narrowest.clear();
    row.widest.clear();
    // As the table measures its cells: laid out as narrow as they go.
    const int padding = static_cast<int>(m_Parser->GetPixelScale() * 3.0);
    for (wxHtmlCell* c = cell->GetFirstChild(); c; c = c->GetNext()) {
        if (!is_container(c)) continue;
        c->Layout(2 * padding + 1);
        row.narrowest.push_back(c->GetWidth());
        row.widest.push_back(c->GetMaxTotalWidth());
    }
    return true;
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
    heading_ = nullptr;
    heading_text_.clear();
    rows_.clear();
    pieces_ = false;
}

void OverviewHtml::show_whole(const OverviewPage& page) {
    forget_pieces(); // the root cell and every piece in it go with the old page
    page_ = page;
    SetPage(u8(page.joined()));
}

void OverviewHtml::show_again() {
    const OverviewPage page = std::move(page_);
    page_ = OverviewPage();
    show(page);
}

void OverviewHtml::change_fonts(const std::function<void()>& change) {
    // The toolkit lays out the text it parsed last anew with the new fonts, which
    // takes every piece with the old root cell; then the page is parsed anew.
    forget_pieces();
    change();
    show_again();
}

void OverviewHtml::show(const OverviewPage& page) {
    if (pieces_ && page == page_) return;
    // While the mouse is selecting, the window holds a cell that only a whole new
    // page lets go of.
    if (m_makingSelection || page.rows.empty()) return show_whole(page);
    if (!pieces_) {
        show_whole(OverviewPage()); // an empty root cell of the window's own making
        pieces_ = true;
    } else {
        take_pieces_out();
    }
    page_ = page;

    // Rows whose text is still on the page keep their piece.
    std::unordered_map<std::string_view, std::size_t> old;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        old.emplace(rows_[i].text, i);
    std::vector<Row> next;
    next.reserve(page.rows.size());
    for (const std::string& text : page.rows) {
        const auto it = old.find(text);
        if (it == old.end()) {
            next.push_back({text, nullptr, {}, {}});
            continue;
        }
        next.push_back(std::move(rows_[it->second]));
        rows_[it->second].cell = nullptr;
        old.erase(it);
    }
    for (const Row& row : rows_)
        delete row.cell;
    rows_ = std::move(next);

    bool ok = true;
    {
        const ParsingDC measuring(this, m_Parser);
        for (Row& row : rows_)
            if (!row.cell && !make_row(row)) ok = false;
        if (page.heading != heading_text_ || !heading_) {
            delete heading_;
            heading_text_ = page.heading;
            heading_ = parse(heading_text_);
        }
    }
    if (!ok || !heading_) {
        // A row the parser shaped unexpectedly: the page as a whole.
        drop_pieces();
        return show_whole(page);
    }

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
    columns_->set(std::move(narrowest), std::move(widest), static_cast<int>(m_Parser->GetPixelScale() * 2.0));
    m_Cell->InsertCell(heading_);
    for (const Row& row : rows_) {
        static_cast<RowCell*>(row.cell)->set_last(&row == &rows_.back());
        m_Cell->InsertCell(row.cell);
    }
    forget_cell_pointers();
    CreateLayout();
    Refresh();
}

} // namespace tharnok
