/*
 * Builds a row of four notice tiles and puts counts on them. The registered factory calls
 * awakeFromNib, which creates, places and tags the tiles; handleData later finds them again by tag
 * through tileOfBox, so it has no effect on a cell whose tiles were not built.
 */
#include "home/ZQHomeNotiTableViewCell.h"

#include "kits/homefeed/ZQHomePageNotiView.h"
#include "records/ZQDRInfoResult.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

const ResourceRegistry::ViewRegistration kNotiCellRegistration(
    QString::fromLatin1(ZQHomeNotiTableViewCell::kResourceName), [](QObject*) -> UIView* {
        auto* cell = new ZQHomeNotiTableViewCell;
        cell->awakeFromNib();
        return cell;
    });

struct NoticeBox {
    const char* name;
    const char* icon;
};
// The order matters: an entry's index sets its tile's place, its tag and the notice whose count it
// shows.
constexpr NoticeBox kNoticeBoxes[ZQHomeNotiTableViewCell::kTileCount] = {
    {"简报", "btn_237_n"}, {"记录", "btn_238_n"}, {"客户", "btn_239_n"}, {"其他", "btn_241_n"}};

} // namespace

ZQHomeNotiTableViewCell::ZQHomeNotiTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
}

ZQHomeNotiTableViewCell::~ZQHomeNotiTableViewCell() = default;

void ZQHomeNotiTableViewCell::awakeFromNib()
{
    for (UIView* inside : contentView()->subviews()) {
        if (qobject_cast<ZQHomePageNotiView*>(inside))
            inside->removeFromSuperview();
    }
    // On a screen 375 wide the tiles start at 0, 93.75, 187.5 and 281.25. Only the position is
    // set; each tile keeps its own size.
    const double width = UIScreen::mainScreen().bounds().width() / kTileCount;
    for (int i = 0; i < kTileCount; ++i) {
        auto* tile = ResourceRegistry::shared().makeView<ZQHomePageNotiView>(this);
        // A tile that cannot be made leaves a gap; the others keep their places and tags.
        if (!tile)
            continue;
        QRectF frame = tile->frame();
        frame.moveTopLeft(QPointF(i * width, kTileTop));
        tile->setFrame(frame);
        tile->nameLable()->setText(QString::fromUtf8(kNoticeBoxes[i].name));
        tile->imgView()->setImage(UIImage::imageNamed(QString::fromLatin1(kNoticeBoxes[i].icon)));
        tile->unReadLable()->setText(QStringLiteral("0"));
        tile->setTag(kFirstTileTag + i);
        contentView()->addSubview(tile);
    }
}

void ZQHomeNotiTableViewCell::handleData(const ListPtr& notices)
{
    if (!notices)
        return;
    // Stops at the shorter of the two: of six notices four are shown.
    for (int i = 0; i < notices->size() && i < kTileCount; ++i) {
        const auto notice = recordCast<ZQHomePageNotiModel>(notices->at(i));
        // Boxes count from 1, entries from 0. An entry that is not a notice passes an empty count
        // on rather than being skipped.
        if (ZQHomePageNotiView* tile = tileOfBox(i + 1))
            tile->showCount(notice ? notice->count() : QString());
    }
}

ZQHomePageNotiView* ZQHomeNotiTableViewCell::tileOfBox(int box) const
{
    if (box < 1 || box > kTileCount)
        return nullptr;
    // Box 3 has the tag 1111 + 3 - 1 = 1113.
    return ResourceRegistry::control<ZQHomePageNotiView>(contentView(), kFirstTileTag + box - 1);
}
