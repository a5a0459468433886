/*
 * Runs the picking of one picture as a navigation stack whose first screen is a library grid or a
 * camera screen. A tap on a thumbnail or the shutter leads to choosePicture, which either calls
 * finish at once or pushes an editing screen whose buttons lead to finish or leaveEditing. finish
 * builds the result and gives it to the delegate; cancel tells the delegate or, without one,
 * closes the picker. The source type decides the first screen, the editing screen's button titles
 * and whether the navigation bar comes back after editing.
 */
#include "ui/UIImagePickerController.h"

#include "device/CameraDevice.h"
#include "device/PhotoLibrary.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UIView.h"

#include <QPointer>

namespace {

constexpr double kScreenWidth = 320;
constexpr double kScreenHeight = 568;
constexpr double kGridSpacing = 2;
constexpr int kGridColumns = 4;
constexpr double kBottomBarHeight = 72;
constexpr double kButtonWidth = 88;
constexpr double kButtonFontSize = 17;
constexpr double kPixelsPerPoint = 2;

// The largest square in the middle of the picture.
QRect centredSquare(const QSize& size)
{
    // A 4032 x 3024 picture gives a side of 3024 starting at x 504, y 0.
    const int side = qMin(size.width(), size.height());
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

// Cropping comes before scaling, so forcing a square with IgnoreAspectRatio distorts nothing. A
// picture smaller than `side` is enlarged; a caller that does not want this must limit `side`
// itself, as finish does.
QImage squareThumbnail(const QImage& picture, int side)
{
    return picture.copy(centredSquare(picture.size()))
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

UIButton* barButton(const QString& title, const QRectF& frame, UIView* parent)
{
    auto* button = new UIButton(frame, parent);
    button->setTitle(title);
    button->setTitleColor(Style::whiteColor());
    button->titleLabel()->setFont(Style::systemFont(kButtonFontSize));
    return button;
}

// A black screen with a bar at the bottom holding a left and a right button
// (either may be absent); returns the bar.
UIView* blackScreenWithBar(UIViewController* screen)
{
    auto* view = new UIView(QRectF(0, 0, kScreenWidth, kScreenHeight));
    view->setBackgroundColor(Style::blackColor());
    // The view has to be set here, because makeEditingScreen fetches it back from the screen to
    // add its own parts.
    screen->setView(view);
    auto* bar = new UIView(QRectF(0, kScreenHeight - kBottomBarHeight, kScreenWidth, kBottomBarHeight), view);
    bar->setBackgroundColor(Style::rgba(0, 0, 0, 0.8));
    return bar;
}

} // namespace

void UIImagePickerControllerDelegate::imagePickerController(UIImagePickerController*, const UIImagePickerInfo&) {}

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    picker->dismissViewController(true);
}

UIImagePickerController::UIImagePickerController(QObject* parent) : UINavigationController(nullptr, parent)
{
    // The grid starts below the bar.
    navigationBar()->setTranslucent(false);
    // Agrees with the initial value of sourceType_, so the picker is usable without a call to
    // setSourceType.
    setViewControllers({makeLibraryScreen()});
}

UIImagePickerController::~UIImagePickerController() = default;

bool UIImagePickerController::isSourceTypeAvailable(SourceType sourceType)
{
    // Only the camera is singled out, here and in the other checks, so the saved-photos album
    // behaves as the library throughout.
    return sourceType != SourceType::Camera || CameraDevice::isAvailable();
}

UIImagePickerController::SourceType UIImagePickerController::sourceType() const
{
    return sourceType_;
}

void UIImagePickerController::setSourceType(SourceType sourceType)
{
    sourceType_ = sourceType;
    const bool camera = sourceType == SourceType::Camera;
    setNavigationBarHidden(camera);
    // The first screen is built anew even when the source has not changed, so the library grid
    // then reads the photo list again.
    setViewControllers({camera ? makeCameraScreen() : makeLibraryScreen()});
}

bool UIImagePickerController::allowsEditing() const
{
    return allowsEditing_;
}

void UIImagePickerController::setAllowsEditing(bool allows)
{
    // Read when a picture is chosen and again in finish, so a change needs no rebuilding of the
    // current screen.
    allowsEditing_ = allows;
}

UIImagePickerControllerDelegate* UIImagePickerController::delegate() const
{
    return delegate_.get();
}

void UIImagePickerController::setDelegate(UIImagePickerControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

UIViewController* UIImagePickerController::makeLibraryScreen()
{
    auto* screen = new UIViewController;
    screen->setTitle(QStringLiteral("照片"));
    screen->navigationItem()->setRightBarButtonItem(
        new UIBarButtonItem(QStringLiteral("取消"), UIBarButtonItem::ItemStyle::Plain, this, [this] { cancel(); }));
    auto* grid = new UIScrollView(QRectF(0, 0, kScreenWidth, kScreenHeight));
    grid->setBackgroundColor(Style::whiteColor());
    screen->setView(grid);

    const QList<PhotoAsset> assets = PhotoLibrary::assets();
    if (assets.isEmpty()) {
        // The label fills the upper half of the screen. The cancel button is already in place, so
        // an empty library can still be left.
        auto* empty = new UILabel(QRectF(0, 0, kScreenWidth, kScreenHeight / 2), grid);
        empty->setText(QStringLiteral("无照片"));
        empty->setTextAlignment(NSTextAlignment::Center);
        empty->setTextColor(Style::grayColor());
        empty->setFont(Style::systemFont(kButtonFontSize));
        return screen;
    }
    // Four columns need five gaps: (320 - 2 * 5) / 4 = 77.5 points. Item 5 then falls in column 1,
    // row 1, with its corner at (81.5, 81.5).
    const double side = (kScreenWidth - kGridSpacing * (kGridColumns + 1)) / kGridColumns;
    for (int i = 0; i < assets.size(); ++i) {
        const PhotoAsset asset = assets.at(i);
        const QRectF frame(kGridSpacing + (i % kGridColumns) * (side + kGridSpacing),
                           kGridSpacing + (i / kGridColumns) * (side + kGridSpacing), side, side);
        auto* thumbnail = new UIButton(frame, grid);
        thumbnail->setTag(kThumbnailTagBase + i);
        const QImage picture = asset.image();
        // An asset without a picture keeps its button, so the grid positions and tags still follow
        // the asset index.
        if (!picture.isNull()) {
            thumbnail->setBackgroundImage(
                UIImage(squareThumbnail(picture, int(side * kPixelsPerPoint)), kPixelsPerPoint));
        }
        // The handler holds its own copy of the asset rather than an index, so it does not depend
        // on the list still existing or keeping its order. The picture is asked for again at the
        // tap, and a null one makes the tap do nothing.
        thumbnail->addTarget(
            this,
            [this, asset] {
                const QImage chosen = asset.image();
                if (!chosen.isNull())
                    choosePicture(chosen, asset.referenceURL());
            },
            UIControl::TouchUpInside);
    }
    // Rounds up so that a part-filled last row counts: 9 items make 3 rows and a content height of
    // 2 + 3 * 79.5 = 240.5.
    const int rows = int((assets.size() + kGridColumns - 1) / kGridColumns);
    grid->setContentSize(QSizeF(kScreenWidth, kGridSpacing + rows * (side + kGridSpacing)));
    return screen;
}

UIViewController* UIImagePickerController::makeCameraScreen()
{
    auto* screen = new UIViewController;
    UIView* bar = blackScreenWithBar(screen);
    UIButton* cancelButton = barButton(QStringLiteral("取消"), QRectF(0, 0, kButtonWidth, kBottomBarHeight), bar);
    cancelButton->addTarget(this, [this] { cancel(); }, UIControl::TouchUpInside);
    UIButton* shutter = barButton(QStringLiteral("拍照"),
                                  QRectF((kScreenWidth - kButtonWidth) / 2, 0, kButtonWidth, kBottomBarHeight), bar);
    shutter->addTarget(
        this,
        [this] {
            const QImage shot = CameraDevice::takePicture();
            // Without a shot the camera screen simply stays, ready for another try. A shot has no
            // library item, hence the empty address.
            if (!shot.isNull())
                choosePicture(shot, QUrl());
        },
        UIControl::TouchUpInside);
    return screen;
}

UIViewController* UIImagePickerController::makeEditingScreen(const QImage& picture, const QUrl& referenceURL)
{
    auto* screen = new UIViewController;
    UIView* bar = blackScreenWithBar(screen);
    UIView* view = screen->view();

    auto* hint = new UILabel(QRectF(0, 20, kScreenWidth, 44), view);
    hint->setText(QStringLiteral("移动和缩放"));
    hint->setTextAlignment(NSTextAlignment::Center);
    hint->setTextColor(Style::whiteColor());
    hint->setFont(Style::systemFont(kButtonFontSize));

    // The part of the picture that will be handed over, in the crop square.
    const QRectF square(0, (kScreenHeight - kScreenWidth) / 2, kScreenWidth, kScreenWidth);
    auto* preview = new UIImageView(square, view);
    // Filling a square view from the centre shows the same part that centredSquare cuts out in
    // finish, so the two must change together.
    preview->setContentMode(UIView::ContentMode::ScaleAspectFill);
    preview->setClipsToBounds(true);
    preview->setImage(UIImage(picture));
    // Added after the preview so that its white border lies on top of the picture.
    auto* frame = new UIView(square, view);
    frame->setBorderWidth(1);
    frame->setBorderColor(Style::whiteColor());
    frame->setUserInteractionEnabled(false);

    const bool camera = sourceType_ == SourceType::Camera;
    UIButton* back = barButton(camera ? QStringLiteral("重拍") : QStringLiteral("取消"),
                               QRectF(0, 0, kButtonWidth, kBottomBarHeight), bar);
    back->addTarget(this, [this] { leaveEditing(); }, UIControl::TouchUpInside);
    UIButton* use = barButton(camera ? QStringLiteral("使用照片") : QStringLiteral("选取"),
                              QRectF(kScreenWidth - kButtonWidth, 0, kButtonWidth, kBottomBarHeight), bar);
    // Passes on the whole picture, not the preview; finish does the cropping and also needs the
    // original.
    use->addTarget(this, [this, picture, referenceURL] { finish(picture, referenceURL); }, UIControl::TouchUpInside);
    return screen;
}

void UIImagePickerController::choosePicture(const QImage& picture, const QUrl& referenceURL)
{
    if (!allowsEditing_) {
        finish(picture, referenceURL);
        return;
    }
    // The editing screen has its own buttons in the bottom bar. leaveEditing undoes this for the
    // library.
    setNavigationBarHidden(true);
    pushViewController(makeEditingScreen(picture, referenceURL), true);
}

void UIImagePickerController::leaveEditing()
{
    popViewController(true);
    // The camera screen also runs without the navigation bar, so only a return to the grid shows
    // it again.
    setNavigationBarHidden(sourceType_ == SourceType::Camera);
}

void UIImagePickerController::finish(const QImage& picture, const QUrl& referenceURL)
{
    UIImagePickerInfo info;
    info.mediaType = QString::fromLatin1(kMediaTypeImage);
    info.originalImage = UIImage(picture);
    info.referenceURL = referenceURL;
    if (allowsEditing_) {
        const QRect crop = centredSquare(picture.size());
        info.cropRect = QRectF(crop);
        // Larger crops shrink to 640 pixels and smaller ones keep their size: a 300 x 400 picture
        // is cropped at (0, 50) and stays 300 pixels wide.
        const int side = qMin(crop.width(), kEditedImageSize);
        info.editedImage = UIImage(squareThumbnail(picture, side));
    }
    // The picker does not close itself here; that is left to the delegate.
    if (UIImagePickerControllerDelegate* delegate = delegate_.get())
        delegate->imagePickerController(this, info);
}

void UIImagePickerController::cancel()
{
    if (UIImagePickerControllerDelegate* delegate = delegate_.get())
        delegate->imagePickerControllerDidCancel(this);
    else
        dismissViewController(true);
}
