/*
 * Shows pictures full screen and saves one after a long press. longClick keeps the pressed view
 * and opens an action sheet; the sheet answers through actionSheet, which passes the kept view's
 * image to saveImageToPhotos.
 */
#include "im/composer/BigImageShowScrollViewController.h"

#include "device/ALAssetsLibrary.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UIImageView.h"

#include <QCoreApplication>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(BigImageShowScrollViewController::kResourceName),
    [] { return new BigImageShowScrollViewController; });

} // namespace

BigImageShowScrollViewController::BigImageShowScrollViewController(QObject* parent)
    : KRVUIImageScrollViewController(parent)
{
    UIApplication::sharedApplication().setStatusBarHidden(true, false);
    setImageKey(QStringLiteral("avatar"));
}

BigImageShowScrollViewController::~BigImageShowScrollViewController() = default;

void BigImageShowScrollViewController::longClick(UIGestureRecognizer* recognizer)
{
    // Leaves out the end of a press, so that lifting the finger does not open another sheet.
    const UIGestureRecognizer::State state = recognizer->state();
    if (state == UIGestureRecognizer::State::Ended || state == UIGestureRecognizer::State::Cancelled)
        return;
    // Null when the recognizer sits on another kind of view; the sheet still opens, but its save
    // button then does nothing.
    imageView_ = qobject_cast<UIImageView*>(recognizer->view());
    auto* sheet = new UIActionSheet(QStringLiteral("提示"), this, QStringLiteral("取消"), QString(),
                                    {QStringLiteral("保存")});
    sheet->setTag(kSaveSheetTag);
    sheet->showInView(view());
}

void BigImageShowScrollViewController::actionSheet(UIActionSheet* actionSheet, int buttonIndex)
{
    // The QPointer also turns null if the picture's view is destroyed while the sheet is open.
    if (actionSheet->tag() != kSaveSheetTag || buttonIndex != 0 || !imageView_)
        return;
    saveImageToPhotos(imageView_->image());
}

void BigImageShowScrollViewController::saveImageToPhotos(const UIImage& image)
{
    if (image.isNull())
        return;
    // The album outlives the screen: a save asked for goes through also when
    // the browser closes at once.
    auto* album = new ALAssetsLibrary(QCoreApplication::instance());
    // The album has no other owner that frees it soon, so it deletes itself once the write
    // reports, on success and failure alike.
    album->writeImageToSavedPhotosAlbum(image.image(), 0, [album](const QUrl&, const std::optional<Error>&) {
        album->deleteLater();
    });
}
