// GetConn exchanges over loopback against the broker running in a thread of its own, as
// the program runs it: every request reads the settings file anew.
#include "common/brokerdatagram.h"
#include "server/core/broker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RunningBroker
{
    QTemporaryDir dir;
    QThread thread;
    Broker *broker = nullptr;
    quint16 port = 0;
    QUdpSocket requester;
    QUdpSocket recordListener;

    RunningBroker()
    {
        requester.bind(QHostAddress::LocalHost, 0);
        recordListener.bind(QHostAddress::LocalHost, 0);
        const QString ini = dir.filePath(u"PeldaServer.ini"_s);
        QFile file(ini);
        file.open(QIODevice::WriteOnly);
        file.write("[DBConfig]\nDriver=QPSQL\nDBServer=192.168.1.5\nPort=5432\nDBName=TovrelDepot\n"
                   "UserName=pelda\nPassWord=s;cret\n[ServicePort]\nServer=5991\nClient="
                   + QByteArray::number(recordListener.localPort())
                   + "\n[Security]\nAllowedClients=127.0.0.0/8\n");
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
    }

    static QByteArray request()
    {
        BrokerDatagram d;
        d.setAddress(u"127.0.0.1"_s);
        d.setText(u"GetConn"_s);
        return d.encode();
    }

    // Waits for one bare reply and drains the reply records that came with it.
    bool receiveReply()
    {
        if (!requester.hasPendingDatagrams() && !requester.waitForReadyRead(2000))
            return false;
        requester.receiveDatagram();
        while (recordListener.hasPendingDatagrams())
            recordListener.receiveDatagram();
        return true;
    }
};

RunningBroker *g_broker = nullptr;

RunningBroker &broker()
{
    return *g_broker;
}

void BM_GetConnRoundTrip(benchmark::State &state)
{
    RunningBroker &b = broker();
    const QByteArray request = RunningBroker::request();
    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(100000);
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        b.requester.writeDatagram(request, QHostAddress::LocalHost, b.port);
        if (!b.receiveReply()) {
            state.SkipWithError("no reply");
            break;
        }
        nanoseconds.push_back(timer.nsecsElapsed());
    }
    if (nanoseconds.empty())
        return;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    state.counters["median_us"] = nanoseconds[nanoseconds.size() / 2] / 1000.0;
    state.counters["p99_us"] = nanoseconds[std::min(nanoseconds.size() - 1, nanoseconds.size() * 99 / 100)] / 1000.0;
    state.SetItemsProcessed(int64_t(nanoseconds.size()));
}
BENCHMARK(BM_GetConnRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Several clients at once: a window of requests in flight, answers counted per second.
void BM_GetConnThroughput(benchmark::State &state)
{
    RunningBroker &b = broker();
    const QByteArray request = RunningBroker::request();
    const int window = int(state.range(0));
    int64_t answered = 0;
    for (auto _ : state) {
        for (int i = 0; i < window; ++i)
            b.requester.writeDatagram(request, QHostAddress::LocalHost, b.port);
        for (int i = 0; i < window; ++i) {
            if (!b.receiveReply()) {
                state.SkipWithError("reply lost");
                return;
            }
            ++answered;
        }
    }
    state.SetItemsProcessed(answered);
}
BENCHMARK(BM_GetConnThroughput)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The part of each request spent on the settings file: the string is built from a fresh
// read of every key.
void BM_BuildConnectionStringFromFile(benchmark::State &state)
{
    const ServerSettings settings = broker().broker->settings();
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
