// What the detail screens make of the shared record-row actions: the
// notifications and the opener kind of their kind, the comment deletion's
// wait text, the deal's status guard, and the object named as a record's
// source in the record detail.
#include "detail/DetailFrame.h"

#include "detail/WXTHModel.h"
#include "kits/timeline/WFMessageBody.h"
#include "toolkit/waits/HudToast.h"

TimelineRowActions::Rules DetailFrame::rowRules()
{
    TimelineRowActions::Rules rules;
    switch (kind_) {
    case DetailSummary::Kind::Customer:
        rules.fromType = RecordOrigin::Customer;
        rules.deleteCommentWait = QStringLiteral("加载中…");
        break;
    case DetailSummary::Kind::Deal:
        rules.fromType = RecordOrigin::Deal;
        break;
    case DetailSummary::Kind::Contact:
        rules.fromType = RecordOrigin::Contact;
        break;
    }
    // Only the customer's rows carry the source line.
    rules.originLine = kind_ == DetailSummary::Kind::Customer;
    rules.allows = [this](const QString& action) { return dealAllows(action); };
    rules.prepareDetail = [this](WFMessageBody& body) { writeSource(body); };
    rules.dynamicsShown = [this] { return segIndex != kRecordsSegment; };
    return rules;
}

bool DetailFrame::dealAllows(const QString& action) const
{
    if (kind_ != DetailSummary::Kind::Deal || !headModel)
        return true;
    // Read at every tap: a deal stalled or voided from the menu refuses at once.
    const int status = headModel->business_status().toInt();
    if (status == 3) {
        HudToast::showError(QStringLiteral("生意已经作废，不可以%1").arg(action));
        return false;
    }
    if (status == 2) {
        HudToast::showError(QStringLiteral("生意已经停滞，不可以%1").arg(action));
        return false;
    }
    return true;
}

void DetailFrame::writeSource(WFMessageBody& body) const
{
    const std::shared_ptr<WXTHModel> head = headModel ? headModel : std::make_shared<WXTHModel>();
    switch (kind_) {
    case DetailSummary::Kind::Customer:
        body.setFromLabel(QStringLiteral("客户"));
        body.setFromName(head->customer_userName());
        body.setFromObjID(head->customer_userID());
        body.setFromObjType(QStringLiteral("1"));
        break;
    case DetailSummary::Kind::Deal:
        body.setFromLabel(QStringLiteral("生意"));
        body.setFromName(head->business_name());
        body.setFromObjID(head->business_ID());
        body.setFromObjType(QStringLiteral("4"));
        break;
    case DetailSummary::Kind::Contact:
        body.setFromLabel(QStringLiteral("联系人"));
        body.setFromName(head->contact_name());
        body.setFromObjID(head->contact_id());
        body.setFromObjType(QStringLiteral("2"));
        break;
    }
}
