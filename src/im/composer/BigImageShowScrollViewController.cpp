#include "im/composer/BigImageShowScrollViewController.h"

#include "toolkit/UIImageViewLoading.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(BigImageShowScrollViewController::kResourceName),
    [] { return new BigImageShowScrollViewController; });

} // namespace

BigImageShowScrollViewController::BigImageShowScrollViewController(QObject* parent) : UIViewController(parent) {}

BigImageShowScrollViewController::~BigImageShowScrollViewController() = default;

void BigImageShowScrollViewController::setItems(const QVariantList& items)
{
    items_ = items;
    if (isViewLoaded())
        showFirst();
}

void BigImageShowScrollViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    imageView_ = new UIImageView;
    imageView_->setFrame(view()->bounds());
    imageView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    imageView_->setContentMode(UIView::ContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(true);
    imageView_->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) {
        dismissViewController(true);
    }));
    view()->addSubview(imageView_);
    showFirst();
}

void BigImageShowScrollViewController::showFirst()
{
    if (!imageView_ || items_.isEmpty())
        return;
    const QString address = items_.first().toMap().value(QStringLiteral("avatar")).toString();
    UIImageViewLoading::loadImageWithURL(imageView_, QUrl(address));
}
