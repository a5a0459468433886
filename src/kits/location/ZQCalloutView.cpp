/*
 * Draws the bubble for the user's own pin and announces touches on it as an event. The button's
 * touch-up and a touch beginning on the bubble both end in post, which sends along the map given
 * through setMapView, so that has to be set before the first touch.
 */
#include "kits/location/ZQCalloutView.h"

#include "routes/Events.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

ZQCalloutView::ZQCalloutView() : UIView(QRectF(0, 0, 186, 47))
{
    auto* background = new UIImageView(UIImage::imageNamed(QStringLiteral("bg_img_16")));
    background->setFrame(bounds());
    background->setUserInteractionEnabled(true);
    addSubview(background);

    // The two labels overlap by 3 points: the first covers y 0 to 21, the second 18 to 39. Both
    // end at x 146, clear of the button at 150.
    auto makeLabel = [this](double y) {
        auto* label = new UILabel(QRectF(14, y, 132, 21));
        label->setFont(Style::boldSystemFont(13));
        label->setTextColor(Style::whiteColor());
        addSubview(label);
        return label;
    };
    nameLabel_ = makeLabel(0);
    streetLabel_ = makeLabel(18);

    auto* button = new UIButton(UIButton::ButtonType::Custom);
    const UIImage normal = UIImage::imageNamed(QStringLiteral("btn_img_31_n"));
    button->setImage(normal, UIControl::StateNormal);
    button->setImage(UIImage::imageNamed(QStringLiteral("btn_img_31_h")), UIControl::StateHighlighted);
    // Sized by the normal image, so the highlighted one does not change the touch area.
    button->setFrame(QRectF(QPointF(150, 5), normal.size()));
    button->addTarget(this, [this] { btnClicked(); }, UIControl::TouchUpInside);
    addSubview(button);
    button_ = button;
}

ZQCalloutView::~ZQCalloutView() = default;

UILabel* ZQCalloutView::nameLabel() const { return nameLabel_.data(); }
UILabel* ZQCalloutView::streetLabel() const { return streetLabel_.data(); }
UIButton* ZQCalloutView::button() const { return button_.data(); }

void ZQCalloutView::post()
{
    // The map is held by a guarded pointer; the event still goes out, with null, when the map is
    // gone or was not set.
    Events::post(Events::CalloutTapped{mapView_.data()});
}

void ZQCalloutView::btnClicked() { post(); }

void ZQCalloutView::touchesBegan(const UITouch& touch)
{
    Q_UNUSED(touch);
    // Anywhere on the bubble but the button: at once, not on touch-up.
    post();
}
