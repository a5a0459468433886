// Steps of crm-drive for a conversation's message rows:
//   tap message link "/page"         the link whose address holds that text in a shown message
//   tap message picture              the newest picture bubble of the shown chat
//   expect message right "text"      the row of the message that shows the text is
//   expect message left "text"       on that side (own messages on the right)
//   press message "text" [1.5]       a long press on the newest row showing the text, held
//                                    that many seconds (0.8 by default)
//   tap point 160,300                a tap at a point of the screen (a full-screen picture closes)
// Rows out of view are scrolled into view first, newest first.
//   send "text"                      the bar hands that text to the shown chat
//   expect message "text"            a row of the shown chat holds that text (either side)
//   tap settings                     the chat's settings button
//   tap position                     the newest position row's map
#include "DriveApp.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"

#include "im/chat/UIMessageDialogViewController.h"
#include "im/chat/UIMessageTableViewCellBase.h"
#include "im/composer/UIMessageDialogToolbar.h"
#include "im/store/IMMessageModel.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QElapsedTimer>
#include <QPointer>

namespace {

bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

UIMessageDialogViewController* shownChat(ScreenDriver&);
UIMessageTableViewCellBase* rowOf(UIMessageDialogViewController* chat, const QString& text, qint64 kind);

// The shown message row that `match` accepts, looking through the front
// table from its newest row up when none shows yet.
UIMessageTableViewCellBase* findRow(ScreenDriver& driver, const std::function<bool(UIMessageTableViewCellBase*)>& match)
{
    const auto shownMatch = [&]() -> UIMessageTableViewCellBase* {
        const QList<UIView*> rows = driver.findAll([&](UIView* v) {
            auto* cell = qobject_cast<UIMessageTableViewCellBase*>(v);
            return cell && cell->model() && ScreenDriver::isShown(cell) && match(cell);
        });
        // The lowest on screen is the newest.
        UIMessageTableViewCellBase* lowest = nullptr;
        for (UIView* v : rows) {
            if (!lowest || ScreenDriver::screenPointOf(v).y() > ScreenDriver::screenPointOf(lowest).y())
                lowest = static_cast<UIMessageTableViewCellBase*>(v);
        }
        return lowest;
    };
    UIMessageTableViewCellBase* found = nullptr;
    // The message may be on its way (a reply, the history's first page):
    // look, then look through the table, until the driver's bound.
    QElapsedTimer waited;
    waited.start();
    while (!found && waited.elapsed() < DriveSteps::kWaitMs) {
        ScreenDriver::pumpUntil([&] { return (found = shownMatch()) != nullptr; }, DriveSteps::kWaitMs / 5);
        UITableView* table = found ? nullptr : ScreenDriverTables::frontTable(driver);
        for (int row = table ? table->numberOfRowsInSection(0) - 1 : -1; row >= 0 && !found; --row) {
            ScreenDriverTables::scrollToRow(table, IndexPath(0, row));
            ScreenDriver::pump(20);
            found = shownMatch();
        }
    }
    return found;
}

// Whether the row shows `text`: its message text, or any label of it.
bool rowShows(UIMessageTableViewCellBase* cell, const QString& text)
{
    if (cell->messageLabel && ScreenDriver::isShown(cell->messageLabel)
        && (cell->messageLabel->showText().contains(text) || cell->messageLabel->text().contains(text)))
        return true;
    for (UILabel* label : cell->findChildren<UILabel*>()) {
        if (ScreenDriver::isShown(label) && label->text() == text)
            return true;
    }
    return false;
}

// The hit rectangle of a short link whose address holds `part`, if the label has one.
std::optional<QRectF> linkRect(VKRichTextView* label, const QString& part)
{
    for (const auto& [rect, run] : label->runRects()) {
        const auto link = std::dynamic_pointer_cast<VKRichTextRunShortURL>(run);
        if (link && link->url().contains(part))
            return rect;
    }
    return std::nullopt;
}

const DriveSteps::Registration kTapMessage(QStringLiteral("tap message"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    if (w.value(2) == QLatin1String("link") && w.size() == 4) {
        UIMessageTableViewCellBase* cell = findRow(driver, [&](UIMessageTableViewCellBase* c) {
            return c->messageLabel && ScreenDriver::isShown(c->messageLabel) && linkRect(c->messageLabel, w[3]);
        });
        if (!cell)
            return fail(error, QStringLiteral("no message shows a link holding \"%1\"").arg(w[3]));
        const QRectF rect = *linkRect(cell->messageLabel, w[3]);
        driver.tapAt(ScreenDriver::screenPointOf(cell->messageLabel, rect.center()));
        return true;
    }
    if (w.value(2) == QLatin1String("picture") && w.size() == 3) {
        UIMessageTableViewCellBase* cell = findRow(driver, [](UIMessageTableViewCellBase* c) {
            const qint64 kind = c->model()->kind();
            return (kind == IMMessageModel::Picture || kind == IMMessageModel::Video)
                   && qobject_cast<UIImageView*>(c->messageView) && ScreenDriver::isShown(c->messageView);
        });
        if (!cell)
            return fail(error, QStringLiteral("no picture message shows"));
        return driver.tap(cell->messageView) || fail(error, QStringLiteral("the picture cannot be tapped"));
    }
    return fail(error, QStringLiteral("use: tap message link \"PART OF THE ADDRESS\" | tap message picture"));
});

const DriveSteps::Registration kExpectMessage(QStringLiteral("expect message"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    if (w.size() == 3) {
        UIMessageDialogViewController* chat = shownChat(driver);
        if (!chat)
            return fail(error, QStringLiteral("no chat shows"));
        const bool shown = ScreenDriver::pumpUntil([&] { return rowOf(chat, w.value(2), 0) != nullptr; }, DriveSteps::kWaitMs);
        return shown || fail(error, QStringLiteral("no message \"%1\" shows").arg(w.value(2)));
    }
    const QString side = w.value(2);
    if (w.size() != 4 || (side != QLatin1String("right") && side != QLatin1String("left")))
        return fail(error, QStringLiteral("use: expect message [right|left] \"text\""));
    UIMessageTableViewCellBase* cell =
        findRow(driver, [&](UIMessageTableViewCellBase* c) { return rowShows(c, w[3]); });
    if (!cell)
        return fail(error, QStringLiteral("no message row shows \"%1\"").arg(w[3]));
    // What a person sees: the bubble's middle right or left of the screen's.
    UIView* bubble = cell->bgView ? cell->bgView : cell->messageView;
    const double middle = UIScreen::mainScreen().bounds().width() / 2;
    const bool right = bubble && ScreenDriver::screenPointOf(bubble).x() > middle;
    if (right == (side == QLatin1String("right")))
        return true;
    return fail(error, QStringLiteral("the message \"%1\" shows on the %2").arg(w[3], right ? "right" : "left"));
});

// press message "text" [seconds]: a long press on the newest row that shows the text.
const DriveSteps::Registration kPressMessage(QStringLiteral("press message"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    bool okSeconds = true;
    const double seconds = w.size() == 4 ? w[3].toDouble(&okSeconds) : 0.8;
    if ((w.size() != 3 && w.size() != 4) || !okSeconds || seconds <= 0)
        return fail(error, QStringLiteral("use: press message \"text\" [seconds]"));
    UIMessageTableViewCellBase* cell =
        findRow(driver, [&](UIMessageTableViewCellBase* c) { return rowShows(c, w[2]); });
    if (!cell)
        return fail(error, QStringLiteral("no message row shows \"%1\"").arg(w[2]));
    UIView* bubble = cell->bgView ? cell->bgView : cell->messageView;
    return driver.longPress(bubble, qRound(seconds * 1000)) || fail(error, QStringLiteral("the message cannot be held"));
});

const DriveSteps::Registration kTapPoint(QStringLiteral("tap point"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    const QStringList xy = w.value(2).split(QLatin1Char(','));
    bool okX = false;
    bool okY = false;
    const QPointF at(xy.value(0).toDouble(&okX), xy.value(1).toDouble(&okY));
    if (w.size() != 3 || xy.size() != 2 || !okX || !okY)
        return fail(error, QStringLiteral("use: tap point X,Y (points of the screen)"));
    driver.tapAt(at);
    return true;
});



UIMessageDialogViewController* shownChat(ScreenDriver&)
{
    UIMessageDialogViewController* chat = nullptr;
    ScreenDriver::pumpUntil(
        [&] { return (chat = qobject_cast<UIMessageDialogViewController*>(DriveApp::frontScreen())) != nullptr; },
        DriveSteps::kWaitMs);
    return chat;
}

// The shown row of the newest message whose text is `text` (any text for
// "" with kind `kind`).
UIMessageTableViewCellBase* rowOf(UIMessageDialogViewController* chat, const QString& text, qint64 kind)
{
    UITableView* table = chat->dialogTableView();
    table->layoutIfNeeded();
    for (UITableViewCell* cell : table->visibleCells()) {
        auto* row = qobject_cast<UIMessageTableViewCellBase*>(cell);
        if (!row || !row->model())
            continue;
        if (text.isEmpty() ? row->model()->kind() == kind : row->model()->msgText() == text)
            return row;
    }
    return nullptr;
}

// send "text": the bar's field holds the text and hands it to the chat.
const DriveSteps::Registration kSend(QStringLiteral("send"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    UIMessageDialogViewController* chat = shownChat(driver);
    if (!chat || !chat->messageToolbar())
        return fail(error, QStringLiteral("no chat shows"));
    chat->messageToolbar()->inputTextView()->setText(w.value(1));
    chat->sendMsgText(w.value(1));
    return true;
});

// tap settings: the chat's settings button.
const DriveSteps::Registration kTapSettings(QStringLiteral("tap settings"), [](ScreenDriver& driver, const QStringList&, QString* error) {
    UIMessageDialogViewController* chat = shownChat(driver);
    if (!chat)
        return fail(error, QStringLiteral("no chat shows"));
    chat->buttonAction();
    return true;
});

// tap position: the newest position row's map.
const DriveSteps::Registration kTapPosition(QStringLiteral("tap position"), [](ScreenDriver& driver, const QStringList&, QString* error) {
    UIMessageDialogViewController* chat = shownChat(driver);
    if (!chat)
        return fail(error, QStringLiteral("no chat shows"));
    UIMessageTableViewCellBase* row = nullptr;
    ScreenDriver::pumpUntil([&] { return (row = rowOf(chat, QString(), IMMessageModel::Position)) != nullptr; },
                            DriveSteps::kWaitMs);
    if (!row || !row->mapImageView)
        return fail(error, QStringLiteral("no position row shows"));
    return driver.tap(row->mapImageView) || fail(error, QStringLiteral("the map cannot be tapped"));
});

} // namespace
