// Steps of crm-drive for a conversation: send a text as the input bar hands
// it over, see a message's row, tap a position row's map, open the settings.
#include "DriveApp.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "im/chat/UIMessageDialogViewController.h"
#include "im/store/IMMessageModel.h"
#include "toolkit/UIAvatarImageView.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

namespace {

bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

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

// expect message "text": a row of the shown chat holds that text.
const DriveSteps::Registration kExpectMessage(QStringLiteral("expect message"),
                                              [](ScreenDriver& driver, const QStringList& w, QString* error) {
    UIMessageDialogViewController* chat = shownChat(driver);
    if (!chat)
        return fail(error, QStringLiteral("no chat shows"));
    const bool shown = ScreenDriver::pumpUntil([&] { return rowOf(chat, w.value(2), 0) != nullptr; }, DriveSteps::kWaitMs);
    return shown || fail(error, QStringLiteral("no message \"%1\" shows").arg(w.value(2)));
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
