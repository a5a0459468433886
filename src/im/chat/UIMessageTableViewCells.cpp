/*
 * Creates and fills the content of a message bubble, by kind. setupKind builds the view for a kind
 * and stores it as the cell's messageView; layoutKind later writes the record's values into that
 * view. Text and voice are filled within the pass, while a picture starts as a placeholder and is
 * finished by a download callback, which sizes the bubble or reports the size to the screen.
 * Notice rows stand apart and have no bubble.
 */
#include "im/chat/UIMessageTableViewCells.h"

#include "foundation/VariantKinds.h"
#include "im/store/IMMessageModel.h"
#include "kits/voice/KRVVoiceView.h"
#include "routes/ComposerRoutes.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/ImageDownloader.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIViewController.h"

#include <QPointer>
#include <cmath>

namespace MessageCells {

namespace {

constexpr double kMillisecondsFrom = 1000;

QColor hex(const char* text)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(text)).value_or(QColor());
}

// The longest side a picture may take: (375 - 30) / 2 = 172.5 on a screen 375 points wide.
double pictureSide() { return (UIScreen::mainScreen().bounds().width() - 30) / 2; }

QString placeholderName(Side side) { return side == Side::GroupLeft ? QStringLiteral("avatar_default") : QStringLiteral("默认图片"); }

// The bubble of a picture whose size is known, against the tail.
void sizePictureBubble(UIMessageTableViewCellBase* cell, Side side, const QSizeF& size)
{
    QRectF bubble = cell->bgView->frame();
    const QRectF tail = cell->arrowImageView->frame();
    // Setting the size keeps the top left corner, so the edge beside the tail is moved back
    // afterwards: the right edge for own messages, the left for others.
    bubble.setSize(size);
    if (side == Side::Right)
        bubble.moveRight(tail.left() + 5);
    else
        bubble.moveLeft(tail.right() - 5);
    cell->bgView->setFrame(bubble);
    // The picture fills the bubble to its edges, replacing the 10-point inset the row's placement
    // gave it.
    cell->messageView->setFrame(QRectF(QPointF(0, 0), size));
    cell->contentView()->addSubview(cell->bgView);
}

} // namespace

void setupText(UIMessageTableViewCellBase* cell, Side side)
{
    auto* label = new VKRichTextView(QRectF());
    label->setFont(Style::systemFont(16));
    label->setTextColor(side == Side::Right ? QColor(0, 0, 0) : QColor(255, 255, 255));
    label->setRunColor(QColor(0, 0, 0));
    cell->messageLabel = label;
    cell->messageView = label;
    cell->bgView->addSubview(label);
}

void layoutText(UIMessageTableViewCellBase* cell) { cell->messageLabel->setText(cell->model()->msgText()); }

void setupImage(UIMessageTableViewCellBase* cell)
{
    auto* image = new UIImageView;
    image->setContentMode(UIView::ContentMode::ScaleAspectFit);
    image->setClipsToBounds(true);
    image->setUserInteractionEnabled(true);
    QPointer<UIMessageTableViewCellBase> guard(cell);
    image->addGestureRecognizer(new UITapGestureRecognizer(cell, [guard](UIGestureRecognizer*) {
        if (guard)
            showBigImage(guard);
    }));
    // layoutImage casts messageView back to UIImageView unchecked, so it must stay the image view
    // itself and not a wrapper around it.
    cell->messageView = image;
    cell->bgView->addSubview(image);
}

// Shrinks a picture to the limit on its longer side and never enlarges it. With a limit of 172.5,
// 800 by 400 becomes 172.5 by 86.25, 400 by 800 becomes 86.25 by 172.5, and 100 by 50 stays. A
// square takes the second path.
QSizeF fittedImageSize(const QSizeF& picture)
{
    const double s = pictureSide();
    const double w = picture.width();
    const double h = picture.height();
    if (w > h)
        return w <= s ? QSizeF(w, h) : QSizeF(s, h * s / w);
    return h <= s ? QSizeF(w, h) : QSizeF(w * s / h, s);
}

void layoutImage(UIMessageTableViewCellBase* cell, Side side)
{
    auto* view = static_cast<UIImageView*>(cell->messageView);
    const std::shared_ptr<IMMessageModel> model = cell->model();
    const UIImage placeholder = UIImage::imageNamed(placeholderName(side));
    QPointer<UIMessageTableViewCellBase> guard(cell);
    const auto finish = [guard, side, model, placeholder](const UIImage& loaded) {
        // A reused cell shows another record by now: this picture is not its own.
        if (!guard || guard->model() != model)
            return;
        const UIImage picture = loaded.isNull() ? placeholder : loaded;
        auto* imageView = static_cast<UIImageView*>(guard->messageView);
        if (model->kind() == IMMessageModel::Video) {
            // A video's row keeps the record's fixed content size whatever its
            // still picture measures, so the picture fills that bubble.
            sizePictureBubble(guard, side, model->contentSize());
            imageView->setImage(picture);
            return;
        }
        const QSizeF fitted = fittedImageSize(picture.size());
        UIMessageTableViewCellBaseDelegate* delegate = guard->delegate();
        // A height below 1 means the record has no picture size yet. The new size and the reset
        // height are stored before the screen is told, so it finds them when it reacts. With a
        // known size or no screen, just this bubble is adjusted.
        if (model->imageSize().height() < 1 && delegate) {
            model->setImageSize(fitted);
            model->setCellHeight(0);
            delegate->updateTableViewCell(guard);
        } else {
            sizePictureBubble(guard, side, fitted);
        }
        imageView->setImage(picture);
    };
    // Picture and video rows share their cells.
    view->setContentMode(model->kind() == IMMessageModel::Video ? UIView::ContentMode::ScaleAspectFill
                                                                : UIView::ContentMode::ScaleAspectFit);
    // Clears the picture a reused cell still shows, and comes before the request so that an
    // immediate answer is not covered by the placeholder.
    view->setImage(placeholder);
    const QUrl url(model->msgText() + QStringLiteral(".middle.jpg"));
    ImageDownloader::sharedDownloader().loadImage(
        url, cell, [finish](const UIImage& image, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) {
            finish(image);
        });
}

// The address is read at the tap, so a reused cell opens the picture of its present record. A cell
// outside a screen has nothing to present from and does nothing.
void showBigImage(UIMessageTableViewCellBase* cell)
{
    UIViewController* screen = cell->enclosingViewController();
    if (!screen || !cell->model())
        return;
    UIViewController* browser =
        ComposerRoutes::makePictureBrowser({cell->model()->msgText() + QStringLiteral(".big.jpg")});
    screen->presentViewController(browser, true);
}

void setupVoice(UIMessageTableViewCellBase* cell, Side side)
{
    auto* voice = new KRVVoiceView(QRectF());
    voice->titleLabel()->setFont(Style::systemFont(14));
    voice->setBackgroundColor(Qt::transparent);
    voice->setCornerRadius(5);
    voice->setTitleColor(side == Side::Right ? hex("#1cbf9b") : QColor(255, 255, 255));
    cell->voiceView = voice;
    cell->messageView = voice;
    cell->bgView->addSubview(voice);
}

// Values up to 1000 are read as seconds and larger ones as milliseconds, rounded up: 45 gives 45",
// 1000 gives 1000" and 1500 gives 2". Text that is no number converts to 0 and so gives a blank,
// as does anything below 1.
QString voiceTitle(const QVariant& duration)
{
    if (!duration.isValid() || duration.isNull())
        return QStringLiteral(" ");
    // A value from the server: NaN reads as no length, a huge one stays at
    // the largest whole number.
    const double value = duration.toDouble();
    if (std::isnan(value) || value < 1)
        return QStringLiteral(" ");
    if (value <= kMillisecondsFrom)
        return QStringLiteral("%1\"").arg(wholeNumberOf(value));
    return QStringLiteral("%1\"").arg(wholeNumberOf(std::ceil(value / kMillisecondsFrom)));
}

void layoutVoice(UIMessageTableViewCellBase* cell, Side side)
{
    // A clip is uploaded before its message is sent, so every row shown is a
    // stored message and its `msg` never names a file on this device.
    cell->voiceView->setReadsLocalFiles(false);
    cell->voiceView->setUrl(cell->model()->msgText());
    cell->voiceView->setIsRight(side == Side::Right);
    cell->voiceView->update();
    cell->voiceView->setTitle(voiceTitle(cell->model()->duration()));
}

} // namespace MessageCells

// There is no default case, so a compiler that checks switches can report a kind left out here.
void MessageCells::setupKind(UIMessageTableViewCellBase* cell, Kind kind, Side side)
{
    switch (kind) {
    case Kind::Text:
        setupText(cell, side);
        break;
    case Kind::Image:
        setupImage(cell);
        break;
    case Kind::Voice:
        setupVoice(cell, side);
        break;
    case Kind::File:
        setupFile(cell, side);
        break;
    case Kind::Location:
        setupLocation(cell);
        break;
    }
}

// The views are used without null checks: laying out a kind that was not set up on this cell would
// reach a null view or, for pictures, a wrong cast.
void MessageCells::layoutKind(UIMessageTableViewCellBase* cell, Kind kind, Side side)
{
    switch (kind) {
    case Kind::Text:
        layoutText(cell);
        break;
    case Kind::Image:
        layoutImage(cell, side);
        break;
    case Kind::Voice:
        layoutVoice(cell, side);
        break;
    case Kind::File:
        layoutFile(cell);
        break;
    case Kind::Location:
        layoutLocation(cell, side);
        break;
    }
}

// The base setup is not run, so avatar, tail, bubble and messageView stay null and the row
// consists of two labels.
bool UIMessageTableViewCellSystem::setup()
{
    const double cw = frame().width();
    // The same pill as the message rows: pale grey text alone on the grey
    // chat background could hardly be read.
    addTimePill();
    systemMessageLabel = new UILabel;
    systemMessageLabel->setFrame(QRectF(10, timeLabel->frame().bottom() + 10, cw - 20, 40));
    systemMessageLabel->setTextAlignment(NSTextAlignment::Center);
    systemMessageLabel->setBackgroundColor(Qt::transparent);
    systemMessageLabel->setFont(Style::systemFont(16));
    systemMessageLabel->setNumberOfLines(0);
    systemMessageLabel->setTextColor(UIColorExtension::colorWithHexString(QStringLiteral("#646464")).value_or(QColor()));
    contentView()->addSubview(systemMessageLabel);
    return true;
}

// Leaves out the base pass, which would use the avatar this row never creates.
bool UIMessageTableViewCellSystem::layoutItems()
{
    const std::shared_ptr<IMMessageModel> record = model();
    QRectF time = timeLabel->frame();
    time.setHeight(record->hideTime() ? 0 : 15);
    timeLabel->setFrame(time);
    if (!record->hideTime())
        timeLabel->setText(timeText(record->sendtimeDt()));
    // The text starts 10 points under the pill: at 25 with the time shown, at 10 when the pill's
    // height is 0.
    systemMessageLabel->setFrame(QRectF(QPointF(65, time.bottom() + 10), record->contentSize()));
    if (record->kind() == IMMessageModel::System || record->kind() == IMMessageModel::Withdrawn)
        systemMessageLabel->setText(record->msgText());
    return true;
}
