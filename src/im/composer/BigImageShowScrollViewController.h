#pragma once

#include "ui/UIViewController.h"

#include <QVariantList>

class UIImageView;

// The full-screen picture browser of a chat: shows the first item's picture
// (its "avatar" address) on black; a tap closes it.
class BigImageShowScrollViewController final : public UIViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "BigImageShowScrollViewController";

    explicit BigImageShowScrollViewController(QObject* parent = nullptr);
    ~BigImageShowScrollViewController() override;

    QVariantList items() const { return items_; }
    // Dictionaries; each item's picture address is under "avatar".
    void setItems(const QVariantList& items);
    UIImageView* imageView() const { return imageView_; }

    void viewDidLoad() override;

private:
    void showFirst();

    QVariantList items_;
    UIImageView* imageView_ = nullptr;
};
