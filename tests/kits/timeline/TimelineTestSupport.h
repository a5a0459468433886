#pragma once

#include "records/ZQRecord.h"
#include "ui/NSAttributedString.h"

#include <QList>
#include <QString>
#include <memory>

class WXClickModel;
class WFReplyBody;

// Helpers of the timeline tests.
namespace TimelineTestSupport {

// While alive, timeline texts lay out with fixed advances (10 points a cluster).
class FixedAdvances {
public:
    FixedAdvances();
    ~FixedAdvances();
    FixedAdvances(const FixedAdvances&) = delete;
    FixedAdvances& operator=(const FixedAdvances&) = delete;
};

// The ranges of a span list, in order.
QList<NSRange> rangesOf(const QVariantList& spans);
// The `Name`s of a span list's items, in order.
QStringList namesOf(const QVariantList& spans);

std::shared_ptr<WXClickModel> person(const QString& id, const QString& name);
std::shared_ptr<WFReplyBody> reply(const QString& user, const QString& replied, const QString& text);
ListPtr listOf(const QList<std::shared_ptr<ZQRecord>>& records);

} // namespace TimelineTestSupport
