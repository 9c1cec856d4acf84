#pragma once
// The fixture every test of the till starts from: an empty registry, a temp data directory (so
// the database, log and preferences files are the test's own), virtual time, and a sink that
// records every toast.
#include "common/fake_clock.h"
#include "common/json.h"
#include "utils/toast_utils.h"
#include <QStringList>
#include <QEventLoop>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>

struct RecordingToastSink : ToastSink {
    QStringList toasts;   // "info: text", "success: text", "error: text", "plain: text"
    QStringList loadings; // status texts of showLoading
    int dismissed = 0;
    bool loading = false;
    void toast(ToastKind k, const QString& t) override;
    void showLoading(const QString& status) override
    {
        loadings << status;
        loading = true;
    }
    void dismiss() override
    {
        ++dismissed;
        loading = false;
    }
};

class TestEnv : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const { return m_dir->path(); }
    FakeClock& clock() { return *m_clock; }
    // Moves virtual time on in steps until done() holds (or maxMs have passed), letting real
    // events (the network, a worker thread) be delivered between the steps.
    bool advanceUntil(const std::function<bool()>& done, qint64 maxMs, qint64 stepMs = 100);
    RecordingToastSink& toasts() { return *m_toasts; }
    // Reads a file under tests/fixtures.
    static QByteArray fixture(const QString& relativePath);
    static Json fixtureJson(const QString& relativePath);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock* m_clock = nullptr;
    RecordingToastSink* m_toasts = nullptr;
};

// Runs a task to completion on a nested event loop and returns its result or rethrows its error
// (QCoro's own waitFor never returns when the task throws). For virtual time, drive the
// FakeClock first; a task that waits on a fake timer would wait for ever here.
template <class T> T runTask(QCoro::Task<T>& t)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto waiter = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
                result = true;
            } else {
                result = co_await t;
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto w = waiter();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
template <class T> T runTask(QCoro::Task<T>&& t) { return runTask(t); }
