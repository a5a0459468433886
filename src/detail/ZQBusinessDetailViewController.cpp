/*
 * Drives the deal detail screen's loading and keeps its header in step with saves made elsewhere.
 * The selected segment decides whether a refresh asks for records or dynamics, and both requests
 * go through loadSummary. Save events are matched by ID against the header record, which is then
 * changed in place and drawn again. Until a header record exists, both event handlers do nothing.
 */
#include "detail/ZQBusinessDetailViewController.h"

#include "detail/DetailSummary.h"
#include "detail/WXTHModel.h"
#include "foundation/NotificationCenter.h"
#include "routes/Events.h"
#include "toolkit/text/ZQLength.h"
#include "ui/ResourceRegistry.h"

namespace {

// Registered during static initialisation, under the same name the class exposes. The factory
// makes a screen without a parent.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQBusinessDetailViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQBusinessDetailViewController; });

} // namespace

ZQBusinessDetailViewController::ZQBusinessDetailViewController(QObject* parent) : DetailFrame(DetailSummary::Kind::Deal, parent) {}

ZQBusinessDetailViewController::~ZQBusinessDetailViewController() = default;

void ZQBusinessDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
}

void ZQBusinessDetailViewController::observeChanges()
{
    // Neither subscription names an object, so the handlers compare IDs themselves.
    Events::observe<Events::DealSaved>(this, [this](const Events::DealSaved& saved) { refreshData(saved); });
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved& saved) { refreshDataCustomer(saved); });
}

void ZQBusinessDetailViewController::headerRefreshing()
{
    DetailFrame::headerRefreshing();
    // Any segment other than the records one loads the dynamics.
    if (segIndex == kRecordsSegment)
        getBusinessRecordData();
    else
        getBusinessDynamicData();
}

void ZQBusinessDetailViewController::getBusinessRecordData()
{
    // The deal's contacts are handed over for both segments, so the list is refreshed whichever
    // one is selected.
    loadSummary(false, {nullptr, nullptr, &contactSource});
}

void ZQBusinessDetailViewController::getBusinessDynamicData()
{
    loadSummary(true, {nullptr, nullptr, &contactSource});
}

void ZQBusinessDetailViewController::rightBarAction() { showBusinessMenu(); }

void ZQBusinessDetailViewController::refreshData(const Events::DealSaved& event)
{
    const QVariantMap saved = savedModel(recordVariant(event.model));
    // Another deal's save is not this screen's.
    if (!headModel || saved.value(QStringLiteral("ID")).toString() != headModel->business_ID())
        return;
    // A key missing from the saved map reads as an empty text, which then overwrites the old
    // header value.
    auto text = [&saved](const char* key) { return saved.value(QString::fromLatin1(key)).toString(); };
    const QVariantMap customer = saved.value(QStringLiteral("AccountID")).toMap();
    const int stage = text("Stage").toInt();
    headModel->setBusiness_ID(text("ID"));
    headModel->setBusiness_name(text("Name"));
    // The same choice as in WXTHModel::businessFrom, but on the stage as a number: stage 6 with
    // Amount "800" and AmountPlan "1000" shows 800. An absent stage reads 0 and takes the planned
    // amount.
    headModel->setBusiness_monery(ZQLength::changeStr(stage == 5 || stage == 6 ? text("Amount") : text("AmountPlan")));
    // This ID is what refreshDataCustomer matches against, so it must follow a change of the
    // deal's customer.
    headModel->setBusiness_userID(customer.value(QStringLiteral("ID")).toString());
    headModel->setBusiness_userName(customer.value(QStringLiteral("Name")).toString());
    headModel->setBusiness_imagePath(customer.value(QStringLiteral("ThumbPath")).toString());
    headModel->setBusiness_stage(text("Stage"));
    headModel->setBusiness_status(text("Status"));
    headModel->setBusiness_source(text("Source"));
    headModel->setIsImportant(text("IsImportant"));
    headModel->setBusiness_fxrq(text("DiscoverDate"));
    headModel->setBusiness_yjcjrq(text("ExpectedCloseDate"));
    headModel->setBusiness_cjrq(text("EndDate"));
    // Drawing first shows the saved values at once; the reload that follows then asks for the
    // current segment again.
    setTabelViewHeaderDataWithDataModel(headModel);
    headerRefreshing();
}

void ZQBusinessDetailViewController::refreshDataCustomer(const Events::CustomerSaved& event)
{
    const QVariantMap saved = savedModel(recordVariant(event.model));
    if (!headModel || saved.value(QStringLiteral("ID")).toString() != headModel->business_userID())
        return;
    headModel->setBusiness_userName(saved.value(QStringLiteral("Name")).toString());
    headModel->setBusiness_imagePath(saved.value(QStringLiteral("ThumbPath")).toString());
    // The name and picture are all that changes for the deal, so the header is redrawn without a
    // new request.
    setTabelViewHeaderDataWithDataModel(headModel);
}
