#pragma once

#include "ui/UILabel.h"

#include <QVariantMap>
#include <optional>

class UIGestureRecognizer;

// The name beside a person's avatar. A tap opens the same profile as a tap
// on the avatar (same parameters, see UIAvatarImageView).
class UINameLabel final : public UILabel {
    Q_OBJECT
public:
    explicit UINameLabel(QWidget* parent = nullptr);
    explicit UINameLabel(const QRectF& frame, QWidget* parent = nullptr);

    QVariantMap dicParam() const;
    void setDicParam(const QVariantMap& params);

    // Keeps the parameters when given; in every case switches taps on and
    // attaches one more tap recogniser.
    void enableClickToProfile(const std::optional<QVariantMap>& params);
    void toProfileAction(UIGestureRecognizer* recognizer);

    // The label lays out nothing of its own.
    void layoutSubviews() override;

private:
    QVariantMap dicParam_;
};
