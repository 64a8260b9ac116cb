#pragma once
// The zoom of the overview, the message and the player window, kept between runs in a small text
// file in the user's config folder. Nothing of an encounter is kept there.

#include <array>
#include <filesystem>
#include <string>

namespace tharnok {

// The zoom steps browsers and editors offer, in percent.
inline constexpr std::array<int, 13> ZOOM_LEVELS = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

enum class ZoomStep { in, out, reset };

// The next zoom level after a step; a level off the list moves to the nearest step in
// that direction.
int zoomed(int percent, ZoomStep step);

class ViewSettings {
public:
    // An empty path remembers nothing.
    explicit ViewSettings(std::filesystem::path file = {}) : file_(std::move(file)) {}

    // $XDG_CONFIG_HOME/tharnok/ansicht.conf, or ~/.config/tharnok/ansicht.conf when that
    // is unset or not absolute; empty when neither can be found.
    static std::filesystem::path default_file();

    // Reads the file; a missing file, unknown keys and values off the zoom list leave
    // the defaults.
    void load();
    // Writes the file as every save is written, replaced whole or not at all, creating
    // its folder where missing. Returns an empty text or the German reason it could not
    // be written.
    std::string save() const;

    const std::filesystem::path& file() const { return file_; }

    int overview = 100;
    int messages = 100;
    int players = 100; // the player window

private:
    std::filesystem::path file_;
};

} // namespace tharnok
