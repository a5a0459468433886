#include "DriveSteps.h"

#include <QHash>

namespace {

QHash<QString, DriveSteps::Step>& steps()
{
    static QHash<QString, DriveSteps::Step> registered;
    return registered;
}

} // namespace

namespace DriveSteps {

void registerStep(const QString& verb, Step step) { steps().insert(verb, std::move(step)); }

const Step* find(const QStringList& words)
{
    const auto& all = steps();
    if (words.size() >= 2) {
        const auto it = all.constFind(words[0] + QLatin1Char(' ') + words[1]);
        if (it != all.cend())
            return &it.value();
    }
    if (!words.isEmpty()) {
        const auto it = all.constFind(words[0]);
        if (it != all.cend())
            return &it.value();
    }
    return nullptr;
}

Registration::Registration(const QString& verb, Step step) { registerStep(verb, std::move(step)); }

} // namespace DriveSteps
