// The overview window keeps its page in pieces: what it shows must be what the
// toolkit shows for the whole page, after every kind of change.
#include "desk_test.hpp"

#include "main/frames.hpp"
#include "main/overview_html.hpp"
#include "main/view_settings.hpp"

#include <algorithm>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/html/htmlcell.h>

namespace tharnok::desk {
namespace {

struct Placed {
    std::string text;
    int x, y, width, height;
    bool operator==(const Placed&) const = default;
};

void collect(const wxHtmlCell* cell, std::vector<Placed>& out) {
    for (; cell; cell = cell->GetNext()) {
        if (cell->IsTerminalCell() && cell->GetWidth() > 0) {
            const wxPoint at = cell->GetAbsPos();
            out.push_back({from_wx(cell->ConvertToText(nullptr)), at.x, at.y, cell->GetWidth(), cell->GetHeight()});
        }
        collect(cell->GetFirstChild(), out);
    }
}

std::vector<Placed> placed(const wxHtmlWindow& html) {
    std::vector<Placed> out;
    collect(html.GetInternalRepresentation(), out);
    return out;
}

std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << p.text << "@" << p.x << "," << p.y << " " << p.width << "x" << p.height;
}

class OverviewPieces : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        boot_with_seeded_dice();
        show_ = app().showframe();
        view_ = dynamic_cast<OverviewHtml*>(show_->html);
        ASSERT_NE(view_, nullptr);
        // The whole page as the toolkit lays it out, in a window of the same size.
        reference_frame_ = new wxFrame(nullptr, wxID_ANY, "Vergleich");
        reference_ = new wxHtmlWindow(reference_frame_, wxID_ANY);
        reference_frame_->SetClientSize(show_->GetClientSize());
        reference_frame_->Show();
        settle();
    }
    void TearDown() override {
        reference_frame_->Destroy();
        settle();
        DeskTest::TearDown();
    }
    // The overview after `line` is placed cell by cell as the whole page would be.
    void expect_as_whole(const std::string& line) {
        enter(line);
        reference_->SetPage(u8(page()));
        settle();
        EXPECT_TRUE(view_->in_pieces()) << line;
        expect_same_places(line);
    }
    // Painted, the rows in view are parsed and placed as in the whole page, below the
    // rows above them that were laid out from their cells' measures alone; then every
    // row, all parsed.
    void expect_same_places(const std::string& line) {
        view_->Update();
        reference_->Update();
        const std::vector<Placed> whole = placed(*reference_);
        const std::vector<Placed> in_view = placed(*view_);
        EXPECT_FALSE(in_view.empty()) << line;
        for (const Placed& p : in_view)
            EXPECT_NE(std::find(whole.begin(), whole.end(), p), whole.end()) << line << ": " << p;
        EXPECT_EQ(view_->GetInternalRepresentation()->GetHeight(), reference_->GetInternalRepresentation()->GetHeight())
            << line;
        view_->parse_all_rows();
        EXPECT_EQ(placed(*view_), whole) << line;
    }

    ShowFrame* show_ = nullptr;
    OverviewHtml* view_ = nullptr;
    wxFrame* reference_frame_ = nullptr;
    wxHtmlWindow* reference_ = nullptr;
};

TEST_F(OverviewPieces, EveryChangeLooksAsTheWholePageWould) {
    expect_as_whole("add Hagen 12");
    app().list1().add_group("Räuberbande", 6);
    for (const char* line : {"kr", "3 ak", "tp2 9 br", "2 lang Zauber 3",
                             "add Aldebrandt_von_Wolkenstein 20", // a wider name column
                             "back", "kr", "licht dämmerung", "tp1 40 ko"})
        expect_as_whole(line);

    // New fonts parse every piece anew, at every zoom as the whole page in them;
    // back at the usual size it is as before.
    const std::vector<Placed> usual = placed(*view_);
    for (int percent : ZOOM_LEVELS) {
        show_->set_zoom(percent);
        zoom_html(*reference_, percent);
        reference_->SetPage(u8(page()));
        settle();
        EXPECT_TRUE(view_->in_pieces());
        expect_same_places(std::to_string(percent) + " %");
    }
    show_->set_zoom(100);
    zoom_html(*reference_, 100);
    settle();
    view_->parse_all_rows();
    EXPECT_EQ(placed(*view_), usual);

    // Narrowed, the columns share out the width and the cells wrap, as in one table.
    for (wxFrame* frame : {static_cast<wxFrame*>(show_), reference_frame_})
        frame->SetClientSize(wxSize(330, 300));
    settle();
    expect_same_places("narrowed");
    expect_as_whole("3 ak");
    for (const char* line : {"clear", "add Ulf 8"})
        expect_as_whole(line);
}

// The whole page as the window draws it, every row parsed.
wxImage drawn(OverviewHtml& view) {
    view.parse_all_rows();
    wxHtmlContainerCell* root = view.GetInternalRepresentation();
    wxBitmap bitmap(std::max(1, root->GetWidth()), std::max(1, root->GetHeight()));
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxHtmlRenderingInfo info;
    wxDefaultHtmlRenderingStyle style;
    info.SetStyle(&style);
    root->Draw(dc, 0, 0, 0, root->GetHeight(), info);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

wxColour pixel(const wxImage& image, int x, int y) {
    if (x >= image.GetWidth() || y >= image.GetHeight()) return *wxWHITE;
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

TEST_F(OverviewPieces, WhatANewPageChangesInViewIsPaintedAgain) {
    app().list1().add_group("Räuberbande", 30);
    enter("kr");
    // Only a window on the screen paints.
    reference_frame_->Hide();
    for (int i = 0; i < 20 && !view_->IsShownOnScreen(); ++i)
        wxTheApp->Yield(true);
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // What the window paints, in page coordinates.
    wxRegion painted;
    view_->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        wxRegion region = view_->GetUpdateRegion();
        const wxPoint origin = view_->CalcUnscrolledPosition(wxPoint(0, 0));
        region.Offset(origin.x, origin.y);
        painted.Union(region);
        event.Skip();
    });
    const auto expect_painted = [&](const std::string& line) {
        view_->Update();
        const wxImage before = drawn(*view_);
        painted.Clear();
        enter(line);
        view_->Update();
        const wxImage after = drawn(*view_);
        const wxPoint origin = view_->CalcUnscrolledPosition(wxPoint(0, 0));
        const wxSize size = view_->GetClientSize();
        int unpainted = 0;
        for (int y = origin.y; y < origin.y + size.GetHeight(); ++y)
            for (int x = origin.x; x < origin.x + size.GetWidth(); ++x)
                if (pixel(before, x, y) != pixel(after, x, y) && !painted.Contains(x, y)) ++unpainted;
        EXPECT_EQ(unpainted, 0) << line;
    };
    // One cell of every row, a row that moves, new rounds, every row of another
    // width, a shorter page; scrolled; narrowed.
    for (const char* line : {"licht dämmerung", "3 ak", "tp2 9 br", "kr", "2 lang Zauber 3",
                             "add Aldebrandt_von_Wolkenstein 20", "back", "licht normal", "tp1 40 ko"})
        expect_painted(line);
    view_->Scroll(0, 20);
    expect_painted("kr");
    show_->SetClientSize(wxSize(330, 300));
    settle();
    expect_painted("licht dämmerung");
    expect_painted("5 ak");
}

TEST_F(OverviewPieces, AnOddPageIsShownWholeAndTheNextUsualOneInPiecesAgain) {
    expect_as_whole("add Hagen 12");
    OverviewPage odd = app().list1().overview_page();
    odd.rows.back().insert(8, "<TR>"); // the program itself writes no row of this form
    view_->show(odd);
    settle();
    EXPECT_FALSE(view_->in_pieces());
    EXPECT_NE(from_wx(view_->ToText()).find("Hagen"), std::string::npos);
    // A name that reads as markup is text on the page: the page keeps its usual form.
    expect_as_whole("add <TR><img/src=\"/etc/hostname\">Ulf 8");
    EXPECT_NE(from_wx(view_->ToText()).find("<TR><img/src=\"/etc/hostname\">Ulf"), std::string::npos);
}

TEST_F(OverviewPieces, ASelectionAndTheScrolledPlaceOutliveANewPage) {
    app().list1().add_group("Räuberbande", 30);
    enter("kr");
    view_->Update();
    // The rows out of view are not parsed until they are needed.
    reference_->SetPage(u8(page()));
    EXPECT_LT(placed(*view_).size(), placed(*reference_).size());
    expect_same_places("kr");
    view_->SelectAll();
    EXPECT_FALSE(from_wx(view_->SelectionToText()).empty());
    view_->Scroll(0, 20);
    settle();
    const wxPoint place = view_->GetViewStart();
    ASSERT_GT(place.y, 0);
    expect_as_whole("5 ak");
    // The selection pointed into rows that are gone; it goes with them.
    EXPECT_TRUE(from_wx(view_->SelectionToText()).empty());
    EXPECT_EQ(view_->GetViewStart(), place);
}

} // namespace
} // namespace tharnok::desk
