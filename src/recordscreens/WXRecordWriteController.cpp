/*
 * Lets the user compose a record as text with pictures or as a voice clip, and attach a place.
 * viewDidLoad builds both panels, and segmentAction shows one while the other keeps its content.
 * Text, picture and mode changes end in changeRightItem, which decides whether the publish item
 * can be tapped. Pictures from camera and album meet in appendPicture, and layoutSubViews rebuilds
 * the grid from imageArray_. The clip lives in a fixed file that outlasts the screen, so loading
 * looks for an old one. Answers from pickers, the place screen and the alert come later and check
 * that the screen still exists.
 */
#include "WXRecordWriteController.h"
#include "toolkit/base/ToolkitEvents.h"

#include "device/ALAssetsLibrary.h"
#include "device/CameraDevice.h"
#include "foundation/AppFolders.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "records/ZQDRInfoResult.h"
#include "routes/FieldworkRoutes.h"
#include "toolkit/look/UIColorHex.h"
#include "toolkit/sheets/RZAvatarBrowser.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {

const QString kPlaceText = QStringLiteral("所在位置");
// choosePlace compares the chosen place's name with this text to recognise that no place is to be
// shown, so it has to match the wording the place screen hands back.
const QString kNoPlace = QStringLiteral("不显示位置");
const QString kDark = QStringLiteral("#231815");
const QString kGrey = QStringLiteral("#c9caca");
// One step is the 75 side of a thumbnail plus a gap of 10, used both across and down.
constexpr double kThumbStep = 85;
constexpr double kThumbSide = 75;
constexpr double kGridTop = 165;

// Text that gives no colour becomes an invalid QColor, not an error.
QColor hex(const QString& text) { return UIColorHex::colorWithHexStr(text).value_or(QColor()); }

// Forwards the text view's changes to the screen.
class TextWatcher final : public QObject, public UITextViewDelegate {
public:
    // The owner becomes the QObject parent and deletes the watcher. buildPhotoPanel passes the
    // text view itself, so the watcher lives as long as the view that calls it.
    TextWatcher(QObject* owner, std::function<void()> changed) : QObject(owner), changed_(std::move(changed)) {}
    void textViewDidChange(UITextView*) override { changed_(); }

private:
    std::function<void()> changed_;
};

} // namespace

WXRecordWriteController::WXRecordWriteController(QObject* parent)
    : ZQBaseViewController(parent)
{
}

WXRecordWriteController::~WXRecordWriteController()
{
    stopTimer();
}

// The name is fixed, so all writers share one file. That is how viewDidLoad can find a clip from
// an earlier screen, and why a clip that is not wanted has to be removed explicitly.
QString WXRecordWriteController::recordFilePath()
{
    return QDir(AppFolders::caches()).filePath(QStringLiteral("recordSound.caf"));
}

// The search covers only views already added below view(), so a panel's parts can be found once
// the panel itself has been added.
UIView* WXRecordWriteController::tagged(int tag) { return view()->viewWithTag(tag); }

void WXRecordWriteController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    auto* segment = new UISegmentedControl(QRectF(0, 0, 120, 29), {QStringLiteral("图文"), QStringLiteral("语音")});
    segment->setSelectedSegmentIndex(0);
    segment->addTarget(this, [this, segment] { segmentAction(segment->selectedSegmentIndex()); },
                       UIControl::ValueChanged);
    segment_ = segment;
    navigationItem()->setTitleView(segment);
    setleftBarItemWithTitle(QStringLiteral("取消"), [this] { cancelClick(); });
    setRightBarItemWithTitle(QStringLiteral("发布"), [this] { recordSubmit(); });

    // Both panels are built whatever the mode, because later code looks up views of either one by
    // tag without checking which is showing.
    buildPhotoPanel();
    buildVoicePanel();
    tagged(PhotoPanel)->setHidden(false);
    tagged(VoicePanel)->setHidden(true);

    // The picture delete button is placed in the window, not in this view, so it does not go away
    // with the viewer by itself. It is looked up by tag when the viewer reports that it has
    // closed.
    Events::observe<Events::PictureViewerClosed>(this, [this](const Events::PictureViewerClosed&) {
        UIView* root = view();
        UIWindow* window = root->uiWindow();
        if (UIView* button = window ? window->viewWithTag(PictureDeleteButton) : nullptr)
            button->removeFromSuperview();
    });

    // The recording: 16000 Hz mono, kept under the ".caf" name across runs.
    urlPlay_ = QUrl::fromLocalFile(recordFilePath());
    AVAudioRecorder::Settings settings;
    settings.sampleRate = 16000;
    settings.numberOfChannels = 1;
    recorder_ = AVAudioRecorder::initWithURL(urlPlay_, settings);
    // No recorder may come back. The screen still opens then, and later uses have to test the
    // pointer, as viewWillDisappear does.
    if (recorder_) {
        recorder_->setMeteringEnabled(true);
        recorder_->setDelegate(this);
    }
    // A clip left by an earlier writer gets its player at once.
    if (QFileInfo::exists(recordFilePath())) {
        avPlay_ = AVAudioPlayer::initWithContentsOfURL(urlPlay_);
        if (avPlay_)
            avPlay_->setDelegate(this);
        deadRecordButton(true);
    }
    setPlayButtonImage();
    // Gives the publish item its first state. It reads the text view and the delete button and
    // recolours the bar item, so it has to follow all of their construction.
    changeRightItem();
}

void WXRecordWriteController::buildPhotoPanel()
{
    const double w = UIScreen::mainScreen().bounds().width();
    UIView* panel = modePanel(PhotoPanel);
    auto* text = new UITextViewPlaceholderLimit(QRectF(15, 70, view()->width() - 30, 80));
    text->setTag(TextView);
    text->setPlaceholder(QStringLiteral("写点什么吧"));
    text->setLimitCount(QStringLiteral("1000"));
    text->setEnableLimitCount(true);
    text->setFont(Style::systemFont(14));
    text->setTextColor(hex(kDark));
    text->setSelectedRange(NSRange{0, 0});
    text->setDelegate(new TextWatcher(text, [this] { changeRightItem(); }));
    panel->addSubview(text);

    auto* grid = new UIView(QRectF(0, kGridTop, w, kThumbSide));
    grid->setTag(PictureGrid);
    auto* add = new UIButton(QRectF(15, 0, 74, 74));
    add->setTag(AddPictureButton);
    add->setImage(UIImage::imageNamed(QStringLiteral("btn_img_26_n")));
    add->setImage(UIImage::imageNamed(QStringLiteral("btn_img_26_h")), UIControl::StateHighlighted);
    add->addTarget(this, [this] { selectPic(); }, UIControl::TouchUpInside);
    grid->addSubview(add);
    panel->addSubview(grid);
    // 250 is where layoutSubViews would put the row for a single line of thumbnails: grid top 165,
    // plus 75 for the thumbnails, plus a gap of 10. The row therefore does not jump at the first
    // picture.
    panel->addSubview(placeRow(250, PhotoPlaceRow, PhotoPlaceIcon, PhotoPlaceLabel));
    view()->addSubview(panel);
}

// The caller fills the panel and adds it to the view; it has no parent when returned.
UIView* WXRecordWriteController::modePanel(int tag)
{
    // Placed by placePanels; their bottom follows the view's bottom.
    auto* panel = new UIView(view()->bounds());
    panel->setAutoresizingMask(UIView::FlexibleHeight | UIView::FlexibleWidth);
    panel->setTag(tag);
    return panel;
}

void WXRecordWriteController::placePanels()
{
    // The panels keep the full-screen coordinates of a view that starts
    // under a translucent bar: where the view starts below an opaque bar
    // they reach up under it by the bars' height, and their foot stays on
    // the view's bottom, so nothing is cut off there.
    UINavigationController* nav = navigationController();
    const bool belowBars = nav && !nav->isNavigationBarHidden() && !nav->navigationBar()->isTranslucent();
    // The panel moves up by reach and grows by the same amount. If the bars measured 64 and the
    // view 600, the panel would start at -64 with a height of 664 and still end at 600.
    const double reach = belowBars ? Style::kTopBarsHeight : 0;
    const QRectF bounds = view()->bounds();
    for (int tag : {PhotoPanel, VoicePanel})
        if (UIView* panel = tagged(tag))
            panel->setFrame(QRectF(0, -reach, bounds.width(), bounds.height() + reach));
}

// Both panels have such a row, so the tags come from the caller and must differ between them;
// choosePlace relies on that to update the two together.
UIView* WXRecordWriteController::placeRow(double y, int rowTag, int iconTag, int labelTag)
{
    const double w = UIScreen::mainScreen().bounds().width();
    auto* row = new UIView(QRectF(0, y, w, 44));
    row->setTag(rowTag);
    auto* button = new UIButton(QRectF(0, 0, w, 44));
    button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_41_n")));
    button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_41_h")), UIControl::StateHighlighted);
    button->addTarget(this, [this] { showLocation(); }, UIControl::TouchUpInside);
    row->addSubview(button);
    auto* icon = new UIImageView(QRectF(16, 14, 12, 16));
    icon->setTag(iconTag);
    icon->setImage(UIImage::imageNamed(QStringLiteral("pic_img_21")));
    row->addSubview(icon);
    // The label starts at 33 and is w - 55 wide, which leaves 22 free on the right: on a screen
    // 320 wide it ends at 298.
    auto* label = new UILabel(QRectF(33, 12, w - 55, 20));
    label->setTag(labelTag);
    label->setText(kPlaceText);
    label->setTextColor(hex(kDark));
    label->setFont(Style::systemFont(12));
    // The label lies over the button that fills the row. With interaction off, a tap on the text
    // reaches the button instead of stopping at the label.
    label->setUserInteractionEnabled(false);
    row->addSubview(label);
    return row;
}

void WXRecordWriteController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // Keyboard avoidance has nothing to switch here; the bar keeps its look
    // and the panels follow where the view starts.
    placePanels();
}

void WXRecordWriteController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // Only the indicator goes. Photos still being read are added when they arrive, and as
    // activity_ is a QPointer it turns null once the view is deleted.
    if (activity_)
        activity_->deleteLater();
    // Leaving in the middle of a recording throws the unfinished clip away: the recorder stops
    // first, then its file is deleted, and the voice controls are set back. A finished clip is not
    // touched here.
    if (recorder_ && recorder_->isRecording()) {
        stopTimer();
        recorder_->stop();
        recorder_->deleteRecording();
        recordInitAnimation();
        setPlayButtonImage();
        deadRecordButton(false);
    }
    if (avPlay_ && avPlay_->isPlaying()) {
        avPlay_->stop();
        resetPlayback();
    }
}

void WXRecordWriteController::segmentAction(int index)
{
    view()->endEditing(true);
    // When the control itself makes the call, the index already matches and nothing is set. A call
    // from code with another index moves the control along, so control and panels agree.
    if (segment_ && segment_->selectedSegmentIndex() != index)
        segment_->setSelectedSegmentIndex(index);
    isPhoto_ = index == 0;
    tagged(PhotoPanel)->setHidden(!isPhoto_);
    tagged(VoicePanel)->setHidden(isPhoto_);
    if (!isPhoto_)
        setPlayButtonImage();
    changeRightItem();
}

// Null when the bar has no right item or the first one has no custom view; changeRightItem then
// does nothing.
UIView* WXRecordWriteController::publishItem()
{
    const QList<UIBarButtonItem*> items = navigationItem()->rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first()->customView();
}

void WXRecordWriteController::changeRightItem()
{
    UIView* item = publishItem();
    // Before the view is loaded there are no tagged views, and the lookups below use their results
    // without a null check.
    if (!item || !isViewLoaded())
        return;
    bool live = false;
    if (isPhoto_) {
        auto* text = static_cast<UITextViewPlaceholderLimit*>(tagged(TextView));
        // One character or one picture is enough. The text is not trimmed, so blanks count as
        // content.
        live = !text->text().isEmpty() || !imageArray_.isEmpty();
    } else {
        // Voice mode follows the delete button: publishing is possible exactly when deleting is.
        // Code that switches the delete button has to call changeRightItem afterwards, or the
        // publish item stays out of date.
        live = tagged(DeleteButton)->isUserInteractionEnabled();
    }
    item->setUserInteractionEnabled(live);
    // The title label the bar builder put into the button, not the
    // button's own (empty) title label: that one shows nothing.
    auto* button = qobject_cast<UIButton*>(item);
    for (UIView* child : item->subviews())
        if (auto* label = qobject_cast<UILabel*>(child); label && (!button || label != button->titleLabel())) {
            label->setTextColor(hex(live ? kDark : kGrey));
            break;
        }
}

void WXRecordWriteController::dismissKeyboard()
{
    if (UIView* text = tagged(TextView))
        text->endEditing(true);
}

void WXRecordWriteController::selectPic()
{
    dismissKeyboard();
    auto* sheet = new UIActionSheet(QString(), this, QStringLiteral("取消"), QString(),
                                    {QStringLiteral("拍摄"), QStringLiteral("从相册选择")});
    sheet->showInView(view());
}

void WXRecordWriteController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    // The choices are counted from the first ordinary button: that one is the camera, the next the
    // album. Any other index, such as the cancel button's, does nothing.
    const int first = sheet->firstOtherButtonIndex();
    if (buttonIndex == first) {
        takePhoto();
    } else if (buttonIndex == first + 1) {
        // Only a refused or restricted status leads to the hint. Every other status goes on to the
        // picker, and takePhoto treats the camera the same way.
        const auto status = ALAssetsLibrary::authorizationStatus();
        if (status == ALAssetsLibrary::Restricted
            || status == ALAssetsLibrary::Denied)
            UIAlterUtil::sharedManager().showImageAlterView();
        else
            loadPhotoAlbumIfAllow();
    }
}

void WXRecordWriteController::takePhoto()
{
    const auto status = CameraDevice::authorizationStatus();
    if (status == CameraDevice::Restricted || status == CameraDevice::Denied) {
        UIAlterUtil::sharedManager().showCamraAlterView();
        return;
    }
    auto* picker = new UIImagePickerController;
    picker->setAllowsEditing(false);
    picker->setDelegate(this);
    picker->setSourceType(UIImagePickerController::SourceType::Camera);
    presentViewController(picker, true);
}

void WXRecordWriteController::imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info)
{
    // Media that is not an image becomes a null picture: the picker still closes, and
    // addCameraPicture adds nothing.
    const UIImage shot = info.mediaType == QLatin1String(UIImagePickerController::kMediaTypeImage)
                             ? info.originalImage
                             : UIImage();
    // The picture joins only once the picker has closed, and the screen may be gone by then, hence
    // the guarded pointer.
    const QPointer<WXRecordWriteController> self(this);
    picker->dismissViewController(true, [self, shot] {
        if (self)
            self->addCameraPicture(shot);
    });
}

void WXRecordWriteController::imagePickerControllerDidCancel(UIImagePickerController* picker)
{
    picker->dismissViewController(true);
}

void WXRecordWriteController::loadPhotoAlbumIfAllow()
{
    const QPointer<WXRecordWriteController> self(this);
    // The last number is the room left: with 7 pictures in the record it is 9 - 7 = 2. It cannot
    // fall below zero, because appendPicture never lets the list grow past kMaxPictures.
    UIViewController* picker = PhotoRoutes::makePhotoGridPicker(
        {0, 1, unsigned(kMaxPictures - imageArray_.size())},
        [self](const QList<QUrl>& photos) {
            if (self)
                self->photosPicked(photos);
        },
        [self] {
            if (self)
                self->photoPickerDidCancel();
        });
    if (!picker)
        return;
    presentViewController(new UINavigationController(picker), true);
}

void WXRecordWriteController::photosPicked(const QList<QUrl>& photos)
{
    const QPointer<WXRecordWriteController> self(this);
    dismissViewController(true, [self, photos] {
        if (!self)
            return;
        // A second batch picked while the first is still loading reuses the indicator that is
        // already there.
        if (!self->activity_) {
            auto* spinner = new UIView(QRectF(0, 0, 30, 30));
            spinner->setCenter(self->view()->center());
            self->view()->addSubview(spinner);
            self->activity_ = spinner;
        }
        // The whole batch is counted before the first request, so an answer that comes at once
        // cannot bring the count to zero early. With three photos the count goes 3, 2, 1, 0, and
        // the third answer, found or failed, removes the indicator. Overlapping batches add up in
        // the same counter.
        self->pendingPhotos_ += int(photos.size());
        auto* library = new ALAssetsLibrary(self);
        for (const QUrl& photo : photos) {
            // Pictures are appended as the answers come in, so their order in the record is the
            // order of the answers, not necessarily that of the selection.
            library->assetForURL(
                photo,
                [self](const std::optional<ALAsset>& found) {
                    if (!self)
                        return;
                    if (found)
                        self->appendPicture(UIImage(found->defaultRepresentation().fullScreenImage()));
                    if (--self->pendingPhotos_ <= 0 && self->activity_)
                        self->activity_->deleteLater();
                },
                [self](const Error&) {
                    // An unreadable photo is skipped; the indicator still stops once all answered.
                    if (self && --self->pendingPhotos_ <= 0 && self->activity_)
                        self->activity_->deleteLater();
                });
        }
    });
}

void WXRecordWriteController::photoPickerDidCancel()
{
    dismissViewController(true);
}

void WXRecordWriteController::addCameraPicture(const UIImage& image)
{
    if (!image.isNull())
        appendPicture(image);
    changeRightItem();
}

void WXRecordWriteController::appendPicture(const UIImage& image)
{
    // The limit is enforced here for camera and album alike. The room offered to the album picker
    // was worked out earlier and may have shrunk since; surplus pictures are dropped silently.
    if (imageArray_.size() >= kMaxPictures)
        return;
    // The picture is encoded and decoded again, so the record keeps the compressed version, and
    // the thumbnails and the viewer show that one. It has to be in the list before layoutSubViews,
    // which draws from the list.
    imageArray_.append(UIImage::imageWithData(image.jpegData(0.3)));
    layoutSubViews();
    changeRightItem();
}

UIImage WXRecordWriteController::thumbnailOf(const UIImage& picture)
{
    const QSizeF size = picture.size();
    // An empty picture has no scale and would divide by zero below.
    if (size.width() <= 0 || size.height() <= 0)
        return UIImage();
    // The larger factor makes the picture cover the square, with the excess hanging over evenly. A
    // 600 x 300 picture gets max(0.25, 0.5) = 0.5, becomes 300 x 150 and is drawn from x = -75, so
    // its sides are cut off.
    const double scale = qMax(150 / size.width(), 150 / size.height());
    const QSizeF scaled(size.width() * scale, size.height() * scale);
    const QRectF at((150 - scaled.width()) * 0.5, (150 - scaled.height()) * 0.5, scaled.width(), scaled.height());
    const UIImage filled = UIImage::render(QSizeF(150, 150), 1, [&](QPainter& painter) { picture.draw(painter, at); });
    // (150 - 75) / 2 = 37.5 is trimmed from each edge, which leaves the central 75 x 75.
    const double cut = (150 - kThumbSide) / 2;
    return UIImage::render(QSizeF(kThumbSide, kThumbSide), 1, [&](QPainter& painter) {
        filled.draw(painter, QRectF(-cut, -cut, 150, 150));
    });
}

void WXRecordWriteController::layoutSubViews()
{
    UIView* grid = tagged(PictureGrid);
    // Only image views are cleared; the add button is a UIButton and stays. Old thumbnails leave
    // the grid at once, not just at their later deletion, because the new ones take over their
    // tags and tagged() might otherwise find an old one.
    for (UIView* child : grid->subviews())
        if (qobject_cast<UIImageView*>(child))
            child->removeFromSuperview(), child->deleteLater();
    auto pictures = std::make_shared<QVariantList>();
    for (const UIImage& image : imageArray_)
        pictures->append(QVariant::fromValue(image));
    for (int i = 0; i < imageArray_.size(); ++i) {
        auto* thumb = new UIImageView(QRectF((i % 3) * kThumbStep + 15, (i / 3) * kThumbStep, kThumbSide, kThumbSide));
        thumb->setTag(FirstThumbnail + i);
        thumb->setUserInteractionEnabled(true);
        thumb->setImage(thumbnailOf(imageArray_.at(i)));
        // The index is fixed in the closure. That holds because each change to the list rebuilds
        // all thumbnails and with them their taps.
        auto* tap = new YMTapGestureRecongnizer(this, [this, i](UIGestureRecognizer*) { tapRecordImageView(i); });
        tap->setAppendArray(pictures);
        thumb->addGestureRecognizer(tap);
        grid->addSubview(thumb);
    }
    // k is the slot of the add button, right after the last picture. With nine pictures it stays
    // in the last slot, 8, under the ninth thumbnail, which was added later and lies on top. With
    // four pictures the button is at (100, 85), the grid is 85 + 75 = 160 high, and the place row
    // moves to 165 + 160 + 10 = 335.
    const int k = imageArray_.size() == kMaxPictures ? kMaxPictures - 1 : int(imageArray_.size());
    tagged(AddPictureButton)->setFrame(QRectF((k % 3) * kThumbStep + 15, (k / 3) * kThumbStep, kThumbSide, kThumbSide));
    QRectF frame = grid->frame();
    frame.setHeight((k / 3) * kThumbStep + kThumbSide);
    grid->setFrame(frame);
    UIView* row = tagged(PhotoPlaceRow);
    QRectF place = row->frame();
    place.moveTop(frame.bottom() + 10);
    row->setFrame(place);
}

void WXRecordWriteController::tapRecordImageView(int index)
{
    if (index < 0 || index >= imageArray_.size())
        return;
    auto* from = qobject_cast<UIImageView*>(tagged(FirstThumbnail + index));
    RZAvatarBrowser::showImage(from, imageArray_.at(index));
    UIWindow* window = view()->uiWindow();
    if (!window)
        return;
    const double w = UIScreen::mainScreen().bounds().width();
    auto* remove = new YMButton();
    remove->setFrame(QRectF(w - 50, 30, 50, 50));
    remove->setTag(PictureDeleteButton);
    remove->setTitle(QStringLiteral("删除"));
    remove->setTitleColor(Qt::black);
    // The button remembers the index of the picture being viewed and passes it to deleteImage.
    remove->addTarget(this, [this, index] { deleteImage(index); }, UIControl::TouchUpInside);
    window->addSubview(remove);
}

void WXRecordWriteController::deleteImage(int index)
{
    // The range check makes a second tap with an index that no longer exists harmless. The new
    // layout renumbers what is left: after picture 2 is deleted, the former picture 3 has index 2
    // and its tag.
    if (index >= 0 && index < imageArray_.size())
        imageArray_.removeAt(index);
    RZAvatarBrowser::dismissImage();
    layoutSubViews();
    changeRightItem();
}

void WXRecordWriteController::showLocation()
{
    dismissKeyboard();
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    QPointer<WXRecordWriteController> self(this);
    // Passes both the last choice, which is null until one is made, and the place the opener
    // supplied. The callback does nothing if this screen has gone by the time of the choice.
    FieldworkRoutes::openPlaceChooser(navigation, currentLocation_, iLBSModel,
                                      [self](const std::shared_ptr<ZQLBSLocationModel>& place) {
                                          if (self)
                                              self->choosePlace(place);
                                      });
}

void WXRecordWriteController::choosePlace(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    currentLocation_ = place;
    const QString name = place ? place->AddrName() : QString();
    const QString icon = name == kNoPlace ? QStringLiteral("pic_img_21") : QStringLiteral("pic_img_21_s");
    // Both rows are updated, also the one in the hidden panel, so a choice made in one mode shows
    // in the other.
    for (int tag : {PhotoPlaceLabel, VoicePlaceLabel})
        if (auto* label = qobject_cast<UILabel*>(tagged(tag)))
            label->setText(name);
    for (int tag : {PhotoPlaceIcon, VoicePlaceIcon})
        if (auto* image = qobject_cast<UIImageView*>(tagged(tag)))
            image->setImage(UIImage::imageNamed(icon));
}

// Zero stands for a missing file as well as an empty one; cancelClick treats both as no clip.
qint64 WXRecordWriteController::recordFileSize() const
{
    const QFileInfo info(recordFilePath());
    return info.exists() ? info.size() : 0;
}

void WXRecordWriteController::cancelClick()
{
    auto* text = static_cast<UITextViewPlaceholderLimit*>(tagged(TextView));
    // Content of both modes counts, whichever is showing: a clip on disk brings up the question
    // even while the text panel is open.
    if (text->text().isEmpty() && imageArray_.isEmpty() && recordFileSize() <= 0) {
        if (navigationController())
            navigationController()->popViewController(true);
        return;
    }
    const QPointer<WXRecordWriteController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您确定取消发布记录吗？"), QStringLiteral("取消"),
                               {QStringLiteral("确定")}, [self](int index) {
                                   if (!self || index != 1)
                                       return;
                                   // Runs before the screen closes: a clip file still in the
                                   // caches folder would be picked up by the next writer's
                                   // viewDidLoad. Text and pictures need no such step, as they are
                                   // held only by this screen.
                                   self->delAudio();
                                   self->popViewControllerAnimated(true);
                               });
}
