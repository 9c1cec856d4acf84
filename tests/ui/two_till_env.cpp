/*
 * Runs one test case in two processes that talk through numbered JSON files in a shared directory.
 * The parent starts its own program again with a filter for the running test, and an environment
 * variable tells the child to serve steps instead of running the test body. For each request the
 * parent writes a step file and waits for the answer file of the same number, which carries the
 * step's result and the child's failures. The child takes the numbers strictly in order from 1,
 * until it reads "quit" or its parent is gone.
 */
#include "ui/two_till_env.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <unistd.h>

namespace {
// Its presence alone makes a process the peer; its value is the exchange directory, so both sides
// resolve the same path.
const char* const kPeerDirVar = "KV_TILL_PEER_DIR";
// Given to the child as its machine id and used here to look up its terminal, so both uses must
// stay the same.
const char* const kPeerMachine = "till-flow-0002";

bool writeJsonFile(const QString& path, const Json& value)
{
    // Written whole or not at all: the other side never reads half a file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const std::string text = value.dump();
    f.write(text.data(), qint64(text.size()));
    // The write above goes unchecked because commit() returns false after a failed write and
    // leaves the target name untouched.
    return f.commit();
}

// Null when the file can't be opened or doesn't parse.
Json readJsonFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray b = f.readAll();
    return parseJson(std::string_view(b.constData(), size_t(b.size()))).value_or(Json());
}

// Step 3 is step-3.json and its reply answer-3.json. An answer that comes after its timeout keeps
// its old number, so a later step can't take it for its own.
QString stepFile(const QString& dir, int seq) { return QDir(dir).filePath(QStringLiteral("step-%1.json").arg(seq)); }
QString answerFile(const QString& dir, int seq) { return QDir(dir).filePath(QStringLiteral("answer-%1.json").arg(seq)); }

// The failures the running test recorded from part `from` on, as "file:line: message".
Json failuresSince(int from)
{
    Json out = Json::array();
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    // Parts count from 0, so a part count taken earlier is the index of the first new one: with 4
    // before and 6 now, parts 4 and 5 are looked at.
    for (int i = from; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            out.push_back(std::string(part.file_name() ? part.file_name() : "?") + ":" + std::to_string(part.line_number()) + ": " +
                          part.summary());
    }
    return out;
}

int partCount() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// The terminal the stand-in bound for a machine of the shop, or "".
QString boundTerminal(DevBackend* backend, const char* shop, const QString& machine)
{
    const Json state = backend->get(QStringLiteral("state"));
    // A shop or machine not yet listed falls through the defaults to null and gives "", which lets
    // callers poll until the binding appears.
    const Json t = state.value("terminals", Json::object()).value(shop, Json::object()).value(machine.toStdString(), Json());
    return t.is_object() && t.value("id", Json()).is_string() ? toQ(t["id"].get<std::string>()) : QString();
}
} // namespace

bool TwoTillEnv::isPeer() { return qEnvironmentVariableIsSet(kPeerDirVar); }

QString TwoTillEnv::exchangeDir() const
{
    return isPeer() ? qEnvironmentVariable(kPeerDirVar) : QDir(dataDir()).filePath(QStringLiteral("two-tills"));
}

void TwoTillEnv::SetUp()
{
    TillFlowEnv::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (isPeer()) {
        // Blocks for the child's whole life as till B. The skip after it keeps the test body from
        // running a second time there.
        servePeer();
        GTEST_SKIP() << "played till B";
    }
    // Must exist before the start: the child's output file is opened in it.
    ASSERT_TRUE(QDir().mkpath(exchangeDir()));
    ASSERT_TRUE(startPeer()) << peerOutput().toStdString();
}

void TwoTillEnv::TearDown()
{
    if (m_peer) {
        if (m_peer->state() != QProcess::NotRunning) {
            // Takes the next number like any step, because B looks for no other. B reads it only
            // once its current step is done, hence the bounded wait and the kill.
            writeJsonFile(stepFile(exchangeDir(), ++m_seq), Json{{"step", "quit"}});
            if (!m_peer->waitForFinished(30000)) {
                ::kill(pid_t(m_peer->processId()), SIGKILL);
                m_peer->waitForFinished();
            }
        }
        // A kill from the branch above also counts as CrashExit, so a till B that would not quit
        // fails the test too.
        if (m_peer->exitStatus() == QProcess::CrashExit)
            ADD_FAILURE() << "till B crashed\n" << peerOutput().toStdString();
        m_peer.reset();
    }
    TillFlowEnv::TearDown();
}

bool TwoTillEnv::startPeer()
{
    // B has to run at the same clock offset; with another kind of clock there is none to hand over
    // and the start fails.
    auto* noon = dynamic_cast<NoonClock*>(&Clock::current());
    if (!noon)
        return false;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPeerDirVar), exchangeDir());
    env.insert(QStringLiteral("KV_TILL_MACHINE_ID"), QString::fromLatin1(kPeerMachine));
    env.insert(QStringLiteral("KV_DEV_BACKEND_PORT"), QString::number(backend->port()));
    env.insert(QStringLiteral("KV_DEV_BACKEND_KEY"), backend->publicKeyFile());
    env.insert(QStringLiteral("KV_NOON_OFFSET_MS"), QString::number(noon->offsetMs()));
    // B compares this with getppid(), which changes once the parent has died, so an orphaned child
    // ends itself.
    env.insert(QStringLiteral("KV_TILL_PARENT_PID"), QString::number(::getpid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_peer = std::make_unique<QProcess>();
    m_peer->setProcessEnvironment(env);
    m_peer->setProcessChannelMode(QProcess::MergedChannels);
    m_peer->setStandardOutputFile(QDir(exchangeDir()).filePath(QStringLiteral("till-b.out")));
    m_peer->start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // Says only that the process launched. A step may be written before B is ready, since B finds
    // the file when it starts looking.
    return m_peer->waitForStarted(10000);
}

QString TwoTillEnv::peerOutput() const
{
    QFile f(QDir(exchangeDir()).filePath(QStringLiteral("till-b.out")));
    return f.open(QIODevice::ReadOnly) ? QStringLiteral("--- till B\n") + QString::fromUtf8(f.readAll().right(6000)) : QString();
}

MainController* TwoTillEnv::signInBoth(int shop)
{
    // A binds first: the stand-in makes the first till of a shop the one that takes online orders.
    if (!signInAndBind(shop))
        return nullptr;
    const QString machineA = qEnvironmentVariable("KV_TILL_MACHINE_ID", QStringLiteral("till-flow-0001"));
    const char* shopId = shop == 0 ? "s1001" : "s2001";
    // The assignment inside the condition keeps the id from the poll that succeeded.
    EXPECT_TRUE(waitFor([&] { return !(m_terminalA = boundTerminal(backend, shopId, machineA)).isEmpty(); })) << lastToasts().toStdString();
    // B signs in and downloads while A downloads.
    const Json b = onPeer("signInAndOpen", Json{{"shop", shop}});
    m_terminalB = boundTerminal(backend, shopId, QString::fromLatin1(kPeerMachine));
    EXPECT_EQ(b.value("terminal", std::string()), m_terminalB.toStdString());
    EXPECT_TRUE(waitFor([this] { return nav->currentRoute() == "/main"; }, 90000)) << nav->currentRoute().toStdString() << lastToasts().toStdString();
    MainController* c = MainController::find();
    // Being on /main is not enough: the goods tab must be chosen and its list filled before a test
    // can tap goods.
    if (!c || !waitFor([c] { return c->state.tabIndex.get() == c->state.goodsTabIndex && !c->state.goodsList.get().empty(); })) {
        ADD_FAILURE() << "till A has no cashier screen " << lastToasts().toStdString();
        return nullptr;
    }
    EXPECT_NE(m_terminalA, m_terminalB);
    return b.is_null() ? nullptr : c;
}

Json TwoTillEnv::onPeer(const std::string& step, const Json& args, int timeoutMs)
{
    if (!m_peer || m_peer->state() == QProcess::NotRunning) {
        ADD_FAILURE() << "till B is not running for " << step << "\n" << peerOutput().toStdString();
        return Json();
    }
    const int seq = ++m_seq;
    const QString dir = exchangeDir();
    if (!writeJsonFile(stepFile(dir, seq), Json{{"step", step}, {"args", args}})) {
        ADD_FAILURE() << "could not hand step " << step << " to till B";
        return Json();
    }
    // Till A keeps handling its own events (its socket, its floor) while B works.
    const bool answered = waitFor([&] { return QFile::exists(answerFile(dir, seq)) || m_peer->state() == QProcess::NotRunning; }, timeoutMs);
    // If B exited or the time ran out, the file is normally missing and reads as null, which the
    // check below reports.
    const Json answer = readJsonFile(answerFile(dir, seq));
    if (!answered || !answer.is_object()) {
        ADD_FAILURE() << "till B gave no answer to " << step << "\n" << peerOutput().toStdString();
        return Json();
    }
    for (const Json& f : answer.value("failures", Json::array()))
        ADD_FAILURE() << "till B, " << step << ": " << f.get<std::string>();
    // One failure on B discards the result, even when the step returned one.
    return answer.value("failures", Json::array()).empty() ? answer.value("result", Json()) : Json();
}

void TwoTillEnv::servePeer()
{
    std::map<std::string, PeerStep> steps = peerSteps();
    // Set after peerSteps(), so it replaces a test's step of the same name.
    steps["signInAndOpen"] = [this](const Json& args) {
        MainController* c = signInAndOpen(args.value("shop", 0));
        return c ? Json{{"terminal", c->state.terminalInfo.get().id.value_or(QString()).toStdString()}} : Json();
    };
    const QString dir = exchangeDir();
    const pid_t parent = pid_t(qEnvironmentVariableIntValue("KV_TILL_PARENT_PID"));
    for (int seq = 1;; ++seq) {
        // The next step, or the end when the parent test is gone.
        const bool handed = QTest::qWaitFor([&] { return QFile::exists(stepFile(dir, seq)) || ::getppid() != parent; }, 600000);
        if (!handed || ::getppid() != parent)
            return;
        const Json request = readJsonFile(stepFile(dir, seq));
        const std::string name = request.value("step", std::string());
        if (name == "quit")
            return;
        // Taken before the step, so that failures already reported with an earlier answer are not
        // sent again.
        const int before = partCount();
        Json result;
        const auto it = steps.find(name);
        if (it == steps.end()) {
            ADD_FAILURE() << "no step " << name;
        } else {
            // An exception becomes a failure in the answer, and the loop lives on to serve the
            // next step.
            try {
                result = it->second(request.value("args", Json::object()));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "step " << name << " threw: " << e.what();
            }
        }
        // Written last, since A takes the file's appearance as the end of the step. An unknown
        // step is answered too, with a null result and its failure.
        writeJsonFile(answerFile(dir, seq), Json{{"result", result}, {"failures", failuresSince(before)}});
    }
}
