#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UILabel;

// The notice the work map lays over its map while the network cannot be
// reached: a rounded dark strip with a short text. Loaded by its resource
// name "ZQNetErrorView".
class ZQNetErrorView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQNetErrorView";
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 36;

    explicit ZQNetErrorView(QWidget* parent = nullptr);
    ~ZQNetErrorView() override;

    UILabel* messageLabel() const;

private:
    QPointer<UILabel> messageLabel_;
};
