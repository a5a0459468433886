#pragma once

#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The receiver of a colleague chooser's result. The two optional questions
// answer nothing (std::nullopt) when the receiver does not ask them.
class ChooseMemberDelegate {
public:
    virtual ~ChooseMemberDelegate() = default;
    // The chosen member records and the chooser's mode (`editType`).
    virtual void chooseMemberAction(const QVariantList& members, int type) = 0;
    // Whether `candidate` may join `chosen`; false refuses it silently.
    virtual std::optional<bool> canSelect(const QVariantMap& /*candidate*/, const QVariantList& /*chosen*/)
    {
        return std::nullopt;
    }
    // The most people the receiver takes, shown in the OK label of the call modes.
    virtual std::optional<qulonglong> maxCount() { return std::nullopt; }
};
