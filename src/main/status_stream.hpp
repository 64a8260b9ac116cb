#pragma once
// Routing of the C++ standard streams into the message window. Text reaches the
// sink as soon as it is written, cut only so that no UTF-8 sequence is split.

#include <functional>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace tharnok {

class StatusStreamBuf final : public std::streambuf {
public:
    using Sink = std::function<void(const std::string&)>;
    explicit StatusStreamBuf(Sink sink) : sink_(std::move(sink)) {}

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Hands on everything up to the last complete UTF-8 sequence.
    void emit();
    Sink sink_;
    std::string pending_;
};

// Swaps the buffers of std::cout, std::cerr and std::clog, and puts the old ones back.
class StreamRoute {
public:
    StreamRoute() = default;
    StreamRoute(const StreamRoute&) = delete;
    StreamRoute& operator=(const StreamRoute&) = delete;
    ~StreamRoute() { restore(); }

    void route(std::streambuf* to);
    void restore();
    bool active() const { return active_; }

private:
    bool active_ = false;
    std::streambuf* out_ = nullptr;
    std::streambuf* err_ = nullptr;
    std::streambuf* log_ = nullptr;
};

// The length of the longest prefix of `bytes` that ends on a UTF-8 sequence boundary.
std::size_t complete_utf8_prefix(const std::string& bytes);

} // namespace tharnok
