#pragma once

#include "im/composer/FacePanelView.h"
#include "im/composer/FaceView.h"
#include "im/composer/MPKMapViewController.h"
#include "im/composer/UIMessageTextView.h"
#include "routes/PhotoRoutes.h"
#include "toolkit/bars/MessageInputBar.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"
#include "ui/UIImagePickerController.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

class UIButton;
class UIMoreCollectionView;
class UIViewController;
class UIVoiceToolbarView;
struct Notification;

// The input bar under a chat: a growing text view, a typing/voice switch,
// an emoji button and a "more" button. Below it one of three panels slides
// in (emoji 216, "more" 128, voice 190 points); the bar keeps itself above
// the keyboard or the open panel, resizes the content view above it and
// keeps that view scrolled to its end. It sends nothing itself: every text,
// picture, clip and position goes to its delegate. Main thread.
class UIMessageDialogToolbar final : public MessageInputBar,
                                     public UITextViewDelegate,
                                     public UICollectionViewDataSource,
                                     public UICollectionViewDelegateFlowLayout,
                                     public UIImagePickerControllerDelegate,
                                     public MPKMapViewControllerDelegate,
                                     public FacePanelDelegate,
                                     public FaceViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIMessageDialogToolbar";
    static constexpr double kVoiceHeight = 49;
    static constexpr double kFacePanelHeight = 216;
    static constexpr double kMorePanelHeight = 128;
    static constexpr double kVoicePanelHeight = 190;
    static constexpr double kMinTop = 44;
    static constexpr int kMaxPictures = 9;
    // Tags of the bar's controls, for finding them.
    static constexpr int kInputTypeTag = 4101;
    static constexpr int kFaceTag = 4102;
    static constexpr int kMoreTag = 4103;
    static constexpr int kOpenCloseTag = 4104;
    static constexpr int kTextTag = 4105;
    // The voice panel's hold-to-talk button and the delete button a held
    // finger is dragged onto to discard the clip.
    static constexpr int kRecordTag = 4106;
    static constexpr int kRecordDeleteTag = 4107;
    enum InputType : qint64 { Typing = 0, Face = 1, More = 2, Voice = 3 };
    enum StateType : qint64 { Closed = 0, PanelOpen = 1, KeyboardUp = 2 };

    explicit UIMessageDialogToolbar(QWidget* parent = nullptr);
    ~UIMessageDialogToolbar() override;

    qint64 inputType = Typing;
    qint64 stateType = Closed;
    QRectF keyboardBounds;
    double textViewHeightOff = 0;

    UIButton* inputTypeButton() const { return inputTypeButton_; }
    UIButton* faceButton() const { return faceButton_; }
    UIButton* moreButton() const { return moreButton_; }
    UIButton* openCloseButton() const { return openCloseButton_; }
    UIMessageTextView* inputTextView() const override { return inputTextView_; }
    FacePanelView* faceView() const;
    UIMoreCollectionView* moreView() const;
    UIVoiceToolbarView* voiceView() const;
    UIView* currentToolBarView() const { return currentToolBarView_; }
    // The three tiles of the "more" panel: 拍照, 相册, 位置.
    static QVariantList moreTiles();

    // Adds the voice, "more" and emoji panels to `view`, in that order.
    void bindPanViews(UIView* view) override;
    void unbindPanViews();
    // Applies the input type to buttons, panel and layout; `view` ends at the bar's top.
    void updateFrame(UIView* view) override;
    // Closes the keyboard or the open panel; without a view only the panel slides away.
    void closeInputToolbar(UIView* view) override;
    void closeInputToolbar();

    void inputTypeAction();
    void faceAction();
    void moreAction();
    void openCloseAction();
    void keyboardWillChangeFrame(const Notification& notification);
    void scrollToBottom(UIView* view, double off);
    void changeHeightKeyBoard(UIView* view, double toolbarHeight);
    void changeHeight(UIView* view, double toolbarHeight);

    // --- The emoji panel's callbacks.
    // Replaces the selection with "[name]"; the caret goes to the end.
    void addFace(FaceView* faceView, const QString& imageName) override;
    // Removes a known "[name]" token ending at the caret (or the selection's
    // end), else one character.
    void deleteFace(FaceView* faceView, const QString& imageName) override;
    // The panel's "发送": the text, or the tip "请输入内容" when there is none.
    void sendMessage() override;
    // The text after deleteFace, and where the caret goes.
    static QString deletingBackward(const QString& text, int end, int* caret);

    // --- Text view.
    bool textView(UITextView* textView, NSRange range, const QString& text) override;

    // --- The "more" panel.
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didHighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didUnhighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     int section) override;

    // --- Attachments.
    void takePhoto();
    void selectPhoto();
    void showLocationAction();
    void imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController* picker) override;
    // The album picker's answers.
    void imagePickerController(UIViewController* picker, const QList<ALAsset>& assets);
    void imagePickerControllerDidCancel(UIViewController* picker);
    void didSelectionLocation(const MKLBSLocationModel& location) override;
    bool lbsSearch() override { return false; }
    // The cache key of a camera picture and of the album picture at `index`:
    // the date and a number no other picture of the process has.
    static QString cameraKey();
    static QString albumKey(int index);
    // The album pictures still being written.
    int pendingWrites() const { return pendingWrites_; }

    void layoutSubviews() override;

private:
    void setup();
    void toggle(qint64 type);
    UIView* panelFor(qint64 type) const;
    double parentHeight() const;
    double barHeight() const;
    void setButtonImages(UIButton* button, const QString& image, bool tintedHighlight);
    void textDidChange();
    void openMemberChooser(qint64 groupId);
    static void handPicked(const QVariantList& entries, const std::function<void(const QVariantList&)>& receiver,
                           const QPointer<UIMessageDialogToolbar>& bar);

    UIButton* inputTypeButton_ = nullptr;
    UIButton* faceButton_ = nullptr;
    UIButton* moreButton_ = nullptr;
    UIButton* openCloseButton_ = nullptr;
    UIMessageTextView* inputTextView_ = nullptr;
    QPointer<UIView> faceView_;
    // The panels belong to the owner's view once bound: held weakly.
    QPointer<UIView> moreView_;
    QPointer<UIView> voiceView_;
    QPointer<UIView> currentToolBarView_;
    int pendingWrites_ = 0;
};
