// The command step with the players' page running and 50 phones on its event
// stream (loopback), beside the same step without the page: the command hands the
// finished view over and never waits for a client. Run from a folder that holds the
// rule data, e.g. tests/corpus/data.
#include "battle.hpp"
#include "combatlist/session.hpp"
#include "netview/page.hpp"
#include "netview/server.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tharnok;

namespace {

constexpr int CLIENTS = 50;

// Reads one event stream until the server closes it.
void phone(int port, const std::string& token, std::atomic<long>& bytes) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request = "GET /" + token + "/events HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(sock, request.data(), request.size(), 0);
        char buf[16384];
        for (ssize_t n; (n = ::recv(sock, buf, sizeof buf, 0)) > 0;)
            bytes += n;
    }
    ::close(sock);
}

struct Table : bench::Setting {
    Session session{services};
    netview::Server server;
    std::vector<std::thread> phones;
    std::atomic<long> bytes{0};

    Table(std::int64_t fighters, bool page) {
        bench::render_pages(session);
        bench::fill(session.list(), fighters);
        session.do_it("kr");
        if (!page) return;
        server.start({"127.0.0.1"}, 0);
        session.on_change = [this](const combatlist& l) { netview::publish_view(server, l, EnemyNames::names); };
        session.changed();
        for (int i = 0; i < CLIENTS; ++i)
            phones.emplace_back(phone, server.port(), server.token(), std::ref(bytes));
        while (server.connections() < CLIENTS)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Table() {
        server.stop();
        for (auto& p : phones)
            p.join();
    }
};

// Every step changes the page: the light goes back and forth.
void step(benchmark::State& state, bool page) {
    Table t(state.range(0), page);
    const std::string lines[2] = {"licht dämmerung", "licht normal"};
    int i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        t.session.do_it(lines[i++ % 2]);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(bench::seconds_of(t1 - t0));
    }
    if (page) state.counters["sent_MB"] = static_cast<double>(t.bytes.load()) / 1e6;
}

void BM_step_without_page(benchmark::State& s) { step(s, false); }
void BM_step_with_page_and_50_clients(benchmark::State& s) { step(s, true); }

} // namespace

BENCHMARK(BM_step_without_page)->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_step_with_page_and_50_clients)->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
