/*
 * Collects what a facade call's callbacks receive, for the tests to read back. The callbacks from
 * onSuccess and onFailure append to one Answers in order of arrival; an answer that comes before
 * the test calls returned() is marked beforeReturn. Other helpers turn records and posted fields
 * into JSON for comparing.
 */
#include "CrmFacadeTest.h"

#include "device/SoundPlayer.h"

#include <QJsonDocument>
#include <QThreadPool>
#include <algorithm>

int Answers::successes() const
{
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const Answer& a) { return a.success; }));
}

int Answers::failures() const
{
    return static_cast<int>(all.size()) - successes();
}

RecordPtr Answers::record(int n) const
{
    // n counts failures too: after a failure and a success, record(0) is null and record(1) is the
    // success's record.
    if (n < 0 || n >= all.size() || !all.at(n).success)
        return nullptr;
    return variantRecord(all.at(n).value);
}

QStringList Answers::texts(const char* field) const
{
    QStringList out;
    for (const Answer& answer : all) {
        if (!answer.success)
            continue;
        const RecordPtr record = variantRecord(answer.value);
        out.append(record ? record->property(field).toString() : QString());
    }
    return out;
}

void CrmFacadeTest::TearDown()
{
    // No write of this test may land in the next one's cache.
    waitForCacheWrites();
    SoundPlayer::setBackend(nullptr);
    ServerTest::TearDown();
}

void CrmFacadeTest::drainBackground()
{
    // Waits at most five seconds; pump comes second, to deliver what the workers queued meanwhile.
    QThreadPool::globalInstance()->waitForDone(5000);
    pump(20);
}

std::function<void(const QVariant&)> CrmFacadeTest::onSuccess(Answers& answers)
{
    // Holds a reference, so the Answers must outlive the callback.
    return [&answers](const QVariant& value) {
        answers.all.append(
            {true, value, std::nullopt, !answers.returned, Dispatch::isMainThread()});
    };
}

std::function<void(const std::optional<Error>&)> CrmFacadeTest::onFailure(Answers& answers)
{
    return [&answers](const std::optional<Error>& error) {
        answers.all.append({false, QVariant(), error, !answers.returned, Dispatch::isMainThread()});
    };
}

QJsonValue CrmFacadeTest::posted(const RecordedRequest& request)
{
    const std::optional<QString> text = request.field(QStringLiteral("param"));
    if (!text)
        return QJsonValue::Undefined;
    // Handled apart because a QJsonDocument holds only an object or an array.
    if (*text == QLatin1String("null"))
        return QJsonValue::Null;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Text that does not parse ends up as an empty array.
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QJsonObject CrmFacadeTest::jsonOf(const RecordPtr& record)
{
    return ZQRecordMapper::jsonValue(ZQRecordMapper::keyValues(record)).toObject();
}

ListPtr CrmFacadeTest::conditions(const QString& op)
{
    return std::make_shared<QVariantList>(QVariantList{
        QVariantMap{{"Name", "Name"}, {"Operator", op}, {"Value1", QStringLiteral("上海")}}});
}
