#pragma once
// The players' view on the local network: a small read-only HTTP server that serves
// one page, its script and style, and the view as a stream of events. Its address
// carries a random token, new at each start. Commands hand it the view as a
// finished text and never wait for the network.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tharnok::netview {

struct Limits {
    std::size_t connections = 64;                 // served at once; more are refused at once
    std::chrono::milliseconds idle{10'000};       // a request must arrive and be read within this
    std::chrono::milliseconds write{5'000};       // a client that takes longer to read is dropped
    std::chrono::milliseconds keep_alive{15'000}; // a comment on an event stream that stays quiet
    std::size_t request_bytes = 16 * 1024;        // request line and headers together
};

// "0.0.0.0", the one address that stands for all of the machine's own.
inline const std::string ALL_ADDRESSES = "0.0.0.0";

// The machine's own IPv4 addresses, those reachable from other machines first, the
// loopback address last.
std::vector<std::string> own_addresses();

class Server {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens at `port` (0: a free one) on each of `addresses`; gives "" or the German
    // reason why not (nothing listens then). A running server is stopped first.
    std::string start(const std::vector<std::string>& addresses, int port, const Limits& limits = {});
    // Stops listening and ends every connection; the page's address is gone for good.
    void stop();
    bool running() const;
    int port() const;
    const std::string& token() const;
    // The page's addresses: one per listening address, all of the machine's own for
    // ALL_ADDRESSES.
    std::vector<std::string> links() const;

    // The view as the text each event carries (one line); stored, and every stream
    // sends the newest text it has not sent. Costs a lock and a swap.
    void publish(std::string state);
    // Connections open at this moment (tests).
    std::size_t connections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tharnok::netview
