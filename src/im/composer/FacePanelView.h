#pragma once

#include "ui/UIScrollView.h"
#include "ui/WeakDelegate.h"

#include <QStringList>
#include <QVariantList>

class FaceView;
class UIButton;
class UIControl;
class UIGestureRecognizer;
class UIPageControl;

// What the emoji panel tells its owner; the default does nothing.
class FacePanelDelegate {
public:
    virtual ~FacePanelDelegate() = default;
    // The send button of the panel's bottom bar was tapped.
    virtual void sendMessage();
};

// The composer's emoji panel: the paged FaceView in a scroll view, the page
// dots and a bottom bar with the send button (tag 100). The owner also sets
// itself as the delegate of `face()` to receive the emoji touched.
class FacePanelView final : public UIView, private UIScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSendTag = 100;
    static constexpr double kBarHeight = 40;

    explicit FacePanelView(const QRectF& frame, QWidget* parent = nullptr);
    // With the face list given in place of the resource's.
    FacePanelView(const QRectF& frame, const QVariantList& faceList, QWidget* parent = nullptr);
    ~FacePanelView() override;

    FaceView* face() const { return face_; }
    UIScrollView* scrollView() const { return scrollView_; }
    UIPageControl* page() const { return page_; }
    UIButton* sendButton() const { return sendButton_; }
    QStringList recentFaceArray() const { return recentFaceArray_; }
    FacePanelDelegate* facePanelDelegate() const { return facePanelDelegate_.get(); }
    void setFacePanelDelegate(FacePanelDelegate* delegate) { facePanelDelegate_.set(delegate); }

    void buttonAction(UIControl* sender);
    // A strip of the stored recent faces along the bottom.
    void loadRecent();
    // Puts `imageName` first in the panel's own recent list and shows its images.
    void addRecentFaceArray(const QString& imageName);
    // The recent strip's taps do nothing.
    void tapAction(UIGestureRecognizer* recognizer);

    void scrollViewDidScroll(UIScrollView* scrollView) override;

private:
    void loadSubviews(FaceView* face);

    UIScrollView* scrollView_ = nullptr;
    UIPageControl* page_ = nullptr;
    FaceView* face_ = nullptr;
    UIButton* sendButton_ = nullptr;
    QStringList recentFaceArray_;
    WeakDelegate<FacePanelDelegate> facePanelDelegate_;
};
