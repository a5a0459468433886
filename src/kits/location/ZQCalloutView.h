#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UIButton;
class UILabel;

// The callout of the user's own pin: the place's name and street on the
// bubble "bg_img_16" and a button "btn_img_31". Touching the bubble posts
// "paopaoViewBtnClicked" at once; the button posts it on touch-up inside.
// Either post carries the map the callout belongs to as its object.
class ZQCalloutView final : public UIView {
    Q_OBJECT
public:
    ZQCalloutView();
    ~ZQCalloutView() override;

    UILabel* nameLabel() const;
    UILabel* streetLabel() const;
    UIButton* button() const;
    // The map whose pin shows this callout (the posts' object).
    void setMapView(QObject* mapView) { mapView_ = mapView; }

    void btnClicked();
    void touchesBegan(const UITouch& touch) override;

private:
    void post();

    QPointer<UILabel> nameLabel_;
    QPointer<UILabel> streetLabel_;
    QPointer<UIButton> button_;
    QPointer<QObject> mapView_;
};
