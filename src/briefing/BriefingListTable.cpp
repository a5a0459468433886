// The feed's rows: preparing each page, row heights, the cards and their
// wiring, and the taps that open other screens.
#include "briefing/BriefingActions.h"
#include "briefing/BriefingCardHooks.h"
#include "briefing/BriefingListController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQTheBriefingCell.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

// The strip colour is used by viewForHeaderInSection alone, above a list that has rows.
const char* const kFeedStripHex = "#efeef4";
constexpr float kFeedTextFoldHeight = 70;
constexpr float kFeedTextMinimum = 35;

// The text is wrapped at the screen width less the row inset in a 13 point font. The 10000 is a
// ceiling on the height, high enough that ordinary texts are measured in full.
float measuredFeedText(const QString& text)
{
    const double width = UIScreen::mainScreen().bounds().width() - BriefingListController::kRowTextWidthInset;
    return float(SizeUtil::getTheSizeWithString(text, Style::systemFont(13), QSizeF(width, 10000)).height());
}

} // namespace

// --- Preparing pages --------------------------------------------------------------

QList<std::shared_ptr<ZQBriefingListResultModel>>
BriefingListController::changeData(const QList<std::shared_ptr<ZQBriefingListResultModel>>& page)
{
    QList<std::shared_ptr<ZQBriefingListResultModel>> prepared;
    for (const auto& row : page) {
        // Anything but "1", an empty flag included, becomes "0", so later code has two values to
        // compare. The rows are changed in place: the returned list shares its models with the
        // page passed in.
        row->setIsFavour(row->IsFavour() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        BriefingActions::rebuildShownLists(*row);
        prepared.append(row);
    }
    // Measuring comes last, once each row has its flag and its shown lists.
    return calculateHeight(prepared);
}

QList<std::shared_ptr<ZQBriefingListResultModel>>
BriefingListController::calculateHeight(const QList<std::shared_ptr<ZQBriefingListResultModel>>& page)
{
    const float width = float(UIScreen::mainScreen().bounds().width());
    QList<std::shared_ptr<ZQBriefingListResultModel>> measured;
    for (const auto& row : page) {
        // A row measured a second time starts again from an empty list instead of the one its last
        // pass left.
        row->setAttributedDataFavour(ZQRecord::newList());
        row->measureFeedReplies(width);
        // The favour height is stored on the model because rowHeightOf reads it from there and
        // does not measure it again.
        row->setFavourHeight(row->calculateFavourHeightWithWidth(width));
        measured.append(row);
    }
    return measured;
}

// Gives a text block its room in three steps. A measured 20 gets the minimum of 35, 50 stays 50,
// and 120 gets 96 while folded or 146 unfolded. Exactly 70 still counts as short and has no folded
// form.
float BriefingListController::textBlockRoom(float measured, bool unfolded)
{
    if (measured <= kFeedTextMinimum)
        return kFeedTextMinimum;
    if (measured <= kFeedTextFoldHeight)
        return measured;
    return unfolded ? measured + 26 : 96;
}

// Adds up the card from top to bottom, measuring both texts on each call but taking the reply and
// favour heights as calculateHeight stored them. With two short texts and no replies or favours
// that is 60 + 35 + 44 + 35 + 261 + 33 + 10 = 478. A favour height of 20 makes it 506, as the
// extra gap of 8 is added too.
double BriefingListController::rowHeightOf(const ZQBriefingListResultModel& model)
{
    float h = 60;
    h += textBlockRoom(measuredFeedText(model.WorkPlan()), model.isJiHua());
    h += 44;
    h += textBlockRoom(measuredFeedText(model.Intro()), model.isIntro());
    h += 261;
    h += model.replyHeight() + 5 + 18 + 10 + model.favourHeight();
    if (model.favourHeight() != 0)
        h += 8;
    h += 10;
    return double(h);
}

// --- Table ---------------------------------------------------------------------------

int BriefingListController::numberOfRowsInSection(UITableView*, int) { return int(iListArray.size()); }

double BriefingListController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // A path outside the list gets no height, so a stale index cannot read past the end.
    if (indexPath.row < 0 || indexPath.row >= iListArray.size())
        return 0;
    return rowHeightOf(*iListArray.at(indexPath.row));
}

double BriefingListController::heightForHeaderInSection(UITableView*, int) { return 10; }

UIView* BriefingListController::viewForHeaderInSection(UITableView*, int)
{
    // An empty feed gets a view without size or colour, so no grey strip is drawn although the
    // header height stays 10.
    if (iListArray.isEmpty())
        return new UIView(QRectF());
    auto* strip = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 10));
    strip->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kFeedStripHex)));
    return strip;
}

UITableViewCell* BriefingListController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // The cast gives null both when no card is waiting for reuse and when the view is of another
    // type; either way a fresh card is loaded.
    auto* card = qobject_cast<ZQTheBriefingCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQTheBriefingCell::kReuseIdentifier)));
    if (!card)
        card = ZQTheBriefingCell::load(this);
    // A path outside the list still hands back the card, but unfilled and unwired.
    if (!card || indexPath.row < 0 || indexPath.row >= iListArray.size())
        return card;
    const auto model = iListArray.at(indexPath.row);
    // A reused card carries the values of its previous row, so path, delegate, controller and
    // period kind are set again each time, before the card is filled from the model.
    card->stampPath = indexPath;
    card->setDelegate(this);
    card->setController(this);
    card->iBriefingType = briefType;
    model->setMessagePath(indexPath);
    card->cellForDataSource(model);

    QPointer<BriefingListController> self(this);
    // The card may call this long after it was filled, so the controller is held weakly and the
    // row is checked against the present list. The model is looked up anew rather than captured.
    // Both flags are stored before the reload because rowHeightOf reads them to choose between
    // folded and unfolded room.
    card->backRelodate = [self, indexPath](bool introLaunched, bool planLaunched) {
        if (!self || indexPath.row >= self->iListArray.size())
            return;
        const auto row = self->iListArray.at(indexPath.row);
        row->setIsIntro(introLaunched);
        row->setIsJiHua(planLaunched);
        if (UITableView* shown = self->tableView())
            shown->reloadRowsAtIndexPaths({indexPath}, UITableView::RowAnimation::None);
    };
    hookBriefingCard(card, this, *model, indexPath);
    return card;
}

void BriefingListController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= iListArray.size())
        return;
    UINavigationController* navigation = navigationController();
    auto* detail = ResourceRegistry::shared().make<ZQBriefingDetailViewController>();
    // Nothing has taken ownership of the screen yet, so it is deleted here when there is no
    // navigation to push it on; deleting null does nothing.
    if (!detail || !navigation) {
        delete detail;
        return;
    }
    // The detail screen gets the result of copy(), not the feed's own pointer. The cast is
    // unchecked and relies on copy() returning the same model type.
    detail->iBriefingModel =
        std::static_pointer_cast<ZQBriefingListResultModel>(iListArray.at(indexPath.row)->copy());
    navigation->pushViewController(detail, true);
}

void BriefingListController::showPersonInfo(UIGestureRecognizer* recognizer)
{
    // The user is read from the recognizer itself, so a recognizer of another class is ignored.
    if (auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer))
        openProfile(tap->userID());
}

void BriefingListController::openProfile(const QString& userID) { BriefingActions::openProfile(navigationController(), userID); }
