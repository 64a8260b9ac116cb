#pragma once
// The page's address as a QR code, for the players' phones to scan.

#include <string>
#include <vector>

namespace tharnok::netview {

struct QrCode {
    int size = 0;           // modules per side; 0 when the text could not be encoded
    std::vector<bool> dark; // row by row
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

QrCode qr_code(const std::string& text);
// For a terminal: two rows of modules per line in block characters, light on
// dark as a terminal shows text, with the quiet zone around.
std::string qr_text(const QrCode& code);

} // namespace tharnok::netview
