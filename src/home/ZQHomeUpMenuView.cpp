#include "home/ZQHomeUpMenuView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"

ZQHomeUpMenuView::ZQHomeUpMenuView(const QRectF& anchor, QWidget* parent) : UIView(anchor, parent), anchor_(anchor)
{
    setBackgroundColor(Style::clearColor());
    setClipsToBounds(false);
}

ZQHomeUpMenuView::~ZQHomeUpMenuView() = default;

void ZQHomeUpMenuView::addButtons(const QList<UIButton*>& buttons)
{
    for (UIButton* button : buttons) {
        button->setFrame(QRectF(QPointF(0, 0), anchor_.size()));
        button->setAlpha(0);
        addSubview(button);
        buttons_.append(button);
    }
}

QList<UIButton*> ZQHomeUpMenuView::buttons() const
{
    QList<UIButton*> shown;
    for (const QPointer<UIButton>& button : buttons_)
        if (button)
            shown.append(button.data());
    return shown;
}

void ZQHomeUpMenuView::expand()
{
    expanded_ = true;
    const QList<UIButton*> all = buttons();
    const double step = anchor_.height() + kSpacing;
    // The menu grows to hold its column, so taps on the buttons reach them.
    setFrame(QRectF(anchor_.topLeft(), QSizeF(anchor_.width(), step * all.size())));
    QList<QPointer<UIButton>> moving(buttons_);
    UIView::animate(kSeconds, [moving, step, size = anchor_.size()] {
        for (int i = 0; i < moving.size(); ++i) {
            if (!moving.at(i))
                continue;
            moving.at(i)->setFrame(QRectF(QPointF(0, step * i), size));
            moving.at(i)->setAlpha(1);
        }
    });
}

void ZQHomeUpMenuView::collapse()
{
    expanded_ = false;
    QList<QPointer<UIButton>> moving(buttons_);
    QPointer<ZQHomeUpMenuView> self(this);
    UIView::animate(
        kSeconds,
        [moving, size = anchor_.size()] {
            for (const QPointer<UIButton>& button : moving) {
                if (!button)
                    continue;
                button->setFrame(QRectF(QPointF(0, 0), size));
                button->setAlpha(0);
            }
        },
        [self](bool) {
            if (self && !self->expanded_)
                self->setFrame(self->anchor_);
        });
}
