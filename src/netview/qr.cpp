#include "netview/qr.hpp"

#include <qrencode.h>

namespace tharnok::netview {

QrCode qr_code(const std::string& text) {
    QrCode code;
    QRcode* raw = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!raw) return code;
    code.size = raw->width;
    const auto cells = static_cast<std::size_t>(raw->width) * static_cast<std::size_t>(raw->width);
    code.dark.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i)
        code.dark.push_back((raw->data[i] & 1U) != 0);
    QRcode_free(raw);
    return code;
}

std::string qr_text(const QrCode& code) {
    constexpr int QUIET = 2;
    const int total = code.size + 2 * QUIET;
    // A module is dark when it is dark in the code; the terminal's text colour is
    // light, so a block stands for a light module.
    auto light = [&](int x, int y) {
        x -= QUIET;
        y -= QUIET;
        return x < 0 || y < 0 || x >= code.size || y >= code.size || !code.at(x, y);
    };
    std::string out;
    for (int y = 0; y < total; y += 2) {
        for (int x = 0; x < total; ++x) {
            const bool top = light(x, y);
            const bool bottom = y + 1 < total ? light(x, y + 1) : false;
            out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        out += '\n';
    }
    return out;
}

} // namespace tharnok::netview
