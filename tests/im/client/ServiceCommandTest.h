#pragma once

// The fixture of the service-command tests: the client signed in against the
// fake back end, a second fake back end as the team-group root.
#include "ImClientTest.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "ui/UIImage.h"

#include <QImage>
#include <algorithm>
#include <functional>

using ServiceCall = std::function<void(CmdBase::Success, CmdBase::ErrorBlock)>;
using FormPair = QPair<QString, QString>;
using FormPairs = QList<FormPair>;

inline UIImage picture(QRgb colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return UIImage(image);
}

inline QVariantMap entry(const QVariant& key, const QVariant& value)
{
    QVariantMap map{{"value", value}};
    if (key.isValid())
        map.insert("key", key);
    return map;
}

// The form of a request as (name, text) pairs in body order.
inline FormPairs formOf(const RecordedRequest& request)
{
    FormPairs out;
    for (const MultipartPart& part : request.multipartParts()) {
        if (!part.hasFileName) {
            out.append(FormPair{part.name, part.text()});
            continue;
        }
        // A file part: its file name, its type and whether it holds a JPEG.
        const bool jpeg = part.bytes.startsWith("\xFF\xD8");
        out.append(FormPair{part.name, part.fileName + u'|' + QString::fromLatin1(part.contentType) + u'|'
                                   + (jpeg ? QStringLiteral("jpeg") : QStringLiteral("other"))});
    }
    return out;
}

class ServiceCommands : public ImClientTest {
protected:
    void SetUp() override
    {
        ImClientTest::SetUp();
        AppConfig::shared().setOverride("CRM_ROOT_IM_GROUP", teamBackend.httpRoot() + "/rest/");
        logIn();
        DebugLog::clearCaptured();
    }

    // Runs a command until one of its blocks is called.
    ImOutcome run(const ServiceCall& call)
    {
        ImOutcome outcome;
        call(outcome.success(), outcome.failure());
        EXPECT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
        settle();
        pump(20);
        EXPECT_EQ(outcome.calls(), 1);
        return outcome;
    }

    // A command that must stop before sending: its error arrives before the
    // call returns, with only a description, and nothing is sent or shown.
    void expectUnsent(const ServiceCall& call)
    {
        ImOutcome outcome;
        call(outcome.success(), outcome.failure());
        ASSERT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_FALSE(outcome.error->error_description().toString().isEmpty());
        EXPECT_EQ(outcome.error->tip_level(), 0);
        pump(50);
        EXPECT_TRUE(backend.requests().isEmpty());
        EXPECT_TRUE(teamBackend.requests().isEmpty());
        EXPECT_TRUE(tips().isEmpty());
        EXPECT_TRUE(alerts().isEmpty());
    }

    static FormPairs withEnvelope(FormPairs fields)
    {
        fields.append(FormPair{"access_token", QString::fromLatin1(kToken)});
        fields.append(FormPair{"appType", "2"});
        fields.append(FormPair{"pv", "2-2.1.0-2-2"});
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return fields;
    }

    std::optional<RecordedRequest> sent(const QString& path, bool onTeamRoot = false)
    {
        return (onTeamRoot ? teamBackend : backend).waitForRequest(imPath(path));
    }

    static bool logged(const QString& text)
    {
        for (const QString& line : DebugLog::capturedLines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    FakeBackend teamBackend;
};

