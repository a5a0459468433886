/*
 * Gives the delegate its default batch sending, item by item: a map goes out as kind 3, anything
 * else as kind 1.
 */
#include "toolkit/bars/MessageInputBar.h"

void UIMessageDialogToolbarDelegate::sendMsgFiles(const QVariantList& files)
{
    for (const QVariant& file : files)
        sendMsgFile(file, file.typeId() == QMetaType::QVariantMap ? 3 : 1, QStringLiteral("0"));
}

std::function<void(const QVariantList&)> UIMessageDialogToolbarDelegate::pickedFilesReceiver()
{
    return {};
}

MessageInputBar::~MessageInputBar() = default;
