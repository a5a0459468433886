#pragma once

#include "foundation/Dispatch.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQRecordMapper.h"
#include "server/ServerTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// What the callbacks of one facade call received, in order.
struct Answers {
    struct Answer {
        bool success = false;
        QVariant value;             // a success's result
        std::optional<Error> error; // a failure's error
        bool beforeReturn = false;  // arrived before the operation returned
        bool onMainThread = false;
    };
    QList<Answer> all;
    bool returned = false;

    int successes() const;
    int failures() const;
    // The record of the n-th answer (a success), or null.
    RecordPtr record(int n) const;
    // The given text field of each success's record, in order ("" for a
    // success without a record).
    QStringList texts(const char* field) const;
};

// The facades against the fake back end over real HTTP, with a logged-in
// session and the network up (ServerTest), plus helpers for the cache.
class CrmFacadeTest : public ServerTest {
protected:
    void TearDown() override;

    // Callbacks that note into `answers`.
    std::function<void(const QVariant&)> onSuccess(Answers& answers);
    std::function<void(const std::optional<Error>&)> onFailure(Answers& answers);
    // Marks the operation as returned (call right after it).
    static void returned(Answers& answers) { answers.returned = true; }

    // Waits for the background reads and hands their answers over, so that
    // none reaches a later test.
    static void drainBackground();
    // Waits until every queued cache write has run.
    static void waitForCacheWrites() { CrmRequestCommon::cacheQueue().waitUntilIdle(); }

    // A CRM reply carrying `data`.
    static FakeReply crmReply(const QJsonValue& data)
    {
        return FakeBackend::crmEnvelope(0, "", data);
    }
    // The JSON posted in "param" (a form field or a multipart part).
    static QJsonValue posted(const RecordedRequest& request);
    // The record's key/values as the JSON the request path posts.
    static QJsonObject jsonOf(const RecordPtr& record);

public:
    // One condition of a list request.
    static ListPtr conditions(const QString& op);
};
