/*
 * Holds the single speech utility object and reads the application id out of its parameter text on
 * demand.
 */
#include "sdk/SpeechUtility.h"

#include "foundation/DebugLog.h"

#include <QStringList>
#include <memory>

namespace {

std::unique_ptr<SpeechUtility>& shared()
{
    static std::unique_ptr<SpeechUtility> utility;
    return utility;
}

} // namespace

SpeechUtility::SpeechUtility(QString params) : params_(std::move(params)) {}

SpeechUtility* SpeechUtility::createUtility(const QString& params)
{
    // This deletes any earlier object, so pointers handed out before are no longer valid.
    shared().reset(new SpeechUtility(params));
    ZQLog(QStringLiteral("speech utility created"));
    return shared().get();
}

SpeechUtility* SpeechUtility::getUtility()
{
    return shared().get();
}

QString SpeechUtility::parameters() const
{
    return params_;
}

QString SpeechUtility::appId() const
{
    const QStringList pairs = params_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Requires a key before the equals sign, and trims both sides: "lang=en, appid = 12" gives
        // "12". The first match wins.
        if (equals > 0 && pair.left(equals).trimmed() == QLatin1String("appid"))
            return pair.mid(equals + 1).trimmed();
    }
    return {};
}

void SpeechUtility::resetForTesting()
{
    shared().reset();
}
