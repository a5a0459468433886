#pragma once

#include "shell/ZQBaseViewController.h"

#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>

class UIButton;
class UILabel;

// "版本更新": the running version and whether a newer one is published.
// The screen shows at once; the query's answer then shows either the
// up-to-date notice or the update button. Without an answer it can read
// (time-out, transport error, undecodable body, another result code, too
// short a version list) both stay hidden: no failure reads as up to date.
// Stores nothing outside the screen. Made from its resource "ZQVersionsViewController".
class ZQVersionsViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQVersionsViewController";

    explicit ZQVersionsViewController(QObject* parent = nullptr);
    ~ZQVersionsViewController() override;

    UILabel* versionLable() const { return versionLable_; }
    UILabel* alertLable() const { return alertLable_; }
    UIButton* clickedButton() const { return clickedButton_; }
    QString downloadURL() const { return downloadURL_; }
    // Whether the query has been answered (or has failed).
    bool hasAnswer() const { return answered_; }

    void updateVersion();
    // The decoded answer's "info" list, or nothing when there is none.
    void parseInfo(const std::optional<QVariantList>& info);
    void isUpdate();
    // Opens the download address (http or https only).
    void update();

    void viewDidLoad() override;

private:
    QPointer<UILabel> versionLable_;
    QPointer<UILabel> alertLable_;
    QPointer<UIButton> clickedButton_;
    QString downloadURL_;
    bool answered_ = false;
};

// "联系我们": the maker's web site, as text.
class ZQContactUsViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactUsViewController";

    explicit ZQContactUsViewController(QObject* parent = nullptr);
    ~ZQContactUsViewController() override;

    void viewDidLoad() override;
};
