#pragma once

#include "device/AVAudioPlayer.h"
#include "device/AVAudioRecorder.h"
#include "routes/PhotoRoutes.h"
#include "shell/ZQBaseViewController.h"
#include "toolkit/base/TimerClock.h"
#include "ui/UIActionSheet.h"
#include "ui/UIImage.h"
#include "ui/UIImagePickerController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class UIImageView;
class UISegmentedControl;
class UITextViewPlaceholderLimit;
class UIView;
class ZQLBSLocationModel;

// The screen on which a user writes an activity record about a customer,
// contact or deal: "图文" (a text of up to 1000 and up to nine pictures) or
// "语音" (one clip of 1 to 60 s held on the record button), with the place,
// published with "发布". Views are found by their tags. Main thread.
class WXRecordWriteController final : public ZQBaseViewController,
                                      public UIImagePickerControllerDelegate,
                                      public UIActionSheetDelegate,
                                      public AVAudioRecorderDelegate,
                                      public AVAudioPlayerDelegate {
    Q_OBJECT
public:
    // Tags of the views.
    enum Tag : int {
        PhotoPanel = 500, TextView = 501, PictureGrid = 502, AddPictureButton = 503, PhotoPlaceRow = 504,
        PhotoPlaceLabel = 505, VoicePanel = 600, LevelImage = 601, VoicePlaceRow = 602, VoicePlaceLabel = 603,
        HoldLabel = 605, RecordButton = 606, PlayButton = 607, DeleteButton = 608, PhotoPlaceIcon = 700,
        VoicePlaceIcon = 701, FirstThumbnail = 400, PictureDeleteButton = 999,
    };
    static constexpr int kMaxPictures = 9;
    static constexpr double kShortest = 1.0;
    static constexpr double kLongest = 60.0;
    static constexpr double kTick = 0.5;

    explicit WXRecordWriteController(QObject* parent = nullptr);
    ~WXRecordWriteController() override;

    // Set by the opener before the push.
    QString ID;
    QString objType;                       // "1" customer, "2" contact, "4" deal
    unsigned fromType = 0;                 // 1 customer, 2 deal, 3 contact screen (the record detail's codes); 0 none
    std::shared_ptr<ZQLBSLocationModel> iLBSModel;

    bool isPhoto() const { return isPhoto_; }
    double totalTime() const { return totalTime_; }
    const QList<UIImage>& imageArray() const { return imageArray_; }
    std::shared_ptr<ZQLBSLocationModel> currentLocation() const { return currentLocation_; }
    AVAudioPlayer* avPlay() const { return avPlay_.get(); }
    AVAudioRecorder* recorder() const { return recorder_.get(); }
    QString mp3FilePath() const { return mp3FilePath_; }

    // The recording file (".caf" name, WAV content) in the caches folder.
    static QString recordFilePath();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Writing.
    void segmentAction(int index);
    void changeRightItem();
    void selectPic();
    void actionSheet(UIActionSheet* sheet, int buttonIndex) override;
    // A picture delivered by the camera: kept as JPEG of quality 0.3.
    void addCameraPicture(const UIImage& image);
    void layoutSubViews();
    void tapRecordImageView(int index);
    void deleteImage(int index);
    void dismissKeyboard();
    // The place rows: the place screen, whose choice comes back to choosePlace.
    void showLocation();
    // The place chosen on the place screen.
    void choosePlace(const std::shared_ptr<ZQLBSLocationModel>& place);
    void cancelClick();

    // --- Voice.
    void startRecord();
    void btnDragUp();
    void stopRecord();
    void updateRecordTime();
    void playRecordSound();
    void delAudio();
    void setPlayButtonImage();
    // Converts the recording into a new, uniquely named MP3 in the temporary
    // folder; the path, or "" when the conversion failed.
    QString changType();

    // --- Publishing.
    void recordSubmit();
    // Raises the reload flag of the detail screen that `fromType` names.
    void resetRefreshFlag();

    // The thumbnail of a picture: its middle, scaled to fill 150 x 150, cut to 75 x 75.
    static UIImage thumbnailOf(const UIImage& picture);

    // The photo picker's answers: the chosen photos' addresses, or its cancel button.
    void photosPicked(const QList<QUrl>& photos);
    void photoPickerDidCancel();
    // The camera's shot (its picker closes, the picture joins the record).
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController* picker) override;
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) override;

private:
    void buildPhotoPanel();
    void buildVoicePanel();
    UIView* placeRow(double y, int rowTag, int iconTag, int labelTag);
    UIView* modePanel(int tag);
    void placePanels();
    void loadPhotoAlbumIfAllow();
    void takePhoto();
    void recordInitAnimation();
    void recordStartAnmiation();
    void recordStopAnmiation();
    void startTimer();
    void stopTimer();
    void keepClip();
    void deadRecordButton(bool dead);
    void resetPlayback();
    void appendPicture(const UIImage& image);
    UIView* publishItem();
    UIView* tagged(int tag);
    qint64 recordFileSize() const;
    void finishSubmit(bool ok);

    bool isPhoto_ = true;
    double totalTime_ = 0;
    QList<UIImage> imageArray_;
    std::shared_ptr<ZQLBSLocationModel> currentLocation_;
    std::unique_ptr<AVAudioRecorder> recorder_;
    std::unique_ptr<AVAudioPlayer> avPlay_;
    TimerClock::Id recordTimer_ = 0;
    bool pausedOnDelete_ = false;
    bool microphoneFailed_ = false; // the touch that failed to record ends quietly
    QUrl urlPlay_;
    QString mp3FilePath_;
    QPointer<UISegmentedControl> segment_;
    QPointer<UIView> activity_;
    int pendingPhotos_ = 0;
};
