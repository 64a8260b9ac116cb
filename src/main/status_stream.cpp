/*
 * Text written to a stream goes on to a sink, while an unfinished UTF-8 tail waits in pending_ for
 * its remaining bytes. StreamRoute points the standard streams at a given buffer and keeps the old
 * ones for restore.
 */
#include "main/status_stream.hpp"

#include <iostream>

namespace tharnok {

std::size_t complete_utf8_prefix(const std::string& bytes) {
    // Look back at most three bytes for the lead byte of an unfinished sequence.
    const std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0U) == 0x80U) continue; // continuation byte
        std::size_t need = 1;
        if ((b & 0xE0U) == 0xC0U)
            need = 2;
        else if ((b & 0xF0U) == 0xE0U)
            need = 3;
        else if ((b & 0xF8U) == 0xF0U)
            need = 4;
        // For "a" followed by E2 82, the lead byte is found at back 2 but needs 3, so 1 is
        // returned and two bytes wait.
        return need > back ? n - back : n;
    }
    return n; // no lead byte close to the end: nothing to wait for
}

StatusStreamBuf::int_type StatusStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    pending_ += traits_type::to_char_type(ch);
    emit();
    return ch;
}

std::streamsize StatusStreamBuf::xsputn(const char* s, std::streamsize n) {
    if (n <= 0) return 0;
    pending_.append(s, static_cast<std::size_t>(n));
    emit();
    return n;
}

int StatusStreamBuf::sync() {
    emit();
    return 0;
}

void StatusStreamBuf::emit() {
    const std::size_t done = complete_utf8_prefix(pending_);
    if (done == 0) return;
    // Taken out of pending_ before the sink runs, so a sink that writes here again does not send
    // it twice.
    std::string text = pending_.substr(0, done);
    pending_.erase(0, done);
    sink_(text);
}

void StreamRoute::route(std::streambuf* to) {
    // A second call would overwrite the saved original buffers with the routed one.
    if (active_) return;
    std::cout.flush();
    std::cerr.flush();
    out_ = std::cout.rdbuf(to);
    err_ = std::cerr.rdbuf(to);
    log_ = std::clog.rdbuf(to);
    active_ = true;
}

void StreamRoute::restore() {
    if (!active_) return;
    // Flushes through the routed buffer, which must therefore still exist here.
    std::cout.flush();
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
    std::clog.rdbuf(log_);
    active_ = false;
}

} // namespace tharnok
