/*
 * Keeps the microphone permission in a setting and asks for it at most once at a time. Requests
 * made while undecided queue up behind one question; its answer is stored, then handed to the
 * whole queue. Each question has a number, so that a late or repeated answer is ignored.
 */
#include "device/RecordPermission.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"

#include <QList>
#include <utility>

namespace {
RecordPermission::QuestionHandler gHandler;
QList<std::function<void(bool)>> gWaiting;
bool gAsking = false;
// Tells apart the answers of an earlier question (a handler replaced in between).
int gQuestion = 0;

void answered(int question, bool granted)
{
    if (!gAsking || question != gQuestion)
        return;
    // The state is settled before any callback runs: a callback that calls status() or makes a new
    // request finds the decision already stored.
    gAsking = false;
    AppConfig::shared().setOverride(QString::fromLatin1(RecordPermission::kStatusSetting),
                                    QString::number(granted ? RecordPermission::Granted : RecordPermission::Denied));
    // The queue is emptied first, so a request added by a callback cannot alter the list being
    // walked.
    const QList<std::function<void(bool)>> waiting = std::exchange(gWaiting, {});
    for (const auto& answer : waiting)
        answer(granted);
}
} // namespace

RecordPermission::Status RecordPermission::status()
{
    const QString value = AppConfig::shared().value(QString::fromLatin1(kStatusSetting)).trimmed();
    bool ok = false;
    const int status = value.toInt(&ok);
    if (!ok)
        return Granted;
    if (status == Undetermined || status == Denied || status == Granted)
        return Status(status);
    return status == 1 ? Denied : Granted;   // 1: restricted, which refuses too
}

void RecordPermission::requestRecordPermission(std::function<void(bool granted)> answer)
{
    const Status now = status();
    if (now != Undetermined) {
        if (answer)
            answer(now == Granted);
        return;
    }
    // Queued before the check below, so a request made during an open question shares its answer.
    if (answer)
        gWaiting.append(std::move(answer));
    if (gAsking)
        return;
    gAsking = true;
    const int question = ++gQuestion;
    auto reply = [question](bool granted) { Dispatch::async([question, granted] { answered(question, granted); }); };
    if (gHandler)
        gHandler(reply);
    else
        reply(true);
}

void RecordPermission::setQuestionHandler(QuestionHandler handler)
{
    gHandler = std::move(handler);
    gAsking = false;
    gWaiting.clear();
    // Disowns an open question: if number 1 is open, this makes it 2 and the next question 3, so a
    // late answer to 1 matches nothing. Its waiting requests were dropped unanswered.
    ++gQuestion;
}

bool RecordPermission::isAsking() { return gAsking; }
