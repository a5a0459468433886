// crm-fake-backend as a person runs it: its sample scenario carries a
// sign-in with no alert, and a scenario's socket section is pushed.
#include "CrmTest.h"
#include "DriveRunner.h"
#include "ServiceProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

// Runs the fake back end as a separate process and talks to it from outside. Each test gives
// start() a scenario file, and the process logs its requests into the fixture's temporary folder.
// One test drives a sign-in script with the service's settings; the other writes its own scenario,
// reads frames over a web socket, then restarts the service on a broken file.
class FakeBackendCommand : public CrmTest {
protected:
    bool start(const QString& scenario)
    {
        return service.start(QStringLiteral(CRM_FAKE_BACKEND_PATH),
                             {scenario, QStringLiteral("--log"), folder.filePath(QStringLiteral("requests.jsonl"))});
    }
    // Declared before service, so it is destroyed after it, and the folder with the log outlives
    // the process object.
    QTemporaryDir folder;
    ServiceProcess service;
};

TEST_F(FakeBackendCommand, SampleScenarioSignsInWithoutAlert)
{
    ASSERT_TRUE(start(QStringLiteral(CRM_SCENARIOS_DIR "/sign-in.json"))) << qPrintable(service.errors());
    DriveRunner byHand(service.settings());
    const DriveRun run = byHand.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("fake_backend_sign_in")));
    EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(FakeBackendCommand, ServesTheSocketSection)
{
    const QString scenario = folder.filePath(QStringLiteral("socket.json"));
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"routes": {}, "socket": {
        "onConnect": [{"type": "hello"}],
        "after": [{"delay": 300, "frame": "later"}],
        "answers": [{"containing": "\"login\"", "frames": [{"type": "welcome"}, "second"]}]}})");
    // Closing flushes the buffered text to disk before the other process reads it.
    file.close();
    ASSERT_TRUE(start(scenario)) << qPrintable(service.errors());

    QWebSocket client;
    QStringList frames;
    // Connected before open(), so the greeting pushed on connection cannot be missed.
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&frames](const QString& frame) { frames.append(frame); });
    client.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&frames] { return frames.size() == 1; }));
    EXPECT_EQ(frames, QStringList{QStringLiteral("{\"type\":\"hello\"}")});
    // The compact text contains "login" with its quotes, which is what the scenario's "containing"
    // looks for.
    client.sendTextMessage(QStringLiteral("{\"type\":\"login\"}"));
    // Four frames in all: hello, the two answers and the delayed one.
    ASSERT_TRUE(pumpUntil([&frames] { return frames.size() == 4; }, 5000)) << qPrintable(frames.join(u'|'));
    // The answers went to the sender; "later" to every client, after them.
    EXPECT_EQ(frames.mid(1), (QStringList{QStringLiteral("{\"type\":\"welcome\"}"), QStringLiteral("second"), QStringLiteral("later")}));

    // A scenario whose socket section is malformed is refused.
    QFile bad(scenario);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(R"({"socket": {"onConnect": [5]}})");
    bad.close();
    // The same path now holds the malformed scenario, so the running process is stopped before
    // start() is tried again.
    service.stop();
    EXPECT_FALSE(start(scenario));
    EXPECT_TRUE(service.errors().contains(QStringLiteral("socket.onConnect"))) << qPrintable(service.errors());
}

} // namespace
