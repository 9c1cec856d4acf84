// The scale's path from the serial line to the weighing dialog, on the real clock: a fake scale at
// one end of a socat pty pair sends 1,000 dahua frames 10 ms apart; the figure is the median time
// from the fake scale's write to the service's call of the listener. Its baseline, taken in the
// same run on a second pair, is the bare pty pair: a thread that waits on the far end and reads.
// The goal is a median under 2 ms. Needs socat; run with: bash scripts/bench.sh devices.
#include "common/clock.h"
#include "common/registry.h"
#include "model/device_info_entity.h"
#include "model/weight_device_info_entity.h"
#include "platform_service/install_settings.h"
#include "service/core/logger_service.h"
#include "service/device/weight_service.h"
#include "sql/service/device_sql_service.h"
#include "sql/sql_init.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include "bench_verdict.h"

namespace {
constexpr int kFrames = 1000;
constexpr int kGapMs = 10;

// The steady clock cannot jump back, and both threads read the same one, so a stamp taken in the
// reader can be subtracted from one taken in the writer.
qint64 nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Owns the socat process and the folder holding its two links. The destructor stops socat first;
// only then do the members go, and the folder with them.
struct Pair {
    QTemporaryDir dir;
    QProcess socat;
    QString till() const { return dir.filePath(QStringLiteral("till")); }
    QString device() const { return dir.filePath(QStringLiteral("device")); }
    bool start()
    {
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + device(), QStringLiteral("pty,raw,echo=0,link=") + till()});
        if (!socat.waitForStarted(5000))
            return false;
        // A started process does not yet mean a linked pair: socat makes the links a little later,
        // so both are polled for, up to 5 s, before anyone opens them.
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(till()) && QFileInfo::exists(device()))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    ~Pair()
    {
        socat.terminate();
        socat.waitForFinished(3000);
    }
};

// The frame number travels as the weight, which lets the receiving end find the index again: frame
// 42 is sent as "00042" and a carriage return.
QByteArray frame(int i) { return QByteArray::number(i).rightJustified(5, '0') + '\r'; }

// Writes the frames 10 ms apart, noting when each was written.
std::thread fakeScale(int fd, std::vector<qint64>& written)
{
    // The thread keeps a reference to the stamps, so the caller must size the vector to kFrames
    // beforehand, keep it alive and join the thread before reading it.
    return std::thread([fd, &written] {
        for (int i = 0; i < kFrames; ++i) {
            const QByteArray f = frame(i);
            // Stamped before the write, so the cost of the write counts and no reader can hold an
            // earlier stamp than the writer's.
            written[size_t(i)] = nowNs();
            // A short or failed write ends the sending; the frames after it keep the stamp 0 and
            // count as missing.
            if (::write(fd, f.constData(), size_t(f.size())) != f.size())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
        }
    });
}

// Pairs the stamps by frame number, 0 meaning never stamped. Stamps of 5,000,000 and 6,500,000 ns
// give 1.5 ms; a frame without either stamp goes into missing and stays out of the median.
double medianMs(const std::vector<qint64>& from, const std::vector<qint64>& to, int& missing)
{
    std::vector<double> ms;
    missing = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i] == 0 || to[i] == 0) {
            ++missing;
            continue;
        }
        ms.push_back(double(to[i] - from[i]) / 1e6);
    }
    return benchMedian(ms);
}

// The bare pair: a thread waits on the far end and reads each frame.
bool baseline(double& median)
{
    Pair p;
    if (!p.start())
        return false;
    const int dev = ::open(p.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // Non-blocking, so a read that finds nothing returns to the loop instead of holding the thread
    // past the stop flag.
    const int till = ::open(p.till().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (dev < 0 || till < 0)
        return false;
    std::vector<qint64> written(kFrames, 0), read(kFrames, 0);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        QByteArray buf;
        int next = 0;
        while (!stop && next < kFrames) {
            pollfd f{till, POLLIN, 0};
            // The 100 ms limit lets the loop look at the stop flag even when no byte arrives.
            if (::poll(&f, 1, 100) <= 0)
                continue;
            char b[256];
            const ssize_t n = ::read(till, b, sizeof b);
            if (n <= 0)
                continue;
            const qint64 at = nowNs();
            buf.append(b, n);
            qsizetype cr;
            // A read may bring part of a frame or several: "00041", a carriage return and "000"
            // stamp frame 41 and leave "000" in the buffer for the next read. Frames completed by
            // one read share its stamp.
            while ((cr = buf.indexOf('\r')) >= 0) {
                const int i = buf.left(cr).toInt();
                if (i >= 0 && i < kFrames)
                    read[size_t(i)] = at;
                buf.remove(0, cr + 1);
                next = i + 1;
            }
        }
    });
    std::thread writer = fakeScale(dev, written);
    writer.join();
    // Time for the last frames to cross before the reader is told to stop. Both threads are joined
    // before the stamps are compared.
    QThread::msleep(200);
    stop = true;
    reader.join();
    ::close(dev);
    ::close(till);
    int missing = 0;
    median = medianMs(written, read, missing);
    return missing == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double base = 0;
    if (!baseline(base)) {
        benchVerdict().failed("devices: scale frame write to listener", "the bare pty pair lost frames (is socat installed?)");
        return benchVerdict().finish();
    }

    QTemporaryDir data;
    Pair p;
    if (!p.start()) {
        benchVerdict().failed("devices: scale frame write to listener", "socat did not start");
        return benchVerdict().finish();
    }
    auto& reg = Registry::instance();
    auto settings = std::make_shared<InstallSettings>();
    settings->dataDir = data.path();
    settings->preferencesDir = data.path();
    settings->serialPorts = {p.till()};
    reg.put(settings);
    reg.put(std::make_shared<LoggerService>());
    SqlInit::init();

    DeviceInfoEntity scale;
    scale.id = QStringLiteral("bench-scale");
    scale.shopId = QStringLiteral("bench-shop");
    scale.type = QStringLiteral("weight");
    scale.subType = QStringLiteral("public");
    scale.connectionType = QStringLiteral("serialPort");
    scale.vendorId = QStringLiteral("dahua");
    scale.address = p.till();
    scale.status = 1;
    WeightDeviceInfoEntity config;
    config.maxWeight = 15;
    scale.config = config.toJson();
    scale.createdAt = 1;
    // Runs a task to its end from plain code. A task that finishes without suspending calls quit
    // before the loop runs, where it has no effect; without the check of done, exec would then
    // never return.
    auto wait = [](auto task) {
        bool done = false;
        QEventLoop loop;
        auto run = [&]() -> QCoro::Task<void> {
            co_await std::move(task);
            done = true;
            loop.quit();
        };
        auto t = run();
        if (!done)
            loop.exec();
    };
    // The record is stored first because initDevice is handed no device.
    wait(DeviceSqlService().add(scale));
    WeightService* service = reg.put(std::make_shared<WeightService>());
    wait(service->initDevice());
    if (!service->hasPort()) {
        benchVerdict().failed("devices: scale frame write to listener", "the scale's port did not open");
        return benchVerdict().finish();
    }

    std::vector<qint64> written(kFrames, 0), heard(kFrames, 0);
    int count = 0;
    QEventLoop loop;
    service->setWeightListener([&](double kg) {
        const qint64 at = nowNs();
        // Turns the weight back into the frame number: 0.042 kg is frame 42. Rounding matters,
        // since a product just under 42 would be cut to 41.
        const int i = int(std::lround(kg * 1000));
        // Only the first hearing of a number counts, so a repeated weight neither moves its stamp
        // nor ends the loop early.
        if (i >= 0 && i < kFrames && heard[size_t(i)] == 0) {
            heard[size_t(i)] = at;
            if (++count == kFrames)
                loop.quit();
        }
    });
    const int dev = ::open(p.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (dev < 0) {
        benchVerdict().failed("devices: scale frame write to listener", "the fake scale's end did not open");
        return benchVerdict().finish();
    }
    std::thread writer = fakeScale(dev, written);
    // The last frame's deadline, on the house clock (the system clock here: nothing is registered).
    Timer* deadline = Clock::current().createTimer(&loop);
    QObject::connect(deadline, &Timer::timeout, &loop, &QEventLoop::quit);
    // 1000 frames at 10 ms plus 5 s of grace make 15 s. If frames are lost the count never reaches
    // kFrames, and this timer alone ends the loop.
    deadline->start(kFrames * kGapMs + 5000);
    loop.exec();
    writer.join();
    ::close(dev);
    int missing = 0;
    const double median = medianMs(written, heard, missing);
    if (missing > 0)
        benchVerdict().failed("devices: scale frame write to listener", std::to_string(missing) + " of 1000 frames never reached the listener");
    else
        benchVerdict().figureBelow("devices: scale frame write to listener, median of 1000 frames 10 ms apart", median, "ms",
                                   "bare pty pair read", base, 2.0);
    // The listener holds references to locals of main, so it is dropped before the registry lets
    // the service go.
    service->clearWeightListener();
    reg.clear();
    return benchVerdict().finish();
}
