#pragma once
// Two real tills on one shop of the stand-in backend, each bound as a terminal of its own. This
// test program is till A (TillFlowEnv: the whole till in this process, driven through its
// screens). Till B is the same test program started again as a child process running the same
// test case in the peer role: its own data directory and registry, its own machine id (so its
// own terminal), the parent's stand-in and clock. B does nothing on its own: the test asks it to
// run a named step of peerSteps() (the fixture's own code, on B's screens), through files in a
// directory both see, and waits for B's answer while A goes on handling its own events. A step's
// failures on B fail the test here, with B's message. Nothing waits on a timer: each side waits
// for a file or for a condition of its own screens or of the stand-in.
//
//   class MyTest : public TwoTillEnv {
//       std::map<std::string, PeerStep> peerSteps() override
//       {
//           return {{"sell", [this](const Json& args) { return sellInCash(args); }}};
//       }
//   };
//   TEST_F(MyTest, X) { signInBoth(); ...; const Json r = onPeer("sell", {{"goods", {"米饭"}}}); }
#include "ui/till_flow_env.h"
#include <QProcess>
#include <map>
#include <string>

class TwoTillEnv : public TillFlowEnv {
protected:
    using PeerStep = std::function<Json(const Json& args)>;
    // The steps till B can be asked to run, by name. "signInAndOpen" ({"shop": n}) and "quit" are
    // the fixture's own.
    virtual std::map<std::string, PeerStep> peerSteps() = 0;

    void SetUp() override;
    void TearDown() override;

    // True in the child process that plays till B.
    static bool isPeer();
    // Signs till A in to the shop at that place of the list and binds it first (it takes the
    // shop's online orders), then till B, both downloading at once; both on the cashier screen.
    // The cashier controller of A, or null (a failure added).
    MainController* signInBoth(int shop = 0);
    // Runs a step on till B and returns its result (null on a failure, which is added here).
    Json onPeer(const std::string& step, const Json& args = Json::object(), int timeoutMs = 90000);
    // The terminal ids the stand-in gave A and B.
    QString terminalA() const { return m_terminalA; }
    QString terminalB() const { return m_terminalB; }
    // The last lines till B wrote (for a failure's message).
    QString peerOutput() const;

private:
    void servePeer();
    bool startPeer();
    QString exchangeDir() const;

    std::unique_ptr<QProcess> m_peer;
    int m_seq = 0;
    QString m_terminalA, m_terminalB;
};
