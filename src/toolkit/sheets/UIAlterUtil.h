#pragma once

#include "ui/UIAlertView.h"

#include <QObject>

// The alerts shown when the user has refused the photo library, the camera
// or the microphone. From system version 8 on they offer "去设置", which
// opens the client's page of the system settings. Main thread, except
// sharedManager(), which any thread may call.
class UIAlterUtil final : public QObject, public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPermissionAlertTag = 100;

    static UIAlterUtil& sharedManager();

    void showImageAlterView();
    void showCamraAlterView();
    // The camera alert with another delegate (which then handles its buttons).
    void showCamraAlterView(UIAlertViewDelegate* delegate);
    void showVoiceAlterView();

    // "去设置" (button 1) of a permission alert opens the settings page.
    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    UIAlterUtil() = default;
    static void show(const QString& message, UIAlertViewDelegate* delegate);
};
