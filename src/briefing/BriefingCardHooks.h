#pragma once

#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQTheBriefingCell.h"
#include "kits/timeline/RecordActions.h"
#include "kits/timeline/YMButton.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"

#include <QPointer>

// Hooks a briefing card of `screen` (the feed or the briefing detail) up
// to it: the comment button opens the pop-out, the author's name and the
// names on the card open profiles, and the edit and delete buttons act on
// the card's briefing. Calls reach the screen only while it lives.
template <typename Screen>
void hookBriefingCard(ZQTheBriefingCell* card, Screen* screen, const ZQBriefingListResultModel& briefing,
                      const IndexPath& indexPath)
{
    QPointer<Screen> self(screen);
    card->replyBtn()->setAppendIndexPath(indexPath);
    card->selYMCellBlock = [self](const std::shared_ptr<WXClickModel>& item) {
        if (self && item && !item->ID().isEmpty())
            self->selectVisible(0, item->ID());
    };
    card->selectVisileTag = [self](qint64 position, const QString& userID) {
        if (self)
            self->selectVisible(position, userID);
    };
    card->deleteBrifing = [self](const QString& id, const std::optional<IndexPath>& path) {
        if (self)
            self->deleteBrifing(id, path);
    };
    card->editBrifing = [self](const QString& id, const std::optional<IndexPath>& path) {
        if (self)
            self->editBrifing(id, path);
    };
    YMButton* reply = card->replyBtn();
    reply->removeTarget(screen);
    reply->addTarget(
        screen,
        [self, reply] {
            if (self)
                self->replyAction(reply);
        },
        UIControl::TouchUpInside);
    const auto owner = briefing.OwnerID();
    RecordActions::replaceNameTap(card->iNameLabel(), screen, owner ? owner->ID() : QString(),
                                             [self](UIGestureRecognizer* recognizer) {
                                                 if (self)
                                                     self->showPersonInfo(recognizer);
                                             });
    card->setSelectionStyle(UITableViewCell::SelectionStyle::None);
}
