#pragma once

#include "shell/messenger/UIBaseViewController.h"

#include <QPointer>

class UITextField;

// Renames a discussion group; pushed by the chat settings with the group's
// id and current name (shown as the field's placeholder only).
class UIEditGroupNameViewController final : public UIBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIEditGroupNameViewController";
    static constexpr int kFieldTag = 2;

    explicit UIEditGroupNameViewController(QObject* parent = nullptr);
    ~UIEditGroupNameViewController() override;

    QString gid;
    QString gname;
    UITextField* gTextField() const;

    void viewDidLoad() override;
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    // Sends the typed name; an empty field only says so.
    void onModify();

private:
    QPointer<UITextField> gTextField_;
};
