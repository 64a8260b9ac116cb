/*
 * Serves the players' view over HTTP from background threads and pushes its newest text to
 * browsers as server-sent events. start binds one Listener per address, all sharing the Pool, the
 * Hub and the token in Server::Impl. An accepted connection goes through a Lane to a free worker,
 * which wraps it in a Connection and answers its requests through route. publish swaps the text in
 * the Hub and wakes the streams waiting there for a version they have not sent. stop takes this
 * down in a fixed order: streams, accepting threads, open sockets, workers, and only then the
 * token they read.
 */
#include "netview/server.hpp"

#include "netview/page.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <httplib.h>
#include <ifaddrs.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <sys/random.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tharnok::netview {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t TOKEN_BYTES = 16; // 128 bits
// Two hex digits per byte, so 32 characters; same_token and route take this as the exact length of
// a token.
constexpr std::size_t TOKEN_CHARS = 2 * TOKEN_BYTES;
// Requests on one connection before it is closed; a page load takes four.
constexpr int KEEP_ALIVE_REQUESTS = 100;

// A fresh token from the system's random source, as lower-case hex; empty when the
// source gives nothing.
std::string new_token() {
    unsigned char bytes[TOKEN_BYTES];
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so each round asks for the rest after
    // `got`; a call interrupted by a signal is repeated.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        got += static_cast<std::size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 becomes "a7".
        token += hex[b >> 4];
        token += hex[b & 0x0F];
    }
    return token;
}

// Compares every character whatever the input, so the time of a refusal tells
// nothing about how much of a guess was right.
bool same_token(std::string_view given, const std::string& token) {
    static const std::string none(TOKEN_CHARS, '\0');
    // A guess of another length is replaced by 32 NULs so that the loop has 32 characters to
    // index, and diff starts at 1 so that it fails whatever the loop finds. `token` itself must
    // hold all 32 characters.
    const std::string_view candidate = given.size() == TOKEN_CHARS ? given : std::string_view(none);
    unsigned diff = given.size() == TOKEN_CHARS ? 0U : 1U;
    // XOR gives 0 for equal characters and OR keeps every difference, so diff ends at 0 only when
    // all positions match.
    for (std::size_t i = 0; i < TOKEN_CHARS; ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(candidate[i])) ^
                static_cast<unsigned>(static_cast<unsigned char>(token[i]));
    return diff == 0;
}

// A deadline already past gives a negative duration, which poll would take as "wait for ever"; it
// becomes 0, so poll returns at once.
int millis(milliseconds d) { return static_cast<int>(std::max<milliseconds::rep>(0, d.count())); }

// Hang-up and error count as ready too: the recv or send that follows then reports the end,
// instead of the caller sitting out the timeout.
bool wait_for(int sock, short events, milliseconds timeout) {
    pollfd p{sock, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, millis(timeout));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

std::string ip_of(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = "";
    if (addr.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
    else if (addr.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
    return text;
}

// In host byte order; 0 for any family other than IPv4 and IPv6, for which ip_of gives an empty
// text.
int port_of(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    return 0;
}

// One client connection as the library reads and writes it, with our bounds: a
// request must come whole within `idle` and hold at most `request_bytes`, a write
// that the client does not take within `write` drops it.
class Connection final : public httplib::Stream {
public:
    Connection(int sock, const Limits& limits) : sock_(sock), limits_(limits) { begin_request(); }

    // Starts a new allowance of time and bytes. It is called again once data of the next request
    // is waiting, so the pause between two requests on a kept connection is not charged to the
    // second one.
    void begin_request() {
        deadline_ = Clock::now() + limits_.idle;
        read_ = 0;
    }
    bool wait_request() const { return wait_for(sock_, POLLIN, limits_.idle); }

    bool is_readable() const override { return wait_for(sock_, POLLIN, left()); }
    bool is_writable() const override { return wait_for(sock_, POLLOUT, limits_.write); }

    // Cuts each read to what is left of the allowance: with a limit of 8192 and 8000 bytes read,
    // at most 192 more are taken, and after those the next call returns -1. The wait ends at the
    // request's deadline, so a client sending byte by byte gains no time. A result of 0 means the
    // client has closed its side.
    ssize_t read(char* ptr, size_t size) override {
        if (read_ >= limits_.request_bytes) return -1;
        size = std::min(size, limits_.request_bytes - read_);
        if (!wait_for(sock_, POLLIN, left())) return -1;
        const ssize_t n = ::recv(sock_, ptr, size, 0);
        if (n > 0) read_ += static_cast<std::size_t>(n);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        // A send may take only part of the data, so the loop goes on from `done`, and the time
        // limit applies to each wait, not to the whole text. MSG_DONTWAIT keeps send from blocking
        // beyond that limit, and MSG_NOSIGNAL turns a broken connection into an error instead of a
        // SIGPIPE that would end the program.
        while (done < size) {
            if (!wait_for(sock_, POLLOUT, limits_.write)) return -1;
            const ssize_t n = ::send(sock_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return -1;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { end_of(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { end_of(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    // The client has closed its side or the connection broke.
    bool gone() const {
        // POLLRDHUP has to be asked for, while hang-up and error are reported anyway. The timeout
        // of 0 matters: the event stream calls this while it holds the hub's mutex.
        pollfd p{sock_, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

private:
    // One end of the connection, as getpeername or getsockname gives it.
    void end_of(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        // If the query fails, `ip` and `port` keep what the caller put in.
        if (query(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
        ip = ip_of(addr);
        port = port_of(addr);
    }
    milliseconds left() const {
        return std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
    }
    int sock_;
    // Refers to Impl::limits, which start sets before any worker exists and which outlives them
    // all.
    const Limits& limits_;
    Clock::time_point deadline_;
    std::size_t read_ = 0;
};

// The worker threads, one per connection that may be served at once. A connection
// that finds none free is refused at once instead of waiting in a queue.
class Pool {
public:
    // All workers count as idle before their threads first wait, so a job offered right after
    // construction is accepted.
    explicit Pool(std::size_t workers) : idle_(workers) {
        for (std::size_t i = 0; i < workers; ++i)
            threads_.emplace_back([this] { run(); });
    }
    ~Pool() { shutdown(); }

    bool offer(std::function<void()>& job) {
        {
            std::lock_guard lock(mutex_);
            // Jobs still queued have each claimed an idle worker. With three workers, two of them
            // busy, idle_ is 1: the first offer is queued, and a second one before the worker
            // wakes finds 1 >= 1 and is refused. `job` is moved from only on success, so the
            // caller can still run a refused one.
            if (stop_ || jobs_.size() >= idle_) return false;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return true;
    }

    void shutdown() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // Only an empty queue ends a worker. Connections accepted before the stop are
            // therefore still run, and their sockets closed, before shutdown returns.
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            --idle_;
            // The job runs without the lock, since an event stream can last for hours and offer
            // and the other workers need the mutex meanwhile.
            lock.unlock();
            job();
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Set while the accepting thread turns a connection away.
thread_local bool refusing = false;
// The connection a worker serves, for its event stream to notice a client gone.
thread_local const Connection* serving = nullptr;

// The library asks each listener for a task queue of its own and deletes it afterwards; a lane
// only borrows the pool, so all listeners share one limit on connections.
class Lane final : public httplib::TaskQueue {
public:
    explicit Lane(Pool& pool) : pool_(pool) {}
    void enqueue(std::function<void()> fn) override {
        if (pool_.offer(fn)) return;
        // The refused job runs right here on the accepting thread. The flag makes
        // process_and_close_socket answer 503 and close, so the thread never gets stuck serving a
        // client.
        refusing = true;
        fn();
        refusing = false;
    }
    // Does nothing on purpose: the library calls this when one listener ends, but the pool belongs
    // to all of them and is ended by Server::stop.
    void shutdown() override {}

private:
    Pool& pool_;
};

// The view's newest text and its number, shared with every event stream.
struct Hub {
    std::mutex mutex;
    std::condition_variable changed;
    // Replaced as a whole, never changed in place: a reader copies the pointer under the mutex and
    // can go on using the old text after a new one has arrived.
    std::shared_ptr<const std::string> state = std::make_shared<const std::string>("{}");
    // Starts at 1 because a new stream counts 0 as sent, so its first pass finds a difference and
    // sends the current text at once.
    std::uint64_t version = 1;
    bool stopping = false;
};

} // namespace

class Listener;

struct Server::Impl {
    Limits limits;
    Hub hub;
    // Read by the workers without a lock. That works because it is set before the first listener
    // thread starts and cleared after the last worker has been joined.
    std::string token;
    int port = 0;
    std::vector<std::string> addresses;
    std::unique_ptr<Pool> pool;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::thread> threads;
    std::atomic<bool> running{false};

    // Guards `open` and `closing` together, so that a connection is either in the set when
    // close_all walks through it or turned away by track.
    mutable std::mutex open_mutex;
    std::set<int> open;
    bool closing = false;

    // False when the server is stopping: the connection is to be closed at once.
    bool track(int sock) {
        std::lock_guard lock(open_mutex);
        if (closing) return false;
        open.insert(sock);
        return true;
    }
    void untrack(int sock) {
        std::lock_guard lock(open_mutex);
        open.erase(sock);
    }
    // Only shuts the sockets down, which wakes workers waiting in poll; each worker still owns its
    // descriptor and closes it itself.
    void close_all() {
        std::lock_guard lock(open_mutex);
        closing = true;
        for (int sock : open)
            ::shutdown(sock, SHUT_RDWR);
    }

    httplib::Server::HandlerResponse route(const httplib::Request& req, httplib::Response& res);
    void stream(httplib::Response& res);
};

namespace {

void close_socket(int sock) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace

// Replaces the library's handling of an accepted socket, so that requests are read through
// Connection with its limits. The override runs on a pool worker, or on the accepting thread when
// Lane refuses the connection.
class Listener final : public httplib::Server {
public:
    explicit Listener(netview::Server::Impl& owner) : owner_(owner) {}
    // Closes the socket bound but never listened on.
    void unbind() {
        const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) ::close(sock);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        // `refusing` is tested first so that a refused connection never enters the set; this
        // branch does not call untrack.
        if (refusing || !owner_.track(sock)) {
            static const char busy[] =
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(sock, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            close_socket(sock);
            return false;
        }
        const int on = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection conn(sock, owner_.limits);
        serving = &conn;
        bool ok = true;
        // Serves one request per round until the client closes, stays silent for `idle`, or an
        // answer fails. In the round with n = 99 the second argument is true, which makes the
        // library announce the close with the hundredth answer.
        for (int n = 0; ok && n < KEEP_ALIVE_REQUESTS && conn.wait_request(); ++n) {
            conn.begin_request();
            bool closed = false;
            ok = process_request(conn, n + 1 == KEEP_ALIVE_REQUESTS, closed, [](httplib::Request&) {});
            if (closed) break;
        }
        // conn lives on this stack frame, so the pointer must be gone before the function returns
        // and the thread takes another connection.
        serving = nullptr;
        // Must come before the close: once closed, the number can be given to a newly accepted
        // connection, and untrack would then remove that one from the set.
        owner_.untrack(sock);
        close_socket(sock);
        return ok;
    }

    netview::Server::Impl& owner_;
};

// Runs ahead of the library's own routing and returns Handled in every case, so nothing else ever
// answers a request. Methods other than GET, HEAD included, get 405 before the token is looked at.
httplib::Server::HandlerResponse Server::Impl::route(const httplib::Request& req, httplib::Response& res) {
    using R = httplib::Server::HandlerResponse;
    if (req.method != "GET") {
        res.status = 405;
        res.set_header("Allow", "GET");
        res.set_content("Nur GET.\n", "text/plain; charset=utf-8");
        return R::Handled;
    }
    // The raw target, not the decoded path: "/TOKEN/route" and nothing else, so no
    // encoding, dot segment or query reaches another route.
    const std::string_view target = req.target;
    // The shortest valid target has 34 characters: a slash, the 32 of the token and another slash,
    // which leaves an empty route, the page itself.
    const bool shaped = target.size() >= TOKEN_CHARS + 2 && target[0] == '/' && target[TOKEN_CHARS + 1] == '/';
    const bool known = same_token(shaped ? target.substr(1, TOKEN_CHARS) : std::string_view(), token);
    // "-" is the route of no asset, so a wrong token ends in the same 404 as an unknown route
    // behind the right one.
    const std::string_view rest = known ? target.substr(TOKEN_CHARS + 2) : std::string_view("-");
    if (rest == "events") {
        stream(res);
    } else if (rest == "state") {
        // Only the pointer is copied under the lock; the text is copied into the answer after
        // that, so publish does not have to wait for it.
        std::shared_ptr<const std::string> state;
        {
            std::lock_guard lock(hub.mutex);
            state = hub.state;
        }
        res.set_content(*state, "application/json");
    } else if (const Asset* asset = find_asset(rest)) {
        res.set_content(asset->body.data(), asset->body.size(), std::string(asset->type).c_str());
    } else {
        res.status = 404;
        res.set_content("Nicht gefunden.\n", "text/plain; charset=utf-8");
    }
    return R::Handled;
}

// The library calls the provider again and again on the worker serving this connection, and each
// call sends one event or comment. Returning false ends the stream. `sent` belongs to this stream
// alone and carries the last version it sent from call to call.
void Server::Impl::stream(httplib::Response& res) {
    res.set_chunked_content_provider(
        "text/event-stream", [this, sent = std::uint64_t{0}](size_t, httplib::DataSink& sink) mutable {
            std::shared_ptr<const std::string> text;
            bool first = sent == 0;
            const Connection* conn = serving;
            {
                // Wakes now and then to free the worker soon after its client left.
                const auto quiet_until = Clock::now() + limits.keep_alive;
                std::unique_lock lock(hub.mutex);
                // Wakes on a new version, on stop, or every 250 ms to look for a client gone. The
                // condition is tested before the first wait, so a version published while the last
                // event was being written is not missed.
                while (!hub.stopping && hub.version == sent && Clock::now() < quiet_until) {
                    hub.changed.wait_for(lock, milliseconds(250));
                    if (conn && conn->gone()) return false;
                }
                if (hub.stopping) return false;
                // Takes the newest text only: a stream that sent version 4 and finds 7 skips 5 and
                // 6, which is enough because each text holds the whole view. The write happens
                // after the lock is released, so a slow client holds up neither publish nor the
                // other streams.
                if (hub.version != sent) {
                    text = hub.state;
                    sent = hub.version;
                }
            }
            // A comment keeps a quiet stream alive and finds a client that is gone.
            std::string event = text ? "data: " + *text + "\n\n" : ": \n\n";
            // Tells the browser to wait 2000 ms before it reconnects after a break. The text must
            // be a single line, as view_json writes it, because a line break would end the "data:"
            // field.
            if (first) event = "retry: 2000\n" + event;
            return sink.write(event.data(), event.size());
        });
}

// The IPv4 addresses of the interfaces that are up, without duplicates, loopback last because
// other devices cannot reach it. The list is never empty: if the query fails, the loopback address
// remains.
std::vector<std::string> own_addresses() {
    std::vector<std::string> outer, loop;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP)) continue;
            char text[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof text);
            auto& into = (it->ifa_flags & IFF_LOOPBACK) ? loop : outer;
            if (std::find(into.begin(), into.end(), text) == into.end()) into.emplace_back(text);
        }
        freeifaddrs(list);
    }
    if (loop.empty()) loop.emplace_back("127.0.0.1");
    outer.insert(outer.end(), loop.begin(), loop.end());
    return outer;
}

Server::Server() : impl_(std::make_unique<Impl>()) {}
// The threads use Impl and must be joined before it goes; destroying a std::thread still joinable
// would end the program.
Server::~Server() { stop(); }

std::string Server::start(const std::vector<std::string>& addresses, int port, const Limits& limits) {
    // A running server is stopped even if the arguments then turn out to be invalid. Every
    // successful start makes a new token, so links from an earlier run no longer work.
    stop();
    if (addresses.empty()) return "Keine Adresse gewählt.";
    if (port < 0 || port > 65535) return "Der Port muss zwischen 0 und 65535 liegen.";
    for (const auto& a : addresses) {
        in_addr parsed{};
        if (inet_pton(AF_INET, a.c_str(), &parsed) != 1) return "Das ist keine IPv4-Adresse: " + a;
    }
    Impl& m = *impl_;
    m.token = new_token();
    if (m.token.empty()) return "Der Zufallsgenerator des Systems gibt nichts her.";
    m.limits = limits;
    m.pool = std::make_unique<Pool>(limits.connections);
    {
        std::lock_guard lock(m.open_mutex);
        m.closing = false;
    }
    // With port 0 the system picks a port for the first address, and `bound` carries it to the
    // others: if the first gets 40123, the second is bound to 40123 too, so one port fits all
    // links.
    int bound = port;
    for (const auto& a : addresses) {
        auto l = std::make_unique<Listener>(m);
        l->set_pre_routing_handler([&m](const httplib::Request& req, httplib::Response& res) { return m.route(req, res); });
        l->set_default_headers({
            {"Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                                        "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
            {"Cache-Control", "no-store"},
            {"Referrer-Policy", "no-referrer"},
            {"X-Content-Type-Options", "nosniff"},
            {"X-Frame-Options", "DENY"},
        });
        l->set_payload_max_length(limits.request_bytes);
        l->set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
        l->set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
        l->new_task_queue = [&m] { return new Lane(*m.pool); };
        const bool ok = bound == 0 ? (bound = l->bind_to_any_port(a)) > 0 : l->bind_to_port(a, bound);
        if (!ok) {
            // All or nothing: if one address fails, those already bound are released as well. No
            // listener thread has started yet, so there is nothing to join.
            l->unbind();
            for (auto& done : m.listeners)
                done->unbind();
            m.listeners.clear();
            m.pool.reset();
            m.token.clear();
            return "Auf " + a + ":" + std::to_string(port) +
                   " kann die Spieleransicht nicht lauschen (der Port ist belegt, oder die Adresse gehört nicht "
                   "diesem Rechner).";
        }
        m.listeners.push_back(std::move(l));
    }
    {
        // Must be reset before the listeners run, or the first streams after a restart would end
        // at once. The hub's text and version stay, so a new run begins with the last view
        // published.
        std::lock_guard lock(m.hub.mutex);
        m.hub.stopping = false;
    }
    for (auto& l : m.listeners) {
        Listener* listener = l.get();
        m.threads.emplace_back([listener] { listener->listen_after_bind(); });
        // stop() does nothing to a server that is not yet running.
        for (int i = 0; i < 2000 && !listener->is_running(); ++i)
            std::this_thread::sleep_for(milliseconds(1));
    }
    m.addresses = addresses;
    m.port = bound;
    m.running = true;
    return "";
}

// The order matters. Streams are told to end first, then the listeners stop accepting and their
// threads are joined, so no new connection can reach the pool.
void Server::stop() {
    Impl& m = *impl_;
    if (!m.running) return;
    {
        std::lock_guard lock(m.hub.mutex);
        m.hub.stopping = true;
    }
    m.hub.changed.notify_all();
    for (auto& l : m.listeners)
        l->stop();
    for (auto& t : m.threads)
        t.join();
    m.threads.clear();
    // Wakes the workers still waiting for a client; without it the pool's join below could take as
    // long as their time limits. Jobs still queued find `closing` set and are turned away.
    m.close_all();
    // Joins the workers, which use the listeners and the token. Both may therefore go only after
    // this line.
    m.pool.reset();
    m.listeners.clear();
    m.token.clear();
    m.running = false;
}

bool Server::running() const { return impl_->running; }
int Server::port() const { return impl_->port; }
const std::string& Server::token() const { return impl_->token; }

// One link per address, with ALL_ADDRESSES replaced by the machine's own. The closing slash is
// needed: route demands it, and the page's relative addresses resolve below it.
std::vector<std::string> Server::links() const {
    std::vector<std::string> hosts;
    for (const auto& a : impl_->addresses) {
        if (a == ALL_ADDRESSES) {
            for (const auto& own : own_addresses())
                hosts.push_back(own);
        } else {
            hosts.push_back(a);
        }
    }
    std::vector<std::string> links;
    for (const auto& h : hosts)
        links.push_back("http://" + h + ":" + std::to_string(impl_->port) + "/" + impl_->token + "/");
    return links;
}

void Server::publish(std::string state) {
    auto text = std::make_shared<const std::string>(std::move(state));
    std::shared_ptr<const std::string> old;
    {
        std::lock_guard lock(impl_->hub.mutex);
        // An unchanged text raises no version, so the streams stay quiet when a command did not
        // alter the view.
        if (*impl_->hub.state == *text) return;
        // Keeps the old text alive past the lock, so that freeing it, if no stream still holds it,
        // does not happen while others wait for the mutex.
        old = std::move(impl_->hub.state);
        impl_->hub.state = std::move(text);
        ++impl_->hub.version;
    }
    impl_->hub.changed.notify_all();
}

// Counts each connection being served, whether it is an event stream or one kept open between
// requests; refused ones are not included.
std::size_t Server::connections() const {
    std::lock_guard lock(impl_->open_mutex);
    return impl_->open.size();
}

} // namespace tharnok::netview
