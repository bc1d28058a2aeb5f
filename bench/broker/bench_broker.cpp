// GetConn exchanges over loopback against the broker running in a thread of its own, as
// the program runs it. Each sender is a client socket with one request in flight: it sends
// again as soon as its answer is back, so 1, 16 and 64 senders show the broker alone, a
// busy office and a crowd. Reported: answers per second, median and 99th percentile of the
// time from request to answer, and requests that got no answer.
#include "common/brokerdatagram.h"
#include "server/core/broker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
// An answer later than this counts as lost and its sender asks again.
constexpr auto LostAfter = std::chrono::milliseconds(500);

int boundLoopbackSocket(quint16 connectTo = 0)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
    // Answers must not be dropped at the client while this thread waits for the processor.
    const int buffer = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (connectTo) {
        sockaddr_in peer = local;
        peer.sin_port = htons(connectTo);
        ::connect(fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer);
    }
    return fd;
}

quint16 portOf(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size);
    return ntohs(local.sin_port);
}

struct RunningBroker
{
    QTemporaryDir dir;
    QThread thread;
    Broker *broker = nullptr;
    quint16 port = 0;
    int recordListener = -1; // the clients' listening port: receives the 357-byte records

    RunningBroker()
    {
        recordListener = boundLoopbackSocket();
        const QString ini = dir.filePath(u"PeldaServer.ini"_s);
        QFile file(ini);
        file.open(QIODevice::WriteOnly);
        file.write("[DBConfig]\nDriver=QPSQL\nDBServer=192.168.1.5\nPort=5432\nDBName=TovrelDepot\n"
                   "UserName=pelda\nPassWord=s;cret\n[ServicePort]\nServer=5991\nClient="
                   + QByteArray::number(portOf(recordListener))
                   + "\n[Security]\nAllowedClients=127.0.0.0/8\n");
        // A settings file in service was written long ago.
        file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        file.close();
        broker = new Broker(ServerSettings(ini));
        broker->setPortOverride(0);
        broker->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            broker, [this] { broker->startListening(); port = broker->listeningPort(); },
            Qt::BlockingQueuedConnection);
    }

    ~RunningBroker()
    {
        QMetaObject::invokeMethod(broker, [this] { delete broker; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        ::close(recordListener);
    }
};

RunningBroker *g_broker = nullptr;

QByteArray request()
{
    BrokerDatagram d;
    d.setAddress(u"127.0.0.1"_s);
    d.setText(u"GetConn"_s);
    return d.encode();
}

void drain(int fd)
{
    char buffer[512];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

void BM_GetConn(benchmark::State &state)
{
    RunningBroker &b = *g_broker;
    const QByteArray bytes = request();
    const int senders = int(state.range(0));
    std::vector<pollfd> fds(size_t(senders) + 1);
    std::vector<Clock::time_point> sentAt(static_cast<size_t>(senders));
    for (int i = 0; i < senders; ++i)
        fds[size_t(i)] = {boundLoopbackSocket(b.port), POLLIN, 0};
    fds.back() = {b.recordListener, POLLIN, 0};
    const auto send = [&](int i) {
        sentAt[size_t(i)] = Clock::now();
        ::send(fds[size_t(i)].fd, bytes.constData(), size_t(bytes.size()), 0);
    };
    for (int i = 0; i < senders; ++i)
        send(i);

    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(1 << 20);
    int64_t lost = 0;
    char buffer[512];
    for (auto _ : state) {
        // One iteration is one answer received.
        bool answered = false;
        while (!answered) {
            ::poll(fds.data(), nfds_t(fds.size()), 50);
            const auto now = Clock::now();
            if (fds.back().revents & POLLIN)
                drain(b.recordListener);
            for (int i = 0; i < senders && !answered; ++i) {
                if ((fds[size_t(i)].revents & POLLIN)
                    && ::recv(fds[size_t(i)].fd, buffer, sizeof buffer, 0) > 0) {
                    nanoseconds.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - sentAt[size_t(i)]).count());
                    send(i);
                    answered = true;
                } else if (now - sentAt[size_t(i)] > LostAfter) {
                    ++lost;
                    send(i);
                }
            }
        }
    }
    // Answers still in flight are not counted; give them time to land before the next run.
    QThread::msleep(100);
    for (int i = 0; i < senders; ++i) {
        drain(fds[size_t(i)].fd);
        ::close(fds[size_t(i)].fd);
    }
    drain(b.recordListener);

    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](double share) {
        return nanoseconds[std::min(nanoseconds.size() - 1, size_t(double(nanoseconds.size()) * share))] / 1000.0;
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["lost"] = double(lost);
    state.SetItemsProcessed(int64_t(nanoseconds.size()));
}
BENCHMARK(BM_GetConn)->ArgName("senders")->Arg(1)->Arg(16)->Arg(64)->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// The goal's load: 20,000 requests a second spread over the senders, each sent on time
// whether or not earlier answers are back. Shows whether the broker keeps up (answers/s
// near the offered rate, nothing lost) and how long an answer takes at that load, without
// the queue a closed loop of many senders builds by itself.
void BM_GetConnAt20000PerSecond(benchmark::State &state)
{
    constexpr double Rate = 20000.0;
    constexpr int PerIteration = 2000; // 0.1 s of requests
    RunningBroker &b = *g_broker;
    const QByteArray bytes = request();
    const int senders = int(state.range(0));
    std::vector<pollfd> fds(size_t(senders) + 1);
    std::vector<std::vector<Clock::time_point>> inFlight(static_cast<size_t>(senders));
    for (int i = 0; i < senders; ++i)
        fds[size_t(i)] = {boundLoopbackSocket(b.port), POLLIN, 0};
    fds.back() = {b.recordListener, POLLIN, 0};

    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(1 << 20);
    int64_t lost = 0;
    int64_t sent = 0;
    char buffer[512];
    const auto interval = std::chrono::nanoseconds(qint64(1e9 / Rate));
    const auto receive = [&](Clock::time_point now) {
        if (fds.back().revents & POLLIN)
            drain(b.recordListener);
        for (int i = 0; i < senders; ++i) {
            auto &queue = inFlight[size_t(i)];
            if (fds[size_t(i)].revents & POLLIN) {
                while (::recv(fds[size_t(i)].fd, buffer, sizeof buffer, 0) > 0 && !queue.empty()) {
                    nanoseconds.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - queue.front()).count());
                    queue.erase(queue.begin());
                }
            }
            while (!queue.empty() && now - queue.front() > LostAfter) {
                ++lost;
                queue.erase(queue.begin());
            }
        }
    };
    auto next = Clock::now();
    for (auto _ : state) {
        for (int k = 0; k < PerIteration; ++k) {
            for (;;) {
                const auto now = Clock::now();
                if (now >= next)
                    break;
                const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
                ::poll(fds.data(), nfds_t(fds.size()), waitMs);
                receive(Clock::now());
            }
            const int i = int(sent % senders);
            inFlight[size_t(i)].push_back(next);
            ::send(fds[size_t(i)].fd, bytes.constData(), size_t(bytes.size()), 0);
            ++sent;
            next += interval;
            ::poll(fds.data(), nfds_t(fds.size()), 0);
            receive(Clock::now());
        }
    }
    // The last answers still count: wait for them, then take the rest as lost.
    const auto end = Clock::now() + LostAfter;
    while (Clock::now() < end && int64_t(nanoseconds.size()) + lost < sent) {
        ::poll(fds.data(), nfds_t(fds.size()), 10);
        receive(Clock::now());
    }
    for (const auto &queue : inFlight)
        lost += int64_t(queue.size());
    for (int i = 0; i < senders; ++i)
        ::close(fds[size_t(i)].fd);
    drain(b.recordListener);

    if (nanoseconds.empty())
        return;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](double share) {
        return nanoseconds[std::min(nanoseconds.size() - 1, size_t(double(nanoseconds.size()) * share))] / 1000.0;
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["lost"] = double(lost);
    state.SetItemsProcessed(int64_t(nanoseconds.size()));
}
BENCHMARK(BM_GetConnAt20000PerSecond)->ArgName("senders")->Arg(1)->Arg(16)->Arg(64)->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// The part of each request spent on the settings file: the connection string from the
// file's values.
void BM_BuildConnectionStringFromFile(benchmark::State &state)
{
    const ServerSettings settings = g_broker->broker->settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.buildConnectionString());
}
BENCHMARK(BM_BuildConnectionStringFromFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto running = std::make_unique<RunningBroker>(); // ends before the application object
    g_broker = running.get();
    benchmark::RunSpecifiedBenchmarks();
    running.reset();
    benchmark::Shutdown();
    return 0;
}
