// The file and position bubbles of a conversation: a file's type icon, name
// and size, opened by tapping; a position's static map with its address
// strip, which opens the map viewer.
#include "foundation/AppConfig.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "im/store/BaseModel.h"
#include "im/store/IMMessageModel.h"
#include "toolkit/text/ShowCoverter.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kDefaultLatitude = QStringLiteral("39.990464");
const QString kDefaultLongitude = QStringLiteral("116.481485");
constexpr qint64 kDefaultZoom = 17;

// A member as text through its "%@" form, `fallback` when missing or null.
QString member(const QVariantMap& content, const char* key, const QString& fallback)
{
    const QVariant value = content.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return fallback;
    return BaseModel::textValue(value);
}

qint64 zoomOf(const QVariantMap& content)
{
    const QVariant value = content.value(QStringLiteral("zoom"));
    if (!value.isValid() || value.isNull())
        return kDefaultZoom;
    return BaseModel::textValue(value).toLongLong();
}

// Peer values go into a query only percent-encoded; the comma of a
// coordinate pair stays as it is.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value, ",")); }

// `content` becomes the bubble's content view; a tap on it runs `onTap`.
void fillBubble(UIMessageTableViewCellBase* cell, UIView* content, void (*onTap)(UIMessageTableViewCellBase*))
{
    cell->messageView = content;
    cell->bgView->addSubview(content);
    QPointer<UIMessageTableViewCellBase> guarded(cell);
    content->addGestureRecognizer(new UITapGestureRecognizer(cell, [guarded, onTap](UIGestureRecognizer*) {
        if (guarded)
            onTap(guarded);
    }));
}

} // namespace

namespace MessageCells {

QString fileIconName(const QVariant& extNum)
{
    const QString code = extNum.isValid() && !extNum.isNull() ? BaseModel::textValue(extNum) : QString();
    return ShowCoverter::file_extTypewToString(code);
}

void setupFile(UIMessageTableViewCellBase* cell, Side side)
{
    // Colours follow the bubble as the text rows' do: white on the coloured
    // bubble of others, dark on the own white one (white there would vanish).
    const bool own = side == Side::Right;
    cell->fileBgView = new UIView;
    cell->fileBgView->setBackgroundColor(Qt::transparent);
    cell->fileBgView->setUserInteractionEnabled(true);
    cell->fileImageView = new UIImageView;
    cell->fileImageView->setFrame(QRectF(10, 10, 64, 64));
    cell->fileDesLabel = new UILabel;
    cell->fileDesLabel->setFrame(QRectF(84, 10, 120, 14));
    cell->fileDesLabel->setFont(Style::systemFont(16));
    cell->fileDesLabel->setBackgroundColor(Qt::transparent);
    cell->fileDesLabel->setNumberOfLines(2);
    cell->fileDesLabel->setLineBreakMode(NSLineBreakMode::TruncatingMiddle);
    cell->fileDesLabel->setTextColor(own ? QColor(0, 0, 0) : QColor(Qt::white));
    cell->fileSizeLabel = new UILabel;
    cell->fileSizeLabel->setFrame(QRectF(84, 59, 64, 14));
    cell->fileSizeLabel->setFont(Style::systemFont(12));
    cell->fileSizeLabel->setBackgroundColor(Qt::transparent);
    cell->fileSizeLabel->setTextColor(own ? QColor(145, 145, 145) : QColor(Qt::white));
    cell->fileBgView->addSubview(cell->fileImageView);
    cell->fileBgView->addSubview(cell->fileDesLabel);
    cell->fileBgView->addSubview(cell->fileSizeLabel);
    fillBubble(cell, cell->fileBgView, &openFile);
}

// Sizes a label to its text within `width`, keeping its origin; the height
// is what the font needs (a 16-point name does not fit a 14-point frame).
void fitLabel(UILabel* label, double width)
{
    const QSizeF fitted = label->sizeThatFits(QSizeF(width, 1e6));
    label->setFrame(QRectF(label->frame().topLeft(), QSizeF(std::min(width, fitted.width()), fitted.height())));
}

void layoutFile(UIMessageTableViewCellBase* cell)
{
    cell->messageView->setFrame(cell->bgView->bounds());
    const QVariantMap content = cell->model()->sysMessageMap();
    cell->fileImageView->setImage(UIImage::imageNamed(fileIconName(content.value(QStringLiteral("ext_num")))));
    const double width = cell->messageView->frame().width();
    cell->fileDesLabel->setText(member(content, "name", QString()));
    fitLabel(cell->fileDesLabel, width - cell->fileDesLabel->frame().left() - 10);
    cell->fileSizeLabel->setText(member(content, "size", QString()));
    fitLabel(cell->fileSizeLabel, width - cell->fileSizeLabel->frame().left() - 10);
}

void openFile(UIMessageTableViewCellBase* cell)
{
    if (!cell->model())
        return;
    const QUrl url(member(cell->model()->sysMessageMap(), "filepath", QString()));
    // Only a web address opens: a peer's "file:" or other scheme does nothing.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    UIApplication::sharedApplication().openURL(url);
}

void setupLocation(UIMessageTableViewCellBase* cell)
{
    cell->mapImageView = new UIAvatarImageView;
    cell->mapImageView->setClipsToBounds(true);
    cell->mapImageView->setUserInteractionEnabled(true);
    cell->addressLabel = new UILabel;
    cell->addressLabel->setBackgroundColor(QColor(0, 0, 0, 128));
    cell->addressLabel->setTextColor(Qt::white);
    cell->addressLabel->setFont(Style::systemFont(16));
    cell->mapImageView->addSubview(cell->addressLabel);
    fillBubble(cell, cell->mapImageView, &showLocation);
}

QString staticMapUrl(const QVariantMap& content, Side side)
{
    const QString longitude = encoded(member(content, "longitude", kDefaultLongitude));
    const QString latitude = encoded(member(content, "latitude", kDefaultLatitude));
    const QString zoom = QString::number(static_cast<double>(zoomOf(content)));
    const AppConfig& config = AppConfig::shared();
    if (side == Side::GroupLeft)
        return config.amapStaticMapRoot()
               + QStringLiteral("/v3/staticmap?location=%1,%2&zoom=%3&size=190*150&markers=mid,,A:%1,%2&key=%4")
                     .arg(longitude, latitude, zoom, encoded(config.amapStaticMapKey()));
    return config.baiduStaticMapRoot()
           + QStringLiteral("/staticimage?markers=%1,%2&width=380&height=300&center=%1,%2&zoom=%3")
                 .arg(longitude, latitude, zoom);
}

void layoutLocation(UIMessageTableViewCellBase* cell, Side side)
{
    cell->messageView->setFrame(cell->bgView->bounds());
    const QRectF picture = cell->mapImageView->bounds();
    cell->addressLabel->setFrame(QRectF(0, picture.height() - 44, picture.width(), 44));
    const QVariantMap content = cell->model()->sysMessageMap();
    cell->addressLabel->setText(QStringLiteral("  %1  ").arg(member(content, "addrstr", QString())));
    if (auto* map = qobject_cast<UIAvatarImageView*>(cell->mapImageView))
        map->loadAvatarWithURL(staticMapUrl(content, side));
}

void showLocation(UIMessageTableViewCellBase* cell)
{
    UIMessageTableViewCellBaseDelegate* delegate = cell->delegate();
    if (!delegate || !cell->model())
        return;
    const QVariantMap content = cell->model()->sysMessageMap();
    delegate->showLocation(member(content, "latitude", kDefaultLatitude), member(content, "longitude", kDefaultLongitude),
                           member(content, "addrstr", QString()), static_cast<double>(zoomOf(content)));
}

} // namespace MessageCells
