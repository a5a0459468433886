/*
 * Fetches the summary and the further record pages of a detail screen and spreads each answer over
 * the screen's fields, its timeline and the stored privileges. A summary rebuilds the rows and
 * resets paging to page 2; the pull-up then appends pages from there, sending back the timestamp
 * of the last answer. Answers can arrive late or out of order, so summaries are numbered per kind
 * and per screen, and pages are tied to the timeline's generation. When the server reports the
 * object gone, the screen is taken off its navigation stack after a short delay.
 */
#include "detail/DetailSummary.h"

#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQListViewController.h"
#include "toolkit/waits/HudToast.h"

#include "detail/WXTHModel.h"
#include "foundation/Dispatch.h"
#include "kits/timeline/DetailTimeline.h"
#include "records/ZQRecordMapper.h"
#include "ui/RefreshFooter.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <array>

namespace DetailSummary {

constexpr int kLeaveDelayMs = 200;

QString privilegesKey(Kind kind) { return ObjectActions::privilegesKey(static_cast<quint64>(kind)); }

// A missing summary or a summary without a list is stored as no list, not as an empty one.
void storePrivileges(Kind kind, const QString& ID, const std::shared_ptr<ZQDRInfoResult>& summary)
{
    const ListPtr privileges = summary ? summary->privileges() : nullptr;
    ObjectActions::storePrivileges(static_cast<quint64>(kind), ID,
                                   privileges ? std::optional<QVariantList>(*privileges) : std::nullopt);
}

namespace {

// Summary requests sent so far, per kind (customer, deal, contact).
std::array<quint64, 3> summaryRequestsOfKind{};

// The enumerator's number is the index, so the kinds must stay within 0 to 2 or the array must
// grow with them.
quint64& ofKind(Kind kind) { return summaryRequestsOfKind[static_cast<size_t>(kind)]; }

void lowerReloadFlag(Kind kind)
{
    RefreshFlagTool& flags = RefreshFlagTool::instance();
    switch (kind) {
    case Kind::Customer:
        flags.setReloadCustomRecordData(false);
        break;
    case Kind::Deal:
        flags.setReloadBusinessRecordData(false);
        break;
    case Kind::Contact:
        flags.setReloadContactRecordData(false);
        break;
    }
}

// Ends the pull-up's loading; with `more` false it stops firing.
void settleFooter(ZQListViewController* screen, bool more)
{
    RefreshFooter* footer = screen->tableView() ? screen->tableView()->refreshFooter() : nullptr;
    if (!footer)
        return;
    // Loading is ended before the footer's state is set. Resetting matters after a reload, as an
    // earlier list may have left the footer at no more data.
    footer->endRefreshing();
    if (more)
        footer->resetNoMoreData();
    else
        footer->noticeNoMoreData();
}

// These codes are not the enumerators' numbers. They match the object types that the record rows
// write as their source, so the two must change together.
const char* objTypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Customer:
        return "1";
    case Kind::Deal:
        return "4";
    case Kind::Contact:
        return "2";
    }
    return "1";
}

} // namespace

quint64 latestRequest(Kind kind) { return ofKind(kind); }

// Without an object the model is built from an empty map. The deal's model takes nothing from the
// separate figures, while the other two kinds do.
std::shared_ptr<WXTHModel> headModelOf(Kind kind, const ZQDRInfoResult& summary)
{
    const QVariantMap obj = summary.obj() ? ZQRecordMapper::keyValues(summary.obj()) : QVariantMap();
    const QVariantMap figures{{QStringLiteral("totalAmount"), summary.totalAmount()},
                              {QStringLiteral("paymentAmount"), summary.paymentAmount()},
                              {QStringLiteral("opportunityStage"), summary.opportunityStage()},
                              {QStringLiteral("status"), summary.status()},
                              {QStringLiteral("opportunityID"), summary.opportunityID()},
                              {QStringLiteral("opportunityCount"), summary.opportunityCount()}};
    switch (kind) {
    case Kind::Customer:
        return WXTHModel::customerFrom(obj, figures);
    case Kind::Deal:
        return WXTHModel::businessFrom(obj);
    case Kind::Contact:
        return WXTHModel::contactFrom(obj, figures);
    }
    return nullptr;
}

void load(ZQListViewController* screen, Kind kind, const QString& ID, Fields fields, bool dynamics)
{
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setType(dynamics ? QStringLiteral("2") : QStringLiteral("1"));
    param->setID(ID);
    // Two numbers guard different things: the kind's number protects what all screens of a kind
    // share, the screen's number protects its own fields. If customer screen A sends request 1 and
    // screen B then sends 2, A's answer still fills A, but neither lowers the reload flag nor
    // stores privileges. Without a `request` counter, any answer counts as current while the
    // screen lives.
    const quint64 kindNumber = ++ofKind(kind);
    const quint64 screenNumber = fields.request ? ++*fields.request : 0;
    const bool overlay = !(dynamics && kind == Kind::Deal);
    if (overlay)
        HudToast::showMessage(QStringLiteral("加载中…"));
    QPointer<ZQListViewController> self(screen);
    // Whether the request still speaks for its screen; `fields` points into
    // the screen, so it is read only while the screen lives.
    auto current = [self, fields, screenNumber] {
        return self && (!fields.request || *fields.request == screenNumber);
    };
    // The overlay of a closed screen goes with the kind's latest answer; a
    // newer request of the same screen keeps its own.
    auto hideOverlay = [self, kind, kindNumber, current, overlay] {
        if (overlay && (current() || (!self && kindNumber == ofKind(kind))))
            HudToast::hideHUD();
    };
    auto success = [self, kind, ID, fields, kindNumber, current, hideOverlay, dynamics](const QVariant& result) {
        const auto summary = recordCast<ZQDRInfoResult>(result);
        // Done before the check on the screen, so the newest answer of the kind is stored even if
        // its screen has been closed meanwhile.
        if (kindNumber == ofKind(kind)) {
            if (!dynamics)
                lowerReloadFlag(kind);
            storePrivileges(kind, ID, summary);
        }
        hideOverlay();
        if (!current())
            return;
        // An answer that is no summary leaves these fields at their former values, yet the header
        // is still refreshed and the timeline below is emptied.
        if (summary) {
            if (fields.privileges)
                *fields.privileges =
                    kind == Kind::Deal ? ZQRecord::copyList(summary->privileges()) : summary->privileges();
            if (fields.obj)
                *fields.obj = summary->obj();
            if (fields.contactSource)
                *fields.contactSource = summary->contatcs();
            if (fields.headModel)
                *fields.headModel = headModelOf(kind, *summary);
        }
        if (fields.header)
            fields.header(true);
        const auto records = summary ? summary->records() : nullptr;
        if (fields.timeline) {
            // Old rows go first, since the appends only add. The text is laid out last, once the
            // rows are there, for the view's present width.
            fields.timeline->clear();
            self->timestamp = records ? records->timestamp() : QString();
            if (dynamics)
                fields.timeline->appendDynamics(records ? records->list() : nullptr);
            else
                fields.timeline->appendRecords(records ? records->list() : nullptr, kind == Kind::Customer);
            fields.timeline->loadTextData(dynamics, float(self->view()->frame().width()));
        }
        self->endRefresh();
        if (fields.timeline) {
            // The summary brought the first page, so the pull-up goes on with page 2. A count
            // below a full page, or no records at all, stops the pull-up.
            self->currentPage = 2;
            settleFooter(self, records && records->count().toInt() >= ZQListViewController::kRowsPerPage);
        }
        if (fields.ended)
            fields.ended();
    };
    auto failure = [self, fields, current, hideOverlay, dynamics](const std::optional<Error>& error) {
        hideOverlay();
        // A failure that has been overtaken by a newer request must neither end that request's
        // refresh nor close the screen.
        if (!current())
            return;
        if (error)
            ZQLog(QStringLiteral("%1 %2").arg(error->domain).arg(error->code));
        self->endRefresh();
        if (error && error->code == kObjectGoneCode)
            leaveStackLater(self);
        // The first answer never came: the screen shows its header empty.
        if (!dynamics && fields.header && fields.headModel && !*fields.headModel)
            fields.header(false);
        if (fields.ended)
            fields.ended();
    };
    switch (kind) {
    case Kind::Customer:
        ZQCRMTool::getAccountInfoWithParam(param, std::move(success), std::move(failure));
        break;
    case Kind::Deal:
        ZQCRMTool::getBusinessInfoWithParam(param, std::move(success), std::move(failure));
        break;
    case Kind::Contact:
        ZQCRMTool::getContactInfoWithParam(param, std::move(success), std::move(failure));
        break;
    }
}

// Fetches the next page and appends it to the rows. `timeline` is held as a plain pointer and read
// only after the screen is known to live, so it must live at least as long as the screen.
void loadMore(ZQListViewController* screen, Kind kind, const QString& ID, DetailTimeline* timeline, bool dynamics)
{
    if (!screen || !timeline)
        return;
    auto param = std::make_shared<ZQRecordListParamer>();
    param->setPage(screen->currentPage != 0 ? QString::number(screen->currentPage) : QStringLiteral("2"));
    param->setRowsPerPage(QString::number(ZQListViewController::kRowsPerPage));
    param->setType(QStringLiteral("3"));
    param->setObjType(QString::fromLatin1(objTypeOf(kind)));
    param->setID(ID);
    // Sends back the timestamp of the previous answer, whether that was the summary or a page.
    if (!screen->timestamp.isEmpty())
        param->setTimestamp(screen->timestamp);
    const bool overlay = !dynamics || kind == Kind::Contact;
    if (overlay)
        HudToast::showMessage(QStringLiteral("加载中…"));
    QPointer<ZQListViewController> self(screen);
    // Remembered at sending and compared on the answer. A page that no longer fits is dropped
    // whole, leaving alone the page number and timestamp that the newer summary has set.
    const quint64 generation = timeline->generation();
    auto success = [self, kind, timeline, generation, dynamics, overlay](const QVariant& result) {
        if (overlay)
            HudToast::hideHUD();
        // A summary answer rebuilt the rows since: this page is not theirs.
        if (!self || timeline->generation() != generation)
            return;
        const auto page = recordCast<ZQCustomRecordListModel>(result);
        const ListPtr list = page ? page->list() : nullptr;
        self->timestamp = page ? page->timestamp() : QString();
        if (dynamics)
            timeline->appendDynamics(list);
        else
            timeline->appendRecords(list, false);
        const qsizetype received = list ? list->size() : 0;
        if (received > 0)
            timeline->loadPageTextData(dynamics, float(self->view()->frame().width()));
        // The deal's records hand the number of rows received to the screen's own method; the
        // other lists reload here and judge the footer by the answer's count.
        if (kind == Kind::Deal && !dynamics) {
            self->setTableViewWithResultCount(received);
        } else {
            if (received > 0)
                self->tableView()->reloadData();
            settleFooter(self, page && page->count().toInt() >= ZQListViewController::kRowsPerPage);
        }
        // Raised only on success, so a pull-up after a failed one asks for the same page again.
        self->currentPage += 1;
    };
    auto failure = [self, overlay](const std::optional<Error>& error) {
        if (error)
            ZQLog(QStringLiteral("%1 %2").arg(error->domain).arg(error->code));
        if (overlay)
            HudToast::hideHUD();
        // Only the loading is ended, without marking the end of the data, so the pull-up can be
        // tried again.
        if (RefreshFooter* footer = self && self->tableView() ? self->tableView()->refreshFooter() : nullptr)
            footer->endRefreshing();
    };
    if (dynamics)
        ZQCRMTool::getDynamicListWithParam(param, std::move(success), std::move(failure));
    else
        ZQCRMTool::getRecordListWithParam(param, std::move(success), std::move(failure));
}

// Takes a screen off its stack after the delay, whether or not it is on top by then. The
// navigation controller is looked up when the time comes, because the screen may have been closed
// or removed while waiting.
void leaveStackLater(UIViewController* screen)
{
    if (!screen)
        return;
    QPointer<UIViewController> self(screen);
    Dispatch::after(kLeaveDelayMs, screen, [self] {
        UINavigationController* navigation = self ? self->navigationController() : nullptr;
        if (!navigation)
            return;
        if (navigation->topViewController() == self) {
            navigation->popViewController(true);
            return;
        }
        // Another screen covers this one, so it is cut out from beneath without animation and the
        // top screen stays. The stack is set again only if the screen was in it.
        QList<UIViewController*> stack = navigation->viewControllers();
        if (stack.removeAll(self.data()) > 0)
            navigation->setViewControllers(stack, false);
    });
}

} // namespace DetailSummary
