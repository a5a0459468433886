#pragma once

#include "im/composer/KRVUIImageScrollViewController.h"
#include "ui/UIActionSheet.h"
#include "ui/UIImageView.h"

class UIImage;
class UIImageView;

// The picture browser of a chat: full screen without the status bar, the
// addresses under "avatar", and a long press on a picture offers to save it
// to the photo album ("提示": "保存" / "取消"), silently.
class BigImageShowScrollViewController final : public KRVUIImageScrollViewController, public UIActionSheetDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BigImageShowScrollViewController";
    static constexpr int kSaveSheetTag = 999;

    explicit BigImageShowScrollViewController(QObject* parent = nullptr);
    ~BigImageShowScrollViewController() override;

    bool prefersStatusBarHidden() const { return true; }
    // The picture last long-pressed.
    UIImageView* imageView() const { return imageView_; }

    void longClick(UIGestureRecognizer* recognizer) override;
    void actionSheet(UIActionSheet* actionSheet, int buttonIndex) override;
    void saveImageToPhotos(const UIImage& image);

private:
    QPointer<UIImageView> imageView_;
};
