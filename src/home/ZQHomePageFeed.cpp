// The home feed's rows: records or dynamics of the shown scope, page after
// page, grouped by day (the first ten characters of a record's date), newest
// day first and, within a day, newest record first.
#include "home/ZQHomePageViewController.h"

#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/UITableView.h"

void ZQHomePageViewController::transformRecordDataModelWithArray(const ListPtr& list)
{
    // The record's source object comes with its account ("来自 %@ 的%@").
    feed_.appendRecords(list, true);
}

void ZQHomePageViewController::transformDynamicDataModelWithArray(const ListPtr& list) { feed_.appendDynamics(list); }

void ZQHomePageViewController::loadTextData()
{
    feed_.loadTextData(segIndex != 0, float(view()->frame().width()));
}

void ZQHomePageViewController::sortSection() { feed_.sortSection(); }

void ZQHomePageViewController::getHomePageMoreRecordData() { loadMore(false); }

void ZQHomePageViewController::getHomePageMoreDynamicData() { loadMore(true); }

void ZQHomePageViewController::showEmptyFeed()
{
    tableView()->setBackgroundView(feed_.dataDict.isEmpty() ? nothingView() : nullptr);
}

void ZQHomePageViewController::endMoreWait()
{
    HudToast::hideHUD();
    if (RefreshFooter* footer = tableView()->refreshFooter())
        footer->endRefreshing();
}

void ZQHomePageViewController::loadMore(bool dynamics)
{
    auto request = std::make_shared<ZQRecordListParamer>();
    request->setType(QStringLiteral("1"));
    if (param_ && param_->sub())
        request->setSub(param_->sub());
    request->setPage(currentPage != 0 ? QString::number(currentPage) : QStringLiteral("2"));
    if (!timestamp.isEmpty())
        request->setTimestamp(timestamp);
    HudToast::showMessage(QStringLiteral("加载中…"));
    // A page asked before the latest first page, or for a feed or scope no
    // longer shown, is not the rows' any more: it only ends its wait.
    const quint64 load = loadNumber_;
    const quint64 generation = feed_.generation();
    const auto scope = param_ ? param_->sub() : nullptr;
    QPointer<ZQHomePageViewController> self(this);
    auto stillShown = [self, load, generation, scope, dynamics] {
        return self && self->loadNumber_ == load && self->feed_.generation() == generation &&
               (self->segIndex != 0) == dynamics && (self->param_ ? self->param_->sub() : nullptr) == scope;
    };
    auto success = [self, stillShown, dynamics](const QVariant& result) {
        if (!self)
            return;
        if (!stillShown()) {
            self->endMoreWait();
            return;
        }
        const auto page = recordCast<ZQCustomRecordListModel>(result);
        const ListPtr list = page ? page->list() : nullptr;
        self->timestamp = page ? page->timestamp() : QString();
        if (dynamics)
            self->transformDynamicDataModelWithArray(list);
        else
            self->transformRecordDataModelWithArray(list);
        // The rows shown keep their layout; only the page's rows are added.
        if (list && !list->isEmpty())
            self->feed_.loadPageTextData(dynamics, float(self->view()->frame().width()));
        if (RefreshFooter* footer = self->tableView()->refreshFooter())
            footer->endRefreshing();
        self->currentPage += 1;
        // The server's count decides, not the rows received.
        self->settleFooter(page ? page->count() : QString());
        self->tableView()->reloadData();
        HudToast::hideHUD();
    };
    auto failure = [self](const std::optional<Error>& error) {
        if (error)
            ZQLog(QStringLiteral("%1 %2").arg(error->domain).arg(error->code));
        if (self)
            self->endMoreWait();
        else
            HudToast::hideHUD();
    };
    if (dynamics)
        ZQCRMTool::getDynamicListWithParam(request, std::move(success), std::move(failure));
    else
        ZQCRMTool::getRecordListWithParam(request, std::move(success), std::move(failure));
}
