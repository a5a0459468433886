/*
 * Builds records and lists for timeline tests and flattens span lists into plain ranges or names
 * that are easy to compare. A scoped object switches text metrics to fixed advances while it
 * lives.
 */
#include "TimelineTestSupport.h"

#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFReplyBody.h"
#include "records/WXClickModel.h"

namespace TimelineTestSupport {

FixedAdvances::FixedAdvances() { TimelineTextMetrics::setFixedAdvances(true); }
// Switches the setting off instead of restoring an earlier value, so when two instances overlap,
// the first to end turns it off for both.
FixedAdvances::~FixedAdvances() { TimelineTextMetrics::setFixedAdvances(false); }

// Entries that cannot be read are skipped, so the result may be shorter than the input. namesOf
// skips by the same test, which keeps both results aligned by index.
QList<NSRange> rangesOf(const QVariantList& spans)
{
    QList<NSRange> ranges;
    for (const QVariant& entry : spans) {
        if (const auto span = ILRegularExpressionManager::readSpanEntry(entry))
            ranges.append(span->first);
    }
    return ranges;
}

QStringList namesOf(const QVariantList& spans)
{
    QStringList names;
    for (const QVariant& entry : spans) {
        if (const auto span = ILRegularExpressionManager::readSpanEntry(entry))
            names.append(span->second->Name());
    }
    return names;
}

std::shared_ptr<WXClickModel> person(const QString& id, const QString& name)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setName(name);
    return item;
}

std::shared_ptr<WFReplyBody> reply(const QString& user, const QString& replied, const QString& text)
{
    auto body = std::make_shared<WFReplyBody>();
    body->setReplyID(QStringLiteral("u-") + user);
    body->setReplyUser(user);
    body->setRepliedUser(replied);
    // An empty replied name keeps an empty ID instead of a bare "u-"; "B" becomes "u-B".
    body->setRepliedUserID(replied.isEmpty() ? QString() : QStringLiteral("u-") + replied);
    body->setReplyInfo(text);
    return body;
}

ListPtr listOf(const QList<std::shared_ptr<ZQRecord>>& records)
{
    auto list = ZQRecord::newList();
    for (const auto& record : records)
        list->append(recordVariant(record));
    return list;
}

} // namespace TimelineTestSupport
